#include "ledger/core/reconciliation.h"

#include "ledger/core/form_serial.h"
#include "ledger/core/ledger_file.h"
#include "store/sqlite_statement.h"

#include <sqlite3.h>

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

对账结果 对账(const LedgerFile &ledger, const QDate &from, const QDate &to)
{
    对账结果 result;
    result.起 = from;
    result.止 = to;
    const QString start = from.toString(Qt::ISODate) + u" 00:00:00"_s;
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
        atEnd.push_back({&batch, batch.起号 - 1});
    }
    const auto batchOf = [&](const QString &prefix, int width, qint64 number) -> 批次范围 * {
        for (批次范围 &range : atEnd)
            if (range.batch->位数 == width && number >= range.batch->起号 && number <= range.batch->止号 &&
                range.batch->前缀 == prefix)
                return &range;
        return nullptr;
    };

    // Every use up to the end, a form's uses together and in time order:
    // one pass gives the flows, the forms still on hand and the runs skipped.
    store::SqliteStatement uses(
        ledger.database().handle(),
        u"SELECT serial, prefix, width, number, issued_at AS at, 0 AS spoil FROM issues WHERE issued_at < ?1 "
        u"UNION ALL SELECT serial, prefix, width, number, spoiled_at, 1 FROM spoiled WHERE spoiled_at < ?1 "
        u"ORDER BY prefix, width, number, serial, at"_s);
    uses.bindText(1, end);
    struct 一次
    {
        QString 时间;
        bool 作废;
    };
    QString serial;
    QByteArray serialUtf8;
    QString prefix;
    int width = 0;
    qint64 number = 0;
    std::vector<一次> events;
    const auto settle = [&] {
        if (events.empty())
            return;
        const bool inPeriod = std::any_of(events.begin(), events.end(), [&](const 一次 &e) { return e.时间 >= start; });
        const QString first = events.front().时间;
        批次范围 *range = batchOf(prefix, width, number);
        bool issuedBefore = false;
        bool spoiledBlank = false;
        for (const 一次 &e : events) {
            const bool here = e.时间 >= start;
            if (!e.作废) {
                if (here)
                    ++result.本期签发;
                if (spoiledBlank && inPeriod)
                    result.问题.append({问题类别::重复使用, serial, u"已登记为废证后又签发"_s});
                issuedBefore = true;
            } else if (!issuedBefore) {
                // A form spoiled after it was issued was already counted as issued.
                if (here)
                    ++result.本期作废;
                spoiledBlank = true;
            }
        }
        if (range) {
            if (range->batch->日期 < from && first < start)
                --result.期初结存;
            --result.期末结存;
            if (number > range->已用至 + 1)
                result.问题.append({问题类别::断号, 号段(*range->batch, range->已用至 + 1, number - 1),
                                    u"%1张跳过未用，仍算在库"_s.arg(number - range->已用至 - 1)});
            range->已用至 = number;
        } else if (inPeriod) {
            result.问题.append(
                {问题类别::库外证件, serial,
                 events.back().作废 ? u"作废的证件不在已入库的号段内"_s : u"签发的证件不在已入库的号段内"_s});
        }
        events.clear();
    };
    int rc = SQLITE_ROW;
    while ((rc = uses.step()) == SQLITE_ROW) {
        const QByteArrayView text = uses.columnUtf8(0);
        if (events.empty() || text != QByteArrayView(serialUtf8)) {
            settle();
            serialUtf8 = text.toByteArray();
            serial = QString::fromUtf8(serialUtf8);
            prefix = uses.columnText(1);
            width = int(uses.columnInt64(2));
            number = uses.columnInt64(3);
        }
        events.push_back({uses.columnText(4), uses.columnInt64(5) != 0});
    }
    settle();
    if (rc != SQLITE_DONE)
        result.错误 = u"空白证件台账不能读取：%1"_s.arg(ledger.database().errorMessage());
    return result;
}

} // namespace ledger
