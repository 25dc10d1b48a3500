#pragma once

#include "statistics/core/birth_figures.h"
#include "statistics/core/statistics_period.h"
#include "store/record_engine.h"

#include <QDate>
#include <QStringList>

#include <span>
#include <vector>

namespace statistics {

// The figures gathered in one pass over a register: each record read once,
// with only the fields below.
class 出生统计累加
{
public:
    // Births from `from` to `to`, both days included.
    出生统计累加(const QDate &from, const QDate &to, 分组 grouping);

    // The fields 记入 expects, in this order.
    static const QStringList &字段();
    void 记入(std::span<const store::ScanValue> values);
    统计结果 结果() const;

private:
    QDate m_from;
    QDate m_to;
    分组 m_grouping;
    QList<int> m_keys;
    std::vector<期间数字> m_periods; // by key - first key
    std::array<int, 体重分组数 + 1> m_weights{};
    int m_unsetBirth = 0;
    int m_read = 0;
};

} // namespace statistics
