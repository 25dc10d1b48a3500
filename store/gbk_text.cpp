#include "store/gbk_text.h"

#include <QStringEncoder>

#include <array>
#include <cstring>

using namespace Qt::StringLiterals;

namespace store::gbk {

namespace {

using LengthTable = std::array<quint8, 0x10000>;

bool isSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The GBK byte length of every BMP character, 0 where GBK has none (no
// character beyond the BMP has a GBK form). A table, because opening a
// converter costs far more than one field, and a merge measures millions.
// Built once with the platform's own GBK converter: invalid characters come
// out as zero bytes, and a GBK lead byte (0x81 to 0xFE) starts two bytes.
LengthTable buildTable()
{
    LengthTable table{};
    QString all;
    all.reserve(0x10000);
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (!isSurrogate(char16_t(c)))
            all.append(QChar(char16_t(c)));
    }
    QStringEncoder encoder("GBK", QStringConverter::Flag::ConvertInvalidToNull);
    const QByteArray out = encoder.encode(all);
    qsizetype at = 0;
    for (char32_t c = 1; c < 0x10000 && encoder.isValid(); ++c) {
        if (isSurrogate(char16_t(c)))
            continue;
        const auto lead = at < out.size() ? static_cast<unsigned char>(out.at(at)) : 0;
        const int length = lead == 0 ? 0 : (lead >= 0x81 && lead <= 0xFE ? 2 : 1);
        table[c] = quint8(length);
        at += length == 0 ? 1 : length;
    }
    if (!encoder.isValid() || at != out.size()) {
        // Not the layout expected of GBK: ask the converter one character at a time.
        for (char32_t c = 1; c < 0x10000; ++c) {
            if (isSurrogate(char16_t(c)))
                continue;
            QStringEncoder single("GBK");
            const QByteArray bytes = single.encode(QString(QChar(char16_t(c))));
            table[c] = single.isValid() && !single.hasError() ? quint8(bytes.size()) : 0;
        }
    }
    table[0] = 1;
    return table;
}

const LengthTable &lengths()
{
    static const LengthTable table = buildTable();
    return table;
}

// -1 when a character has no GBK form (surrogates included: paired ones lie
// beyond the BMP, lone ones are no text at all).
qsizetype encodedLength(const QString &text)
{
    qsizetype total = 0;
    const LengthTable *table = nullptr;
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x80) {
            ++total;
            continue;
        }
        if (!table)
            table = &lengths();
        const int length = isSurrogate(unit) ? 0 : (*table)[unit];
        if (length == 0)
            return -1;
        total += length;
    }
    return total;
}

} // namespace

int byteLength(const QString &text)
{
    return int(encodedLength(text));
}

int byteLengthOfUtf8(const char *utf8, qsizetype size)
{
    // Called for every text of every record appended from another file, so
    // ASCII runs go eight bytes at a time and the three-byte form (all of
    // Chinese) has a path of its own.
    const auto *bytes = reinterpret_cast<const unsigned char *>(utf8);
    const LengthTable *table = nullptr;
    qsizetype total = 0;
    for (qsizetype i = 0; i < size;) {
        if (size - i >= 8) {
            quint64 word = 0;
            std::memcpy(&word, bytes + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                total += 8;
                i += 8;
                continue;
            }
        }
        const unsigned char b = bytes[i];
        if (b < 0x80) {
            ++total;
            ++i;
            continue;
        }
        char32_t c = 0;
        int follow = 0;
        if (b >= 0xE0 && b <= 0xEF) {
            if (size - i < 3 || (bytes[i + 1] & 0xC0) != 0x80 || (bytes[i + 2] & 0xC0) != 0x80)
                return -1;
            c = (char32_t(b & 0x0F) << 12) | (char32_t(bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F);
            if (c < 0x800 || isSurrogate(char16_t(c)))
                return -1; // overlong, or a surrogate
            follow = 2;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (size - i < 2 || (bytes[i + 1] & 0xC0) != 0x80)
                return -1;
            c = (char32_t(b & 0x1F) << 6) | (bytes[i + 1] & 0x3F);
            follow = 1;
        } else {
            return -1; // beyond the BMP, or not UTF-8
        }
        if (!table)
            table = &lengths();
        const int length = (*table)[c];
        if (length == 0)
            return -1;
        total += length;
        i += follow + 1;
    }
    return int(total);
}

bool canEncode(const QString &text)
{
    return byteLength(text) >= 0;
}

QString firstUnencodable(const QString &text)
{
    if (canEncode(text))
        return {};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        const QString character = text.mid(i, pair ? 2 : 1);
        if (encodedLength(character) < 0)
            return character;
        if (pair)
            ++i;
    }
    return {};
}

QString checkFits(const QString &fieldName, const QString &text, int width)
{
    const int length = byteLength(text);
    if (length < 0) {
        const QString bad = firstUnencodable(text);
        const char32_t code =
            bad.size() == 2 ? QChar::surrogateToUcs4(bad.at(0), bad.at(1)) : (bad.isEmpty() ? 0 : bad.at(0).unicode());
        const QString shown = QChar::isPrint(code) && !QChar::isSurrogate(code)
                                  ? u"“"_s + bad + u"”"_s
                                  : u"U+"_s + QString::number(uint(code), 16).toUpper().rightJustified(4, u'0');
        return u"“%1”中的字符%2无法保存：GBK编码中没有这个字符。"_s.arg(fieldName, shown);
    }
    if (length > width)
        return u"“%1”最多能存%2个字节（一个汉字占2个字节），输入的内容有%3个字节。"_s.arg(fieldName).arg(width).arg(
            length);
    return {};
}

} // namespace store::gbk
