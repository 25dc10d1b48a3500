#pragma once

#include "statistics/core/birth_figures.h"
#include "statistics/core/statistics_period.h"

#include <QString>

class QStandardItemModel;

namespace statistics {

// The tables beside the charts, filled from the figures: one row per period
// and a 合计 row (the weight table: one row per bin). Counts are numbers;
// rates and ratios text as the clerk reads them ("12.5%", "—" for none).
void 填出生人数表(QStandardItemModel &model, const 统计结果 &result, 分组 grouping);
void 填分娩方式表(QStandardItemModel &model, const 统计结果 &result, 分组 grouping);
void 填比率表(QStandardItemModel &model, const 统计结果 &result, 分组 grouping);
void 填体重分布表(QStandardItemModel &model, const 统计结果 &result);
void 填多胎畸形表(QStandardItemModel &model, const 统计结果 &result, 分组 grouping);

} // namespace statistics
