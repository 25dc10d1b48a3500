#pragma once

#include <QString>

#include <optional>

namespace ledger {

// A form's serial as printed on it: letters, then a run of digits
// (Q440000123). Splitting at the last non-digit gives one reading for every
// way a clerk might have typed a batch's prefix (Q, or Q44 with shorter
// numbers), so two batches share a serial only when they share the letters,
// the digit count and a number.
struct 证件编号
{
    QString 前缀;
    int 位数 = 0;
    qint64 号码 = 0;

    QString 文字() const;
    // Empty for a text without a trailing run of 1 to 18 digits.
    static std::optional<证件编号> 解析(const QString &text);
    // A batch's start or end as the clerk gives it: prefix and number typed apart.
    static std::optional<证件编号> 组成(const QString &prefix, const QString &digits);
};

} // namespace ledger
