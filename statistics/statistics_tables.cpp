#include "statistics/statistics_tables.h"

#include <QStandardItemModel>

#include <functional>

using namespace Qt::StringLiterals;

namespace statistics {

namespace {

QStandardItem *cell(const QString &text, bool number = true)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    // Right-aligned by default; row names pass false to stand at the left.
    item->setTextAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

// Counts stay numbers, so a spreadsheet the table goes to can add them up.
QStandardItem *cell(int count)
{
    auto *item = cell(QString());
    // Stored as an int under the display role, replacing the empty text the item was created with.
    item->setData(count, Qt::DisplayRole);
    return item;
}

// Starts the table over with its column titles.
void reset(QStandardItemModel &model, const QStringList &headers)
{
    // Clearing also removes the column titles, which is why they are set again each time.
    model.clear();
    model.setColumnCount(int(headers.size()));
    model.setHorizontalHeaderLabels(headers);
}

// One row per period and the 合计 row, each from the same figures.
void periodRows(QStandardItemModel &model, const 统计结果 &result, 分组 grouping,
                const std::function<QList<QStandardItem *>(const 期间数字 &)> &row)
{
    // 期间键 and 各期间 run in parallel: entry i of one belongs to entry i of the other.
    for (qsizetype i = 0; i < result.期间键.size(); ++i) {
        QList<QStandardItem *> items{cell(期间名称(result.期间键.at(i), grouping), false)};
        items << row(result.各期间.at(i));
        model.appendRow(items);
    }
    QList<QStandardItem *> total{cell(u"合计"_s, false)};
    total << row(result.合计);
    model.appendRow(total);
}

QString share(int part, int whole)
{
    // 100.0 keeps the division out of whole numbers: 1 of 8 gives 12.5. With nothing to divide by,
    // -1 stands for "no value".
    return 百分比文字(whole > 0 ? 100.0 * part / whole : -1.0);
}

} // namespace

void 填出生人数表(QStandardItemModel &model, const 统计结果 &result, 分组 grouping)
{
    reset(model, {u"期间"_s, u"出生"_s, u"男"_s, u"女"_s, u"性别"_s + 未填或无法识别, u"性别比（女=100）"_s,
                  u"作废（不计入）"_s});
    periodRows(model, result, grouping, [](const 期间数字 &p) {
        // Voided records have their own column and are not part of 出生.
        return QList<QStandardItem *>{
            cell(p.出生), cell(p.男), cell(p.女), cell(p.性别未填), cell(男女比文字(p.男女比())), cell(p.作废)};
    });
}

// The rate counts the births whose mode is known; the share row counts them
// all. Said in the headers, the two figures no longer seem to disagree.
const QString 剖腹产率标题 = u"剖腹产率（不含分娩方式未填）"_s;

void 填分娩方式表(QStandardItemModel &model, const 统计结果 &result, 分组 grouping)
{
    QStringList headers{u"期间"_s};
    headers << 分娩方式值 << 未填或无法识别 << 剖腹产率标题;
    reset(model, headers);
    periodRows(model, result, grouping, [](const 期间数字 &p) {
        QList<QStandardItem *> items;
        for (int count : p.分娩方式)
            items << cell(count);
        items << cell(p.分娩方式未填) << cell(百分比文字(p.剖腹产率()));
        return items;
    });
    // Each mode's share of all births, the unknown ones included, so the row adds up to 100%.
    const 期间数字 &total = result.合计;
    QList<QStandardItem *> shares{cell(u"构成比（占全部出生）"_s, false)};
    for (int count : total.分娩方式)
        shares << cell(share(count, total.出生));
    shares << cell(share(total.分娩方式未填, total.出生)) << cell(QString());
    model.appendRow(shares);
}

void 填比率表(QStandardItemModel &model, const 统计结果 &result, 分组 grouping)
{
    reset(model, {u"期间"_s, u"出生"_s, u"剖腹产"_s, 剖腹产率标题, u"早产（<37周）"_s, u"孕周"_s + 未填或无法识别,
                  u"早产率"_s, u"低体重（<2500克）"_s, u"体重"_s + 未填或无法识别, u"低体重率"_s});
    periodRows(model, result, grouping, [](const 期间数字 &p) {
        return QList<QStandardItem *>{cell(p.出生),   cell(p.剖腹产()), cell(百分比文字(p.剖腹产率())),
                                      cell(p.早产),   cell(p.孕周未填), cell(百分比文字(p.早产率())),
                                      cell(p.低体重), cell(p.体重未填), cell(百分比文字(p.低体重率()))};
    });
}

void 填体重分布表(QStandardItemModel &model, const 统计结果 &result)
{
    reset(model, {u"体重（克）"_s, u"出生"_s, u"构成比"_s});
    const int births = result.合计.出生;
    // Runs up to and including 体重分组数, since the array has one extra bin for the heaviest weights.
    // Empty bins get a row as well, unlike in the chart, where they are cut off at the ends.
    for (int bin = 0; bin <= 体重分组数; ++bin) {
        const int count = result.体重分布[size_t(bin)];
        model.appendRow({cell(体重分组名称(bin), false), cell(count), cell(share(count, births))});
    }
    // Every counted birth is either in one bin or here, so these rows add up to the sum row below.
    model.appendRow(
        {cell(未填或无法识别, false), cell(result.合计.体重未填), cell(share(result.合计.体重未填, births))});
    // A share of the whole in itself: 100%, or the text for no value when there are no births.
    model.appendRow({cell(u"合计"_s, false), cell(births), cell(share(births, births))});
}

void 填多胎畸形表(QStandardItemModel &model, const 统计结果 &result, 分组 grouping)
{
    QStringList headers{u"期间"_s};
    // The titles from 胞胎值 must keep the order of the counters in p.胞胎, which are written by index
    // below.
    headers << 胞胎值 << u"胞胎"_s + 未填或无法识别 << u"双胎及以上"_s << u"畸形（有）"_s << u"畸形"_s + 未填或无法识别;
    reset(model, headers);
    periodRows(model, result, grouping, [](const 期间数字 &p) {
        QList<QStandardItem *> items;
        for (int count : p.胞胎)
            items << cell(count);
        items << cell(p.胞胎未填) << cell(p.多胎及以上()) << cell(p.畸形) << cell(p.畸形未填);
        return items;
    });
}

} // namespace statistics
