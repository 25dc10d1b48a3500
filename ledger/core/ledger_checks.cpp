/*
 * Judges a batch, an issue or a spoil before it is written and returns the first problem found as
 * text for the clerk, or an empty string. Where a row has several problems, the order of the tests
 * decides which one is told. Width comes first in each check.
 */
#include "ledger/core/ledger_checks.h"

#include "store/gbk_text.h"

#include <tuple>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// Widths in GBK bytes, as a record field's: a text too wide is refused, never cut.
constexpr int 来源宽度 = 60;
constexpr int 前缀宽度 = 10;
constexpr int 说明宽度 = 200;
constexpr int 编号宽度 = 30;
constexpr int 操作员宽度 = 20;

} // namespace

QString 批次问题(const 入库批次 &batch)
{
    for (const auto &[item, text, width] :
         {std::tuple{u"来源"_s, batch.来源, 来源宽度}, std::tuple{u"前缀"_s, batch.前缀, 前缀宽度},
          std::tuple{u"说明"_s, batch.说明, 说明宽度}, std::tuple{u"操作员"_s, batch.操作员, 操作员宽度}})
        if (const QString why = store::gbk::checkFits(item, text, width); !why.isEmpty())
            return why;
    if (!batch.日期.isValid())
        return u"请填写入库日期！"_s;
    if (batch.来源.trimmed().isEmpty())
        return u"请填写证件的来源！"_s;
    // A width of 0 ends here too, with the same message as a range that runs backwards.
    if (batch.位数 <= 0 || batch.止号 < batch.起号)
        return u"号段无效：止号不能小于起号！"_s;
    // Both ends count: 101 to 200 is 100 forms, so a count of 99 is refused.
    const qint64 inRange = batch.止号 - batch.起号 + 1;
    if (batch.张数 != inRange)
        return u"张数%1与号段%2–%3的%4张不符，没有入库！"_s.arg(batch.张数)
            .arg(batch.起始编号(), batch.终止编号())
            .arg(inRange);
    return {};
}

QString 签发问题(const 签发记录 &issue)
{
    if (const QString why = store::gbk::checkFits(u"出生证编号"_s, issue.编号, 编号宽度); !why.isEmpty())
        return why;
    if (const QString why = store::gbk::checkFits(u"原因"_s, issue.原因, 说明宽度); !why.isEmpty())
        return why;
    // The printed text has no width limit; it must only be something GBK can hold.
    if (!store::gbk::canEncode(issue.打印内容))
        return u"打印内容含有GBK不能表示的字符“%1”。"_s.arg(store::gbk::firstUnencodable(issue.打印内容));
    return {};
}

QString 废证问题(const 废证记录 &spoiled)
{
    if (const QString why = store::gbk::checkFits(u"出生证编号"_s, spoiled.编号, 编号宽度); !why.isEmpty())
        return why;
    if (const QString why = store::gbk::checkFits(u"说明"_s, spoiled.说明, 说明宽度); !why.isEmpty())
        return why;
    if (spoiled.编号.trimmed().isEmpty())
        return u"请填写作废证件的编号！"_s;
    // The match is exact, so an empty or padded reason is refused.
    if (!废证原因::全部().contains(spoiled.原因))
        return u"请选择作废的原因！"_s;
    if (spoiled.原因 == 废证原因::其他 && spoiled.说明.trimmed().isEmpty())
        return u"原因为“其他”时请写明作废的原因！"_s;
    return {};
}

QString 重复签发文字(const QString &serial)
{
    return u"证件%1已经签发过，同一张证件不能签发两次！"_s.arg(serial.trimmed());
}

QString 重复作废文字(const QString &serial)
{
    return u"证件%1已登记为废证！"_s.arg(serial.trimmed());
}

} // namespace ledger
