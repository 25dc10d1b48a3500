/*
 * Encrypts and decrypts archives with libsodium, one chunk at a time. A passphrase is stretched
 * into two keys: one for the chunk stream, one for a check value over the header that tells a
 * wrong passphrase before any content is decrypted. Writing goes from forNewArchive to encrypt;
 * reading goes through readHeader and the check value to decryptChunks, which both ways of
 * decrypting share. The first chunk also authenticates the whole header, and a chunk tagged final
 * marks the true end, so a changed header or a cut stream does not pass.
 */
#include "maintenance/core/archive_encryption.h"

#include "maintenance/core/encrypted_archive_layout.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include <sodium.h>

#include <mutex>
#include <vector>

namespace maintenance::archive {

namespace {

constexpr int keyBytes = crypto_secretstream_xchacha20poly1305_KEYBYTES;
// The layout's sizes are part of the file format. Should libsodium's differ, the build stops here
// instead of producing archives with shifted fields.
static_assert(streamHeaderBytes == crypto_secretstream_xchacha20poly1305_HEADERBYTES);
static_assert(streamAdditionalBytes == crypto_secretstream_xchacha20poly1305_ABYTES);
static_assert(saltBytes == crypto_pwhash_SALTBYTES);

bool sodiumReady()
{
    static std::once_flag once;
    static bool ready = false;
    // sodium_init gives 0 the first time, 1 when it was already done and -1 on failure, hence the
    // test for 0 or more. The answer is kept for the life of the program; a failure is not tried
    // again.
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

// A buffer of plain archive bytes: personal data, wiped before it is freed.
class WipedBuffer
{
public:
    explicit WipedBuffer(size_t size) : m_bytes(size) {}
    ~WipedBuffer() { sodium_memzero(m_bytes.data(), m_bytes.size()); }
    WipedBuffer(const WipedBuffer &) = delete;
    WipedBuffer &operator=(const WipedBuffer &) = delete;
    unsigned char *data() { return m_bytes.data(); }
    size_t size() const { return m_bytes.size(); }

private:
    // Sized once and never grown: a reallocation would free the old block without wiping it.
    std::vector<unsigned char> m_bytes;
};

// The header as readHeader takes it apart. checked, check and streamHeader joined in that order
// are the file's exact first bytes, and decryptChunks feeds them to the first chunk's
// authentication; they are kept as read, not rebuilt from the numbers.
struct Header
{
    quint32 opsLimit = 0;
    quint32 memoryKiB = 0;
    quint32 chunk = 0;
    QByteArray salt;
    QByteArray checked; // magic to chunk size, as read
    QByteArray check;
    QByteArray streamHeader;
};

QByteArray checkedHeader(quint32 opsLimit, quint32 memoryKiB, const QByteArray &salt, quint32 chunk)
{
    QByteArray bytes = encryptedMagic;
    bytes.resize(checkedHeaderBytes);
    // Offsets count from the end of the magic: version at 0, a zero field at 2, opsLimit at 4,
    // memoryKiB at 8, salt at 12, chunk size after the salt. With a 16-byte salt the chunk size
    // sits at 28 and ends at 32. readHeader uses the same offsets, so the two must change
    // together.
    char *at = bytes.data() + encryptedMagic.size();
    qToLittleEndian<quint16>(encryptedFormatVersion, at);
    qToLittleEndian<quint16>(0, at + 2);
    qToLittleEndian<quint32>(opsLimit, at + 4);
    qToLittleEndian<quint32>(memoryKiB, at + 8);
    memcpy(at + 12, salt.constData(), saltBytes);
    qToLittleEndian<quint32>(chunk, at + 12 + saltBytes);
    return bytes;
}

bool readExactly(QIODevice &device, qint64 count, QByteArray *bytes)
{
    *bytes = device.read(count);
    return bytes->size() == count;
}

// Every field is held to the bounds of encrypted_archive_layout.h before
// any of it costs memory or time.
bool readHeader(QIODevice &device, Header *header)
{
    QByteArray checked;
    if (!readExactly(device, checkedHeaderBytes, &checked) || !checked.startsWith(encryptedMagic))
        return false;
    const char *at = checked.constData() + encryptedMagic.size();
    if (qFromLittleEndian<quint16>(at) != encryptedFormatVersion || qFromLittleEndian<quint16>(at + 2) != 0)
        return false;
    header->opsLimit = qFromLittleEndian<quint32>(at + 4);
    header->memoryKiB = qFromLittleEndian<quint32>(at + 8);
    header->salt = QByteArray(at + 12, saltBytes);
    header->chunk = qFromLittleEndian<quint32>(at + 12 + saltBytes);
    header->checked = checked;
    // These numbers cannot be verified first, because the check value needs the very key
    // derivation they control. Unbounded, a memoryKiB of 0xFFFFFFFF would ask for nearly 4 TiB.
    if (header->opsLimit < crypto_pwhash_OPSLIMIT_MIN || header->opsLimit > maxOpsLimit ||
        header->memoryKiB < minMemoryKiB || header->memoryKiB > maxMemoryKiB || header->chunk < minChunkBytes ||
        header->chunk > maxChunkBytes)
        return false;
    return readExactly(device, checkBytes, &header->check) &&
           readExactly(device, streamHeaderBytes, &header->streamHeader);
}

} // namespace

// The destructor wipes both keys, so each way out of a function that holds an ArchiveKey clears
// them, a failed derivation included.
struct ArchiveKey::Secrets
{
    unsigned char stream[keyBytes];
    unsigned char check[32];
    ~Secrets()
    {
        sodium_memzero(stream, sizeof stream);
        sodium_memzero(check, sizeof check);
    }
};

namespace {

bool deriveKeys(const platform::口令 &passphrase, const QByteArray &salt, quint32 opsLimit, quint32 memoryKiB,
                unsigned char *stream, unsigned char *check)
{
    // One Argon2id run yields both keys: of the 64 bytes, the first 32 encrypt the stream and the
    // last 32 key the check value. Two runs would double the wait. On failure stream and check are
    // left unwritten, so the caller must not use them.
    unsigned char both[keyBytes + 32];
    const bool ok = crypto_pwhash(both, sizeof both, passphrase.data(), passphrase.size(),
                                  reinterpret_cast<const unsigned char *>(salt.constData()), opsLimit,
                                  size_t(memoryKiB) * 1024, crypto_pwhash_ALG_ARGON2ID13) == 0;
    if (ok) {
        memcpy(stream, both, keyBytes);
        memcpy(check, both + keyBytes, 32);
    }
    sodium_memzero(both, sizeof both);
    return ok;
}

// A keyed BLAKE2b hash of the header up to the chunk size. It depends on the passphrase through
// checkKey and on each of those header bytes, and the stream key takes no part in it.
QByteArray checkValue(const QByteArray &checked, const unsigned char *checkKey)
{
    QByteArray value(checkBytes, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char *>(value.data()), checkBytes,
                       reinterpret_cast<const unsigned char *>(checked.constData()), size_t(checked.size()), checkKey,
                       32);
    return value;
}

// Reads up to size bytes, more than one read where a device gives less;
// -1 on a read error.
qint64 readChunk(QIODevice &device, unsigned char *into, qint64 size)
{
    qint64 got = 0;
    while (got < size) {
        const qint64 n = device.read(reinterpret_cast<char *>(into) + got, size - got);
        if (n < 0)
            return -1;
        // A read of nothing counts as the end, so a result below size means the data ran out.
        // encrypt and decryptChunks both rely on that to find the last chunk.
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool writeAll(QIODevice &sink, const void *bytes, qint64 size)
{
    return sink.write(static_cast<const char *>(bytes), size) == size;
}

DecryptResult decryptChunks(QIODevice &encrypted, const Header &header, const unsigned char *streamKey,
                            QIODevice &plain, const 保持响应 &respond)
{
    crypto_secretstream_xchacha20poly1305_state state;
    if (crypto_secretstream_xchacha20poly1305_init_pull(
            &state, reinterpret_cast<const unsigned char *>(header.streamHeader.constData()), streamKey) != 0)
        return DecryptResult::Damaged;
    const QByteArray fullHeader = header.checked + header.check + header.streamHeader;
    // The size includes the header, and so does pos() below, so the final chunk reports 1.0. A
    // device that gives no size gets no progress.
    const qint64 total = encrypted.size();
    WipedBuffer cipher(header.chunk + streamAdditionalBytes);
    WipedBuffer clear(header.chunk);
    bool first = true;
    // Damaged stands unless something proves otherwise, so a bare break reports it. A read error
    // takes that way too: its -1 is below streamAdditionalBytes.
    DecryptResult result = DecryptResult::Damaged;
    for (;;) {
        const qint64 got = readChunk(encrypted, cipher.data(), qint64(cipher.size()));
        // A cut at a chunk's end leaves no final chunk: a truncated archive.
        if (got < streamAdditionalBytes)
            break;
        // The stream state runs on from chunk to chunk, so one that was altered, swapped, repeated
        // or left out fails to authenticate here. The header goes in with the first chunk only,
        // exactly as encrypt passed it.
        unsigned long long clearLength = 0;
        unsigned char tag = 0;
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state, clear.data(), &clearLength, &tag, cipher.data(), size_t(got),
                first ? reinterpret_cast<const unsigned char *>(fullHeader.constData()) : nullptr,
                first ? size_t(fullHeader.size()) : 0) != 0)
            break;
        first = false;
        const bool final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        // Only the last chunk may be short, and nothing may follow it.
        if ((!final && clearLength != header.chunk) || (final && !encrypted.atEnd()))
            break;
        if (!writeAll(plain, clear.data(), qint64(clearLength))) {
            result = DecryptResult::WriteFailed;
            break;
        }
        if (total > 0)
            respond.进度(double(encrypted.pos()) / double(total));
        if (final) {
            result = DecryptResult::Ok;
            break;
        }
    }
    sodium_memzero(&state, sizeof state);
    return result;
}

} // namespace

ArchiveKey::ArchiveKey() : m_secrets(std::make_unique<Secrets>())
{
}

ArchiveKey::~ArchiveKey() = default;

// Gives null when libsodium cannot start or the derivation fails, for instance for want of memory.
// Salt and costs go into the header in the clear, since a reader needs them to derive the same
// keys from the passphrase.
std::unique_ptr<ArchiveKey> ArchiveKey::forNewArchive(const platform::口令 &passphrase)
{
    if (!sodiumReady())
        return nullptr;
    QByteArray salt(saltBytes, Qt::Uninitialized);
    randombytes_buf(salt.data(), saltBytes);
    std::unique_ptr<ArchiveKey> key(new ArchiveKey);
    key->m_checkedHeader = checkedHeader(defaultOpsLimit, defaultMemoryKiB, salt, chunkBytes);
    if (!deriveKeys(passphrase, salt, defaultOpsLimit, defaultMemoryKiB, key->m_secrets->stream, key->m_secrets->check))
        return nullptr;
    return key;
}

bool ArchiveKey::encrypt(QIODevice &plain, QIODevice &sink, const 保持响应 &respond) const
{
    crypto_secretstream_xchacha20poly1305_state state;
    QByteArray streamHeader(streamHeaderBytes, Qt::Uninitialized);
    // Each call draws a new stream header, so encrypting twice with one key does not repeat the
    // key stream.
    crypto_secretstream_xchacha20poly1305_init_push(&state, reinterpret_cast<unsigned char *>(streamHeader.data()),
                                                    m_secrets->stream);
    const QByteArray fullHeader = m_checkedHeader + checkValue(m_checkedHeader, m_secrets->check) + streamHeader;
    bool ok = writeAll(sink, fullHeader.constData(), fullHeader.size());
    const qint64 total = plain.size();
    WipedBuffer current(chunkBytes);
    WipedBuffer next(chunkBytes);
    WipedBuffer cipher(chunkBytes + streamAdditionalBytes);
    // The -1 stands in for a header that could not be written: the loop is skipped and the result
    // is false.
    qint64 currentLength = ok ? readChunk(plain, current.data(), chunkBytes) : -1;
    bool first = true;
    while (ok && currentLength >= 0) {
        // Reading one chunk ahead tells whether this one is the last.
        const qint64 nextLength = currentLength == qint64(chunkBytes) ? readChunk(plain, next.data(), chunkBytes) : 0;
        if (nextLength < 0) {
            ok = false;
            break;
        }
        // With two and a half chunks of data, the half one is short, nothing more is read and it
        // becomes final. With exactly two, the read after the second gives 0 and the second is
        // final. Empty input still writes one empty final chunk, without which decryptChunks would
        // call the archive damaged.
        const bool final = nextLength == 0;
        unsigned long long cipherLength = 0;
        crypto_secretstream_xchacha20poly1305_push(
            &state, cipher.data(), &cipherLength, current.data(), size_t(currentLength),
            first ? reinterpret_cast<const unsigned char *>(fullHeader.constData()) : nullptr,
            first ? size_t(fullHeader.size()) : 0, final ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0);
        first = false;
        ok = writeAll(sink, cipher.data(), qint64(cipherLength));
        if (total > 0)
            respond.进度(double(plain.pos()) / double(total));
        if (final)
            break;
        memcpy(current.data(), next.data(), size_t(nextLength));
        currentLength = nextLength;
    }
    sodium_memzero(&state, sizeof state);
    // ok alone is not enough: when the very first read fails it is still true, and only
    // currentLength tells.
    return ok && currentLength >= 0;
}

DecryptResult ArchiveKey::decrypt(QIODevice &encrypted, QIODevice &plain, const 保持响应 &respond) const
{
    Header header;
    // The device may stand at its end after the writing, hence the seek; decryptArchive does not
    // seek and reads from where its device stands.
    if (!encrypted.seek(0) || !readHeader(encrypted, &header))
        return DecryptResult::Damaged;
    // No key is derived here. A header with another salt or cost belongs to another key, so it is
    // refused before the check value is even compared.
    if (header.checked != m_checkedHeader ||
        sodium_memcmp(header.check.constData(), checkValue(header.checked, m_secrets->check).constData(), checkBytes) !=
            0)
        return DecryptResult::WrongPassphrase;
    return decryptChunks(encrypted, header, m_secrets->stream, plain, respond);
}

// Only the magic is compared. A file shorter than that yields fewer bytes and compares unequal;
// one cut just after it still counts as encrypted, and readHeader then refuses it.
bool isEncrypted(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(encryptedMagic.size()) == encryptedMagic;
}

DecryptResult decryptArchive(QIODevice &encrypted, const platform::口令 &passphrase, QIODevice &plain,
                             const 保持响应 &respond)
{
    Header header;
    if (!sodiumReady() || !readHeader(encrypted, &header))
        return DecryptResult::Damaged;
    ArchiveKey key;
    if (!deriveKeys(passphrase, header.salt, header.opsLimit, header.memoryKiB, key.m_secrets->stream,
                    key.m_secrets->check))
        return DecryptResult::Damaged;
    key.m_checkedHeader = header.checked;
    // Checked before decryptChunks, so a wrong passphrase writes nothing to plain and is not taken
    // for a damaged first chunk.
    if (sodium_memcmp(header.check.constData(), checkValue(header.checked, key.m_secrets->check).constData(),
                      checkBytes) != 0)
        return DecryptResult::WrongPassphrase;
    return decryptChunks(encrypted, header, key.m_secrets->stream, plain, respond);
}

} // namespace maintenance::archive
