#pragma once

#include <QString>

#include <cstddef>
#include <vector>

namespace platform {

// A passphrase as typed, held as its UTF-8 bytes only as long as the work
// that needs it: never copied, and wiped when it goes. It is never stored,
// logged or shown.
class 口令
{
public:
    口令() = default;
    // The caller clears the control it read the text from.
    static 口令 从文字(const QString &text);
    ~口令();
    口令(口令 &&other) noexcept;
    口令 &operator=(口令 &&other) noexcept;
    口令(const 口令 &) = delete;
    口令 &operator=(const 口令 &) = delete;

    const char *data() const { return reinterpret_cast<const char *>(m_bytes.data()); }
    std::size_t size() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.empty(); }

private:
    void wipe();
    std::vector<unsigned char> m_bytes;
};

} // namespace platform
