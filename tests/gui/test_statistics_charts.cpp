/*
 * Builds charts from a tally that has received no births and inspects the finished QChart, without
 * opening a window. Each test takes a result for a range of 2026 grouped by month, hands it to the
 * chart builders, and reads the axes back.
 */
#include "statistics/core/birth_tally.h"
#include "statistics/statistics_charts.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QValueAxis>
#include <QtTest>

using namespace Qt::StringLiterals;
using statistics::分组;

namespace {

QValueAxis *countAxis(QChart *chart)
{
    // Null covers both a chart without a vertical axis and a first axis of another type, so
    // callers check before use.
    const auto axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.first());
}

} // namespace

class TestStatisticsCharts : public QObject
{
    Q_OBJECT

private slots:
    void emptyRangeSaysSo();
    void manyPeriodsStandUpright();
};

// No births: no "0 0 0 0 0 1" down the side, and the chart says there is nothing.
void TestStatisticsCharts::emptyRangeSaysSo()
{
    const statistics::统计结果 result =
        statistics::出生统计累加(QDate(2026, 1, 1), QDate(2026, 3, 31), 分组::按月).结果();
    std::unique_ptr<QChart> chart(statistics::出生人数图(result, 分组::按月));
    QVERIFY(chart->title().endsWith(u"（没有数据）"_s));
    QValueAxis *y = countAxis(chart.get());
    QVERIFY(y);
    // With two ticks, labels sit at the two ends of the axis, leaving no fractional steps to be
    // rounded into repeated zeros.
    QCOMPARE(y->max(), 1.0);
    QCOMPARE(y->tickCount(), 2);
}

// Twelve months: labels stand upright, so the first and last stay on the chart.
void TestStatisticsCharts::manyPeriodsStandUpright()
{
    const statistics::统计结果 result =
        statistics::出生统计累加(QDate(2026, 1, 1), QDate(2026, 12, 31), 分组::按月).结果();
    for (QChart *made : {statistics::出生人数图(result, 分组::按月), statistics::比率图(result, 分组::按月)}) {
        std::unique_ptr<QChart> chart(made);
        // value(0) yields null on an empty list, so a missing axis fails the QVERIFY below instead
        // of crashing.
        auto *x = qobject_cast<QBarCategoryAxis *>(chart->axes(Qt::Horizontal).value(0));
        QVERIFY(x);
        QCOMPARE(x->count(), 12);
        QCOMPARE(x->labelsAngle(), -90);
    }
}

QTEST_MAIN(TestStatisticsCharts)
#include "test_statistics_charts.moc"
