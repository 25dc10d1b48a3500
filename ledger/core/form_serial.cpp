/*
 * Splits a serial into prefix, digit count and number, and puts it together again. Parts typed
 * apart are joined and go through the same split, so both routes give one reading.
 */
#include "ledger/core/form_serial.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

constexpr int 最多位数 = 18; // what a signed 64-bit number holds

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString 证件编号::文字() const
{
    return 前缀 + u"%1"_s.arg(号码, 位数, 10, QChar(u'0'));
}

std::optional<证件编号> 证件编号::解析(const QString &text)
{
    const QString serial = text.trimmed();
    qsizetype start = serial.size();
    while (start > 0 && isAsciiDigit(serial.at(start - 1)))
        --start;
    const qsizetype digits = serial.size() - start;
    if (digits == 0 || digits > 最多位数)
        return std::nullopt;
    return 证件编号{serial.left(start), int(digits), serial.mid(start).toLongLong()};
}

std::optional<证件编号> 证件编号::组成(const QString &prefix, const QString &digits)
{
    // Digits typed into the prefix move to the number: "Q44" with "0000123" becomes prefix Q,
    // width 9, number 440000123.
    const QString number = digits.trimmed();
    if (number.isEmpty())
        return std::nullopt;
    for (QChar c : number)
        if (!isAsciiDigit(c))
            return std::nullopt;
    return 解析(prefix.trimmed() + number);
}

} // namespace ledger
