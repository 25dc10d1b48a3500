/*
 * Turns a blank-form ledger change into an audit entry wrapped in 写入随改动, ready to be handed to the
 * ledger's write. Optional facts become details only when they are present.
 */
#include "audit/core/ledger_events.h"

using namespace Qt::StringLiterals;

namespace audit {

写入随改动 入库条目(const session::经手 &who, const ledger::入库批次 &batch)
{
    QList<store::AuditDetail> details{
        项(u"入库日期"_s, batch.日期.toString(u"yyyy-MM-dd"_s)), 项(u"来源"_s, batch.来源),
        项(u"号段"_s, batch.起始编号() + u'–' + batch.终止编号()), 项(u"张数"_s, QString::number(batch.张数))};
    // Zero means the batch corrects no other; a value of 3 is logged as 第3批.
    if (batch.更正 != 0)
        details.append(项(u"更正"_s, u"第%1批"_s.arg(batch.更正)));
    if (!batch.说明.isEmpty())
        details.append(项(u"说明"_s, batch.说明));
    // The braces build the companion from who and the entry. No certificate is given, since a
    // batch covers a range of numbers.
    return {who, 条目(who, 事件::证件入库, details)};
}

写入随改动 签发条目(const session::经手 &who, const ledger::签发记录 &issue, const QString &babyName)
{
    QList<store::AuditDetail> details{项(u"方式"_s, issue.方式)};
    if (!issue.原因.isEmpty())
        details.append(项(u"原因"_s, issue.原因));
    return {who, 条目(who, 事件::证件签发, details, issue.编号, babyName)};
}

写入随改动 废证条目(const session::经手 &who, const ledger::废证记录 &spoiled)
{
    QList<store::AuditDetail> details{项(u"原因"_s, spoiled.原因)};
    if (!spoiled.说明.isEmpty())
        details.append(项(u"说明"_s, spoiled.说明));
    return {who, 条目(who, 事件::废证登记, details, spoiled.编号)};
}

} // namespace audit
