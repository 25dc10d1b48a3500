/*
 * Builds audit entries and their details and sends them to the trail by one of two ways. An entry
 * tied to a record file's change travels in 写入随改动, whose write deposits it through the change's
 * own database handle and then schedules a drain. Any other entry goes through 记下, which appends
 * at once, to the server if there is one and otherwise to the local trail file. The detail helpers
 * turn field lists and values into the text both ways carry.
 */
#include "audit/core/audit_log.h"

#include "audit/core/trail_drain.h"

#include "platform/core/clock.h"
#include "server/server_link.h"
#include "session/session.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/date_text.h"
#include "store/field_value.h"

#include <QDateTime>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace audit {

// The viewer fills its event box from this list, so an event added to the header but not here
// could be logged but not picked as a filter.
QStringList 事件::全部()
{
    return {新增记录,     修改记录, 作废,     取消作废, 删除记录, 打印出生证, 打印报表, 导出报表,
            登录成功,     登录失败, 找回密码, 添加用户, 修改用户, 删除用户,   修改模板, 修改打印设置,
            修改报表设置, 数据备份, 数据恢复, 数据合并, 证件入库, 证件签发,   废证登记};
}

QString 日志文件(const session::Session &session)
{
    return session.dataFile(store::audit::trailFileName);
}

// Time, operator and workstation are taken at the call, so the entry should be built when the
// event happens. The sequence number is not set here.
store::AuditEntry 条目(const session::经手 &who, const QString &event, const QList<store::AuditDetail> &details,
                       const QString &certificate, const QString &babyName)
{
    store::AuditEntry entry;
    entry.time = who.时钟->now();
    entry.operatorName = who.操作员;
    entry.workstation = QSysInfo::machineHostName();
    entry.event = event;
    entry.certificate = certificate;
    entry.babyName = babyName;
    entry.details = details;
    return entry;
}

写入随改动::写入随改动(const session::经手 &who, store::AuditEntry entry) : 写入随改动(who.日志, std::move(entry))
{
}

写入随改动::写入随改动(QString trailPath, store::AuditEntry entry)
    : m_path(std::move(trailPath)), m_entry(std::move(entry))
{
}

bool 写入随改动::prepare(store::SqliteDatabase &, QString *) const
{
    // Nothing to attach: the entry stays in the record file until a drain.
    return true;
}

bool 写入随改动::write(store::SqliteDatabase &db, QString *error) const
{
    // A failed deposit returns false with the reason, for the caller to give up its change too; no
    // drain is scheduled then.
    if (!store::audit::deposit(db, m_entry, error))
        return false;
    稍后移入(m_path);
    return true;
}

// Works on its own copy of the entry, which both ways of writing take by pointer. The reason is
// kept locally so that a failure is logged even when the caller passes no error.
bool 记下(const session::经手 &who, store::AuditEntry entry, QString *error)
{
    QString why;
    // On a server the trail is the server's, shared by every workstation.
    const bool written =
        who.服务器 ? who.服务器->appendAudit(&entry, &why) : store::audit::append(who.日志, &entry, &why);
    if (!written) {
        qWarning("操作日志未能写入：%s", qUtf8Printable(why));
        if (error)
            *error = why;
    }
    return written;
}

bool 记下(const session::经手 &who, const QString &event, const QList<store::AuditDetail> &details,
          const QString &certificate, const QString &babyName, QString *error)
{
    return 记下(who, 条目(who, event, details, certificate, babyName), error);
}

// The false marks that there was no former value, which keeps this apart from a change whose
// former value was empty.
store::AuditDetail 项(const QString &item, const QString &value)
{
    return {item, {}, value, false};
}

store::AuditDetail 改(const QString &item, const QString &before, const QString &after)
{
    return {item, before, after, true};
}

QList<store::AuditDetail> 全部字段(const store::FieldList &fields, const QVariantList &values, bool asRemoved)
{
    QList<store::AuditDetail> details;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Fields beyond the end of values are still listed, with empty text: three fields and two
        // values give three details.
        const QString text = i < values.size() ? store::values::shown(values.at(i)) : QString();
        details.append(asRemoved ? 改(fields.at(i).name, text, {}) : 项(fields.at(i).name, text));
    }
    return details;
}

// Reads the new values by position and the stored ones by field name, so after must follow the
// order of fields; fields past its end are left out.
QList<store::AuditDetail> 改动(const store::FieldList &fields, const store::RecordRow &before,
                               const QVariantList &after)
{
    QList<store::AuditDetail> details;
    for (qsizetype i = 0; i < fields.size() && i < after.size(); ++i) {
        if (!after.at(i).isValid())
            continue;
        const QString old = store::values::shown(before.value(fields.at(i).name));
        const QString now = store::values::shown(after.at(i));
        // The comparison is between display texts, so two values that show alike make no detail
        // even if their types differ.
        if (old != now)
            details.append(改(fields.at(i).name, old, now));
    }
    return details;
}

} // namespace audit
