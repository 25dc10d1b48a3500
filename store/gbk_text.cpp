#include "store/gbk_text.h"

#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace store::gbk {

namespace {

bool isAscii(const QString &text)
{
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The encoder drops an unpaired surrogate without flagging an error, so those
// are caught here before the text reaches it.
bool hasLoneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return true;
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// -1 when a character has no GBK form (the encoder otherwise substitutes '?').
qsizetype encodedLength(const QString &text)
{
    if (hasLoneSurrogate(text))
        return -1;
    QStringEncoder encoder("GBK");
    const QByteArray bytes = encoder.encode(text);
    if (!encoder.isValid() || encoder.hasError())
        return -1;
    return bytes.size();
}

} // namespace

int byteLength(const QString &text)
{
    if (isAscii(text))
        return int(text.size());
    return int(encodedLength(text));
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
