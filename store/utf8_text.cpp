#include "store/utf8_text.h"

#include <QChar>
#include <QString>

#include <algorithm>

namespace store::utf8 {

namespace {

// A continuation byte of a multi-byte sequence: 10xxxxxx.
bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Bytes a sequence starting with this byte takes (1 for a byte that starts none).
size_t sequenceLength(char lead)
{
    const auto byte = static_cast<unsigned char>(lead);
    return byte < 0xC0 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF8 ? 4 : 1;
}

// The code point of the sequence [from, to); U+FFFD (not a space) when the
// bytes are not one well-formed sequence, as QString::fromUtf8() reads them.
char32_t codePoint(std::string_view text, size_t from, size_t to)
{
    const auto byte = [&text](size_t at) { return char32_t(static_cast<unsigned char>(text[at])); };
    const size_t length = to - from;
    if (length < 2 || sequenceLength(text[from]) != length)
        return 0xFFFD;
    const char32_t lead = byte(from);
    char32_t point = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : length == 4 ? lead & 0x07 : 0;
    for (size_t at = from + 1; at < to; ++at) {
        if (!isContinuation(text[at]))
            return 0xFFFD;
        point = point << 6 | (byte(at) & 0x3F);
    }
    // Overlong forms, surrogates and beyond U+10FFFF are not characters.
    static const char32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
        return 0xFFFD;
    return point;
}

bool isAsciiSpace(char byte)
{
    return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Whether the sequence [from, to) is a space. Lead bytes E4 to E9 start
// U+4000 to U+9FFF, ideographs and symbols that are never one: most Chinese
// text is told without decoding it.
bool isSpace(std::string_view text, size_t from, size_t to)
{
    const auto lead = static_cast<unsigned char>(text[from]);
    if (lead >= 0xE4 && lead <= 0xE9)
        return false;
    return QChar::isSpace(codePoint(text, from, to));
}

} // namespace

QUtf8StringView trimmed(QUtf8StringView view)
{
    const std::string_view text = bytes(view);
    size_t from = 0, to = text.size();
    while (from < to) {
        if (static_cast<unsigned char>(text[from]) < 0x80) {
            if (!isAsciiSpace(text[from]))
                break;
            ++from;
            continue;
        }
        const size_t end = std::min(to, from + sequenceLength(text[from]));
        if (!isSpace(text, from, end))
            break;
        from = end;
    }
    while (to > from) {
        if (static_cast<unsigned char>(text[to - 1]) < 0x80) {
            if (!isAsciiSpace(text[to - 1]))
                break;
            --to;
            continue;
        }
        size_t start = to - 1;
        while (start > from && to - start < 4 && isContinuation(text[start]))
            --start;
        if (!isSpace(text, start, to))
            break;
        to = start;
    }
    return view.sliced(qsizetype(from), qsizetype(to - from));
}

qsizetype utf16Length(QUtf8StringView view)
{
    for (char byte : bytes(view))
        if (static_cast<unsigned char>(byte) >= 0x80)
            return QString::fromUtf8(view).size();
    return view.size();
}

} // namespace store::utf8
