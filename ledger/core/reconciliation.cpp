/*
 * Works out a period's opening stock, receipts, issues, spoiled forms and closing stock, and lists
 * the irregularities found. Batches first set the stock as if nothing had been used; a single pass
 * over the uses then takes each used form off once. The pass keeps only the current form's events,
 * so it depends on 逐次用证 giving a form's uses together, in time order, and numbers in rising order.
 */
#include "ledger/core/reconciliation.h"

#include "ledger/core/form_serial.h"
#include "ledger/core/ledger_store.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

struct 批次范围
{
    const 入库批次 *batch = nullptr;
    qint64 已用至 = 0; // the highest number used so far; first_no - 1 before any
};

QString 号段(const 入库批次 &batch, qint64 first, qint64 last)
{
    const QString a = 证件编号{batch.前缀, batch.位数, first}.文字();
    return first == last ? a : a + u'–' + 证件编号{batch.前缀, batch.位数, last}.文字();
}

} // namespace

对账结果 对账(const LedgerStore &ledger, const QDate &from, const QDate &to)
{
    对账结果 result;
    result.起 = from;
    result.止 = to;
    const QString start = from.toString(Qt::ISODate) + u" 00:00:00"_s;
    // The bound is exclusive: for a period ending on the 31st it is midnight on the 1st, so the
    // whole last day counts.
    const QString end = to.addDays(1).toString(Qt::ISODate) + u" 00:00:00"_s;

    const QList<入库批次> all = ledger.批次();
    std::vector<批次范围> atEnd;
    for (const 入库批次 &batch : all) {
        if (batch.已被更正 || batch.日期 > to)
            continue;
        if (batch.日期 < from)
            result.期初结存 += batch.张数;
        else
            result.本期入库 += batch.张数;
        result.期末结存 += batch.张数;
        // The pointer refers into all, which must stay unchanged while atEnd is in use. Starting
        // one below the first number means a first use at 起号 leaves no gap.
        atEnd.push_back({&batch, batch.起号 - 1});
    }
    std::vector<QByteArray> prefixes;
    for (const 批次范围 &range : atEnd)
        prefixes.push_back(range.batch->前缀.toUtf8());
    // prefixes runs parallel to atEnd, so neither may be reordered or extended from here on. The
    // first batch that fits wins.
    const auto batchOf = [&](const QByteArray &prefix, int width, qint64 number) -> 批次范围 * {
        for (size_t i = 0; i < atEnd.size(); ++i) {
            const 入库批次 &b = *atEnd[i].batch;
            if (b.位数 == width && number >= b.起号 && number <= b.止号 && prefixes[i] == prefix)
                return &atEnd[i];
        }
        return nullptr;
    };

    // Every use up to the end, a form's uses together and in time order:
    // one pass gives the flows, the forms still on hand and the runs skipped.
    const QByteArray startUtf8 = start.toUtf8();
    struct 一次
    {
        bool 本期;
        bool 作废;
    };
    QByteArray prefixUtf8;
    int width = 0;
    qint64 number = 0;
    std::vector<一次> events;
    // The serial in words only for a form named: most forms are not.
    const auto serialText = [&] {
        const QString prefix = QString::fromUtf8(prefixUtf8);
        return width == 0 ? prefix : 证件编号{prefix, width, number}.文字();
    };
    const auto settle = [&] {
        if (events.empty())
            return;
        const bool inPeriod = std::any_of(events.begin(), events.end(), [](const 一次 &e) { return e.本期; });
        const bool firstBefore = !events.front().本期;
        批次范围 *range = batchOf(prefixUtf8, width, number);
        bool issuedBefore = false;
        bool spoiledBlank = false;
        for (const 一次 &e : events) {
            const bool here = e.本期;
            if (!e.作废) {
                if (here)
                    ++result.本期签发;
                if (spoiledBlank && inPeriod)
                    result.问题.append({问题类别::重复使用, serialText(), u"已登记为废证后又签发"_s});
                issuedBefore = true;
            } else if (!issuedBefore) {
                // A form spoiled after it was issued was already counted as issued.
                if (here)
                    ++result.本期作废;
                spoiledBlank = true;
            }
        }
        // With forms 1 to 100 received before the period, form 5 issued before it lowers both
        // stocks to 99; form 6 issued within it lowers only the closing stock, to 98.
        if (range) {
            if (range->batch->日期 < from && firstBefore)
                --result.期初结存;
            --result.期末结存;
            // If 5 was the highest used and 9 comes next, 6 to 8 are reported as 3 skipped.
            // Numbers above the last used one are no gap, and gaps from before the period are
            // reported too.
            if (number > range->已用至 + 1)
                result.问题.append({问题类别::断号, 号段(*range->batch, range->已用至 + 1, number - 1),
                                    u"%1张跳过未用，仍算在库"_s.arg(number - range->已用至 - 1)});
            range->已用至 = number;
        } else if (inPeriod) {
            result.问题.append(
                {问题类别::库外证件, serialText(),
                 events.back().作废 ? u"作废的证件不在已入库的号段内"_s : u"签发的证件不在已入库的号段内"_s});
        }
        events.clear();
    };
    const QString why = ledger.逐次用证(end, [&](const 用证 &use) {
        if (events.empty() || use.号码 != number || use.位数 != width || use.前缀 != QByteArrayView(prefixUtf8)) {
            // Must come before the key changes, since settle reads the finished form's prefix,
            // width and number. The prefix is copied because the view ends with this use.
            settle();
            if (use.前缀 != QByteArrayView(prefixUtf8))
                prefixUtf8 = use.前缀.toByteArray();
            width = use.位数;
            number = use.号码;
        }
        events.push_back({use.时间 >= QByteArrayView(startUtf8), use.作废});
    });
    // No further use follows the last form to trigger its settling.
    settle();
    // The figures then cover only the uses visited before the failure.
    if (!why.isEmpty())
        result.错误 = why;
    return result;
}

} // namespace ledger
