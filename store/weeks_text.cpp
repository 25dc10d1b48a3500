#include "store/weeks_text.h"

namespace store::weeks {

namespace {

// A cursor over UTF-8 that takes the few characters these forms are made of.
class Reader
{
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    void skipBlanks()
    {
        while (take(" ") || take("\t") || take("\u3000")) {
        }
    }
    bool take(std::string_view token)
    {
        if (m_text.substr(m_at, token.size()) != token)
            return false;
        m_at += token.size();
        return true;
    }
    // One digit, ASCII or full-width (U+FF10..U+FF19).
    std::optional<int> digit()
    {
        if (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            return m_text[m_at++] - '0';
        if (m_text.substr(m_at, 2) == "\xEF\xBC" && m_at + 2 < m_text.size()) {
            const unsigned char third = static_cast<unsigned char>(m_text[m_at + 2]);
            if (third >= 0x90 && third <= 0x99) {
                m_at += 3;
                return third - 0x90;
            }
        }
        return std::nullopt;
    }
    std::optional<int> number(int maxDigits)
    {
        std::optional<int> value;
        for (int n = 0; n < maxDigits; ++n) {
            const std::optional<int> d = digit();
            if (!d)
                break;
            value = value.value_or(0) * 10 + *d;
        }
        return value;
    }
    bool atEnd() const { return m_at == m_text.size(); }

private:
    std::string_view m_text;
    size_t m_at = 0;
};

} // namespace

std::optional<孕周> read(std::string_view utf8)
{
    Reader r(utf8);
    r.skipBlanks();
    const std::optional<int> weeks = r.number(2);
    if (!weeks)
        return std::nullopt;
    孕周 result{*weeks, 0};
    // "36.9": weeks with a fraction, of which the completed ones count.
    if (r.take(".") && !r.number(2))
        return std::nullopt;
    r.skipBlanks();
    const bool weekMark = r.take("周");
    r.skipBlanks();
    const bool plus = r.take("+") || r.take("\uFF0B");
    r.skipBlanks();
    if (const std::optional<int> days = r.number(1)) {
        // "36周5" alone is unclear; the days need a plus sign or their own mark.
        r.skipBlanks();
        const bool dayMark = r.take("天") || r.take("日");
        if (!plus && !dayMark)
            return std::nullopt;
        if (*days > 6)
            return std::nullopt;
        result.days = *days;
        r.skipBlanks();
        if (!weekMark)
            r.take("周");
    } else if (plus) {
        return std::nullopt;
    }
    r.skipBlanks();
    return r.atEnd() ? std::optional<孕周>(result) : std::nullopt;
}

} // namespace store::weeks
