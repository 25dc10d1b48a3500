/*
 * Builds the audit entry for a certificate added, changed or deleted and returns it paired with
 * who, so the caller can pass both to its write; nothing is written here. Fields and values are
 * parallel lists matched by position.
 */
#include "audit/core/record_events.h"

using namespace Qt::StringLiterals;

namespace audit {

namespace {

const QString 编号字段 = u"出生证编号"_s;
const QString 姓名字段 = u"新生儿姓名"_s;
const QString 作废字段 = u"是否作废"_s;

// A name not among the fields, or past the end of a shorter values list, gives an invalid
// QVariant; 修改条目 then falls back to the record before the change.
QVariant valueOf(const store::FieldList &fields, const QVariantList &values, const QString &name)
{
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i)
        if (fields.at(i).name == name)
            return values.at(i);
    return {};
}

} // namespace

写入随改动 新增条目(const session::经手 &who, const store::FieldList &fields, const QVariantList &values)
{
    return {who, 条目(who, 事件::新增记录, 全部字段(fields, values, false),
                      valueOf(fields, values, 编号字段).toString(), valueOf(fields, values, 姓名字段).toString())};
}

写入随改动 修改条目(const session::经手 &who, const store::FieldList &fields, const store::RecordRow &before,
                    const QVariantList &after)
{
    QString event = 事件::修改记录;
    const QVariant voided = valueOf(fields, after, 作废字段);
    // The event changes only when the flag is supplied and flips: false to true gives 作废, true to
    // false 取消作废, true to true stays 修改记录.
    if (voided.isValid() && voided.toBool() != before.logical(作废字段))
        event = voided.toBool() ? 事件::作废 : 事件::取消作废;
    // The number and name the record bears after the change, so a search by
    // its new number finds the change that gave it.
    const auto now = [&](const QString &field) {
        const QVariant value = valueOf(fields, after, field);
        return value.isValid() ? value.toString() : before.text(field);
    };
    return {who, 条目(who, event, 改动(fields, before, after), now(编号字段), now(姓名字段))};
}

写入随改动 删除条目(const session::经手 &who, const store::FieldList &fields, const store::RecordRow &before)
{
    return {who, 条目(who, 事件::删除记录, 全部字段(fields, before.values(), true), before.text(编号字段),
                      before.text(姓名字段))};
}

} // namespace audit
