#pragma once

#include "session/change_trail.h"
#include "store/audit_companion.h"
#include "store/audit_entry.h"
#include "store/field_def.h"
#include "store/record_row.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace session {
class Session;
} // namespace session

// The audit trail as the program writes it: who did what to which
// certificate, when and where. Entries about a record file's change go into
// the change's own transaction, into the file's outbox (写入随改动), and reach
// the trail with the next drain (trail_drain.h); the others are written
// alone (记下), after the waiting ones. Nothing here ever changes or removes
// an entry.
namespace audit {

// The events, as the trail and the viewer name them.
namespace 事件 {
inline const QString 新增记录 = QStringLiteral("新增记录");
inline const QString 修改记录 = QStringLiteral("修改记录");
inline const QString 作废 = QStringLiteral("作废");
inline const QString 取消作废 = QStringLiteral("取消作废");
inline const QString 删除记录 = QStringLiteral("删除记录");
inline const QString 打印出生证 = QStringLiteral("打印出生证");
inline const QString 打印报表 = QStringLiteral("打印报表");
inline const QString 导出报表 = QStringLiteral("导出报表");
inline const QString 登录成功 = QStringLiteral("登录成功");
inline const QString 登录失败 = QStringLiteral("登录失败");
inline const QString 找回密码 = QStringLiteral("找回密码");
inline const QString 添加用户 = QStringLiteral("添加用户");
inline const QString 修改用户 = QStringLiteral("修改用户");
inline const QString 删除用户 = QStringLiteral("删除用户");
inline const QString 修改模板 = QStringLiteral("修改模板");
inline const QString 修改打印设置 = QStringLiteral("修改打印设置");
inline const QString 修改报表设置 = QStringLiteral("修改报表设置");
inline const QString 数据备份 = QStringLiteral("数据备份");
inline const QString 数据恢复 = QStringLiteral("数据恢复");
inline const QString 数据合并 = QStringLiteral("数据合并");
inline const QString 证件入库 = QStringLiteral("证件入库");
inline const QString 证件签发 = QStringLiteral("证件签发");
inline const QString 废证登记 = QStringLiteral("废证登记");

// Every event, in the order the viewer's filter lists them.
QStringList 全部();
} // namespace 事件

// <root>/data/.audit.kx: hidden, so a backup leaves it out and a restore
// never replaces it.
QString 日志文件(const session::Session &session);

// An entry by that operator, on this workstation, now by that clock.
store::AuditEntry 条目(const session::经手 &who, const QString &event, const QList<store::AuditDetail> &details,
                       const QString &certificate = {}, const QString &babyName = {});

// Passed to a record file's write: the entry goes into the write's own
// transaction, into the file's outbox, so there is never one without the
// other; a drain follows soon after (稍后移入).
class 写入随改动 final : public store::AuditCompanion
{
public:
    写入随改动(const session::经手 &who, store::AuditEntry entry);
    // The trail at that path, for tools that run without a session.
    写入随改动(QString trailPath, store::AuditEntry entry);
    bool prepare(store::SqliteDatabase &db, QString *error) const override;
    bool write(store::SqliteDatabase &db, QString *error) const override;
    store::AuditEntry *auditEntry() const override { return &m_entry; }

private:
    QString m_path;
    mutable store::AuditEntry m_entry;
};

// An event that changes no record file, written on its own, in the same
// transaction as the entries still waiting in the outboxes (which go
// first). False (error says why) when the trail refused it.
bool 记下(const session::经手 &who, const QString &event, const QList<store::AuditDetail> &details,
          const QString &certificate = {}, const QString &babyName = {}, QString *error = nullptr);
bool 记下(const session::经手 &who, store::AuditEntry entry, QString *error = nullptr);

// ---- details
store::AuditDetail 项(const QString &item, const QString &value);
store::AuditDetail 改(const QString &item, const QString &before, const QString &after);
// Every field with its value (a new record), or its old value (a deleted one).
QList<store::AuditDetail> 全部字段(const store::FieldList &fields, const QVariantList &values, bool asRemoved);
// The fields whose value differs: before → after. An invalid value in
// `after` keeps the stored one and is no change.
QList<store::AuditDetail> 改动(const store::FieldList &fields, const store::RecordRow &before,
                               const QVariantList &after);

} // namespace audit
