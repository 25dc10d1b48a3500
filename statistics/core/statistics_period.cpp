/*
 * Maps dates to whole-number period keys and back to names, so that a range of periods is a plain
 * run of integers. 期间名称 has to be given the same grouping the key was made with, as the key does
 * not record it.
 */
#include "statistics/core/statistics_period.h"

using namespace Qt::StringLiterals;

namespace statistics {

int 期间键(const QDate &date, 分组 grouping)
{
    switch (grouping) {
    case 分组::按月:
        // December 2024 gives 24299 and January 2025 gives 24300, so the year's end leaves no gap.
        return date.year() * 12 + date.month() - 1;
    case 分组::按季:
        return date.year() * 4 + (date.month() - 1) / 3;
    case 分组::按年:
        break;
    }
    return date.year();
}

QString 期间名称(int key, 分组 grouping)
{
    switch (grouping) {
    case 分组::按月:
        // Undoes the month key: 24302 / 12 is 2025 and 24302 % 12 + 1 is 3.
        return u"%1年%2月"_s.arg(key / 12).arg(key % 12 + 1);
    case 分组::按季:
        return u"%1年第%2季度"_s.arg(key / 4).arg(key % 4 + 1);
    case 分组::按年:
        break;
    }
    return u"%1年"_s.arg(key);
}

QList<int> 期间键列表(const QDate &from, const QDate &to, 分组 grouping)
{
    QList<int> keys;
    if (!from.isValid() || !to.isValid() || from > to)
        return keys;
    // Periods touched only in part count too: 31 January to 1 February gives two months.
    for (int key = 期间键(from, grouping), last = 期间键(to, grouping); key <= last; ++key)
        keys.append(key);
    return keys;
}

} // namespace statistics
