#pragma once

#include "statistics/core/birth_figures.h"
#include "statistics/core/statistics_period.h"

class QChart;

namespace statistics {

// The charts of the figures, each new and owned by the caller; they show the
// numbers of the table beside them.
QChart *出生人数图(const 统计结果 &result, 分组 grouping); // births per period, stacked by sex
QChart *分娩方式图(const 统计结果 &result);                // births of the range by mode
QChart *比率图(const 统计结果 &result, 分组 grouping);     // the three rates per period
QChart *体重分布图(const 统计结果 &result);                // births by 250 g of weight

} // namespace statistics
