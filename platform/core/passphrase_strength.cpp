/*
 * Estimates a passphrase's strength in bits as length times log2 of the alphabet its character
 * kinds suggest, and words the grade for the clerk.
 */
#include "platform/core/passphrase_strength.h"

#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace platform {

口令强度 评估口令(const QString &text)
{
    // Counted in code points, so a character that takes two UTF-16 units counts once.
    const QList<uint> points = text.toUcs4();
    if (points.size() < 口令最短长度)
        return 口令强度::太短;
    bool lower = false, upper = false, digit = false, other = false, wide = false;
    QSet<uint> distinct;
    for (uint c : points) {
        distinct.insert(c);
        if (c >= 'a' && c <= 'z')
            lower = true;
        else if (c >= 'A' && c <= 'Z')
            upper = true;
        else if (c >= '0' && c <= '9')
            digit = true;
        else if (c < 0x80)
            other = true;
        else
            wide = true; // a Chinese character is one of thousands
    }
    double alphabet = (lower ? 26 : 0) + (upper ? 26 : 0) + (digit ? 10 : 0) + (other ? 32 : 0) + (wide ? 3000 : 0);
    // "aaaaaaaa1" is no stronger than its few distinct characters.
    const double length = std::min<double>(double(points.size()), 2.0 * double(distinct.size()));
    // "aaaaaaaa1" has 9 characters but 2 distinct ones, so its length counts as 4; with 26 + 10
    // symbols that gives about 21 bits, 弱. Ten different lowercase letters give about 47, 中.
    const double bits = length * std::log2(std::max(alphabet, 2.0));
    if (bits >= 70)
        return 口令强度::强;
    if (bits >= 45)
        return 口令强度::中;
    return 口令强度::弱;
}

QString 口令强度说明(口令强度 strength)
{
    switch (strength) {
    case 口令强度::太短:
        return u"太短：至少%1个字符"_s.arg(口令最短长度);
    case 口令强度::弱:
        return u"弱：容易被猜出，请加长或混用字母、数字和符号"_s;
    case 口令强度::中:
        return u"中：再长一些更安全"_s;
    case 口令强度::强:
        return u"强"_s;
    }
    return {};
}

} // namespace platform
