#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace statistics {

enum class 分组 { 按月, 按季, 按年 };

// One period of a grouping, numbered so that consecutive periods have
// consecutive keys: months and quarters count on across years.
int 期间键(const QDate &date, 分组 grouping);
// "2025年3月", "2025年第1季度", "2025年".
QString 期间名称(int key, 分组 grouping);
// Every period that a day of from..to falls in, in order (empty when from is after to).
QList<int> 期间键列表(const QDate &from, const QDate &to, 分组 grouping);

} // namespace statistics
