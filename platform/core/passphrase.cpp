/*
 * Keeps the passphrase bytes in one owner at a time and zeroes them before their memory is
 * released.
 */
#include "platform/core/passphrase.h"

#include <sodium.h>

#include <utility>

namespace platform {

口令 口令::从文字(const QString &text)
{
    口令 passphrase;
    QByteArray utf8 = text.toUtf8();
    passphrase.m_bytes.assign(utf8.cbegin(), utf8.cend());
    // The conversion's own buffer would otherwise leave the text in freed memory.
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return passphrase;
}

口令::~口令()
{
    wipe();
}

口令::口令(口令 &&other) noexcept : m_bytes(std::move(other.m_bytes))
{
    other.m_bytes.clear();
}

口令 &口令::operator=(口令 &&other) noexcept
{
    if (this != &other) {
        // Must precede the move, which would release the old bytes unwiped.
        wipe();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes.clear();
    }
    return *this;
}

void 口令::wipe()
{
    if (!m_bytes.empty())
        sodium_memzero(m_bytes.data(), m_bytes.size());
    m_bytes.clear();
}

} // namespace platform
