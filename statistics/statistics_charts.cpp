/*
 * Builds four Qt charts from the finished figures without counting anything anew. Each function
 * makes a bare chart, fills its series while tracking the highest value, adds the series to the
 * chart and then fits the axes to that value. The three bar charts share one helper for
 * whole-number axes; the rate chart sets up its own in percent. A chart without data is still
 * returned, with a note in its title.
 */
#include "statistics/statistics_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <cmath>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace statistics {

namespace {

QChart *newChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    // Without animation the chart has its final look at once, also when it is rendered to a file
    // or page.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    return chart;
}

QStringList periodNames(const 统计结果 &result, 分组 grouping)
{
    QStringList names;
    for (int key : result.期间键)
        names << 期间名称(key, grouping);
    return names;
}

// Category axis at the bottom, counts from 0 at the left; both attached to the series.
void countAxes(QChart *chart, QAbstractSeries *series, const QStringList &categories, double highest)
{
    auto *x = new QBarCategoryAxis;
    x->append(categories);
    // Slanted labels are placed by their middle: the first and last fall
    // off the chart and the rest sit beside their bars. Upright ones do not.
    x->setLabelsAngle(categories.size() > 6 ? -90 : 0);
    x->setTruncateLabels(false); // a cut period name says nothing
    auto *y = new QValueAxis;
    // Counts are whole: a few births get a tick per birth, not "0 0 0 0 0 1".
    if (highest <= 5) {
        // A highest count of 3 gives the range 0 to 3 with 4 ticks; 0 still gives 0 to 1, since a
        // range needs some height.
        const int top = std::max(1, int(std::ceil(highest)));
        y->setRange(0, top);
        y->setTickCount(top + 1);
    } else {
        y->setRange(0, highest);
        // Rounds the range outward to even steps, so the tallest bar stays inside.
        y->applyNiceNumbers();
    }
    y->setLabelFormat(u"%d"_s);
    if (highest <= 0)
        chart->setTitle(chart->title() + u"（没有数据）"_s);
    // The axes must belong to the chart before a series can be attached to them; callers have
    // already added the series.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace

QChart *出生人数图(const 统计结果 &result, 分组 grouping)
{
    QChart *chart = newChart(u"各期出生人数（按性别）"_s);
    auto *series = new QStackedBarSeries;
    auto *boys = new QBarSet(u"男"_s);
    auto *girls = new QBarSet(u"女"_s);
    auto *unknown = new QBarSet(u"性别"_s + 未填或无法识别);
    int highest = 0;
    for (const 期间数字 &p : result.各期间) {
        *boys << p.男;
        *girls << p.女;
        *unknown << p.性别未填;
        // Each birth is in exactly one of the three sets, so the births of a period are the full
        // height of its stacked bar.
        highest = std::max(highest, p.出生);
    }
    series->append(boys);
    series->append(girls);
    // The unknown set appears only if the range has such a birth. Left out, it is never handed to
    // the series, which would otherwise own it, and so is deleted here.
    if (result.合计.性别未填 > 0)
        series->append(unknown);
    else
        delete unknown;
    chart->addSeries(series);
    countAxes(chart, series, periodNames(result, grouping), highest);
    return chart;
}

QChart *分娩方式图(const 统计结果 &result)
{
    QChart *chart = newChart(u"分娩方式"_s);
    auto *series = new QBarSeries;
    auto *births = new QBarSet(u"出生"_s);
    // A copy, so that the label for unknown can be added at the end; labels and counts must keep
    // the same order and number.
    QStringList modes = 分娩方式值;
    int highest = 0;
    for (int count : result.合计.分娩方式) {
        *births << count;
        highest = std::max(highest, count);
    }
    modes << 未填或无法识别;
    *births << result.合计.分娩方式未填;
    highest = std::max(highest, result.合计.分娩方式未填);
    series->append(births);
    series->setLabelsVisible(true);
    chart->addSeries(series);
    chart->legend()->hide();
    countAxes(chart, series, modes, highest);
    return chart;
}

QChart *比率图(const 统计结果 &result, 分组 grouping)
{
    QChart *chart = newChart(u"剖腹产率、早产率、低体重率（%）"_s);
    // Member function pointers let one loop draw all three lines, each rate worked out by the
    // figures themselves.
    const QList<std::pair<QString, double (期间数字::*)() const>> rates = {
        {u"剖腹产率"_s, &期间数字::剖腹产率},
        {u"早产率"_s, &期间数字::早产率},
        {u"低体重率"_s, &期间数字::低体重率},
    };
    auto *x = new QBarCategoryAxis;
    x->append(periodNames(result, grouping));
    x->setLabelsAngle(result.期间键.size() > 6 ? -90 : 0);
    x->setTruncateLabels(false);
    auto *y = new QValueAxis;
    y->setLabelFormat(u"%.0f%%"_s);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double highest = 0;
    for (const auto &[name, rate] : rates) {
        auto *series = new QLineSeries;
        series->setName(name);
        series->setPointsVisible(true);
        // A period with nothing to divide by has no point, rather than a false 0.
        for (qsizetype i = 0; i < result.各期间.size(); ++i) {
            const double value = (result.各期间.at(i).*rate)();
            if (value >= 0) {
                // The x value is the index of the period, which is where the category axis puts
                // its label; a skipped period leaves its place empty, and the line runs straight
                // across it.
                series->append(double(i), value);
                highest = std::max(highest, value);
            }
        }
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(y);
    }
    // Leaves 15% of room above the highest point, but not beyond 100: 40 gives 46, while 95 would
    // give 109.25 and is cut to 100. Without a point above 0 the axis goes to 10, as a range of 0
    // to 0 would show nothing.
    y->setRange(0, highest > 0 ? std::min(100.0, highest * 1.15) : 10.0);
    y->applyNiceNumbers();
    // Tells missing rates from rates of 0, which the highest value alone cannot do. The cast holds
    // because only line series were added above.
    const bool anyPoint = std::any_of(chart->series().cbegin(), chart->series().cend(),
                                      [](QAbstractSeries *s) { return static_cast<QLineSeries *>(s)->count() > 0; });
    if (!anyPoint)
        chart->setTitle(chart->title() + u"（没有数据）"_s);
    return chart;
}

QChart *体重分布图(const 统计结果 &result)
{
    QChart *chart = newChart(u"出生体重分布（克，每250克一组）"_s);
    const auto &bins = result.体重分布;
    auto first = std::find_if(bins.begin(), bins.end(), [](int count) { return count > 0; });
    auto last = std::find_if(bins.rbegin(), bins.rend(), [](int count) { return count > 0; });
    // Trims empty bins at both ends. With births only in bins 10 to 16, the forward search gives
    // 10 and the reverse one 17 - 1 = 16. With none at all, the full scale from 0 to 24 is shown.
    int from = first == bins.end() ? 0 : int(first - bins.begin());
    int to = last == bins.rend() ? int(bins.size()) - 1 : int(bins.rend() - last) - 1;
    auto *series = new QBarSeries;
    series->setBarWidth(1.0); // bins side by side, as a histogram
    auto *births = new QBarSet(u"出生"_s);
    QStringList names;
    int highest = 0;
    // Empty bins between the two ends stay as bars of 0, so the weight scale has no jumps.
    for (int bin = from; bin <= to; ++bin) {
        *births << bins[size_t(bin)];
        names << 体重分组名称(bin);
        highest = std::max(highest, bins[size_t(bin)]);
    }
    series->append(births);
    chart->addSeries(series);
    chart->legend()->hide();
    countAxes(chart, series, names, highest);
    return chart;
}

} // namespace statistics
