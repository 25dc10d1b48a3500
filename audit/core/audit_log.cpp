#include "audit/core/audit_log.h"

#include "audit/core/trail_drain.h"

#include "session/session.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/date_text.h"

#include <QDateTime>
#include <QSysInfo>

using namespace Qt::StringLiterals;

namespace audit {

QStringList 事件::全部()
{
    return {新增记录,     修改记录, 作废,     取消作废, 删除记录, 打印出生证, 打印报表, 导出报表,
            登录成功,     登录失败, 找回密码, 添加用户, 修改用户, 删除用户,   修改模板, 修改打印设置,
            修改报表设置, 数据备份, 数据恢复, 数据合并, 证件入库, 证件签发,   废证登记};
}

QString 日志文件(const session::Session &session)
{
    return session.dataFile(u".audit.kx"_s);
}

store::AuditEntry 条目(const session::Session &session, const QString &event, const QList<store::AuditDetail> &details,
                       const QString &certificate, const QString &babyName)
{
    store::AuditEntry entry;
    entry.time = session.platform.clock.now();
    entry.operatorName = session.当前操作员;
    entry.workstation = QSysInfo::machineHostName();
    entry.event = event;
    entry.certificate = certificate;
    entry.babyName = babyName;
    entry.details = details;
    return entry;
}

写入随改动::写入随改动(const session::Session &session, store::AuditEntry entry)
    : 写入随改动(日志文件(session), std::move(entry))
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
    if (!store::audit::deposit(db, m_entry, error))
        return false;
    稍后移入(m_path);
    return true;
}

bool 记下(const session::Session &session, store::AuditEntry entry, QString *error)
{
    QString why;
    // On a server the trail is the server's, shared by every workstation.
    const bool written = session.服务器 ? session.服务器->appendAudit(&entry, &why)
                                        : store::audit::append(日志文件(session), &entry, &why);
    if (!written) {
        qWarning("操作日志未能写入：%s", qUtf8Printable(why));
        if (error)
            *error = why;
    }
    return written;
}

bool 记下(const session::Session &session, const QString &event, const QList<store::AuditDetail> &details,
          const QString &certificate, const QString &babyName, QString *error)
{
    return 记下(session, 条目(session, event, details, certificate, babyName), error);
}

QString 值文字(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        return store::dates::isUnset(time) ? QString() : time.toString(u"yyyy-MM-dd HH:mm"_s);
    }
    case QMetaType::Bool:
        return value.toBool() ? u"是"_s : u"否"_s;
    default:
        return value.toString();
    }
}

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
        const QString text = i < values.size() ? 值文字(values.at(i)) : QString();
        details.append(asRemoved ? 改(fields.at(i).name, text, {}) : 项(fields.at(i).name, text));
    }
    return details;
}

QList<store::AuditDetail> 改动(const store::FieldList &fields, const store::RecordRow &before,
                               const QVariantList &after)
{
    QList<store::AuditDetail> details;
    for (qsizetype i = 0; i < fields.size() && i < after.size(); ++i) {
        if (!after.at(i).isValid())
            continue;
        const QString old = 值文字(before.value(fields.at(i).name));
        const QString now = 值文字(after.at(i));
        if (old != now)
            details.append(改(fields.at(i).name, old, now));
    }
    return details;
}

} // namespace audit
