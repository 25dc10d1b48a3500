/*
 * Hashes secrets with libsodium's Argon2id and compares entered text with what is stored. The hash
 * text carries its own salt and cost, so two hashes of the same secret differ and must be compared
 * through matches(), not with ==. Stored values without the hash prefix are compared as plain
 * text.
 */
#include "store/password_hash.h"

#include <sodium.h>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace store::passwords {

namespace {

std::atomic_bool fastCost{false};
std::atomic_bool failHashing{false};

bool sodiumReady()
{
    static std::once_flag once;
    static bool ready = false;
    // sodium_init() returns 1 when the library was already set up, so only a negative result is a
    // failure.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

} // namespace

QString hash(const QString &secret)
{
    if (failHashing || !sodiumReady())
        return {};
    const QByteArray bytes = secret.toUtf8();
    const unsigned long long opsLimit = fastCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t memLimit = fastCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    // Name the algorithm rather than relying on the library's default, which may change.
    const int rc = crypto_pwhash_str_alg(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                                         opsLimit, memLimit, crypto_pwhash_ALG_ARGON2ID13);
    // An empty result is the only sign of failure, so callers must check for it before storing.
    QString result = rc == 0 ? QString::fromLatin1(out) : QString();
    sodium_memzero(out, sizeof out);
    return result;
}

bool isHash(const QString &stored)
{
    return stored.startsWith(u"$argon2id$"_s);
}

bool matches(const QString &entered, const QString &stored)
{
    if (!isHash(stored))
        return entered == stored;
    if (!sodiumReady())
        return false;
    const QByteArray storedBytes = stored.toLatin1(); // null-terminated, as verify requires
    const QByteArray bytes = entered.toUtf8();
    return crypto_pwhash_str_verify(storedBytes.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

// matches() takes the cost from the stored hash, so hashes made before and after this call both
// still verify.
void useFastCostForTests()
{
    fastCost = true;
}

void failHashingForTests(bool fail)
{
    failHashing = fail;
}

} // namespace store::passwords
