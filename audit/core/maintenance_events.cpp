/*
 * Logs backups, restores and merges after the work is done. With a session the entries go through
 * 记下; a restore at startup has none, so its entry is filled in by hand and appended straight to
 * the trail file under the root. A restore within a session needs two steps, since the register's
 * old size can't be read once the data is replaced.
 */
#include "audit/core/maintenance_events.h"

#include "audit/core/audit_log.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/data_files.h"
#include "store/record_engine.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace audit {

namespace {

QString 文件名(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// What a backup reads: the plain files below data, as the archive walk takes them.
qint64 数据大小(const QString &folder)
{
    qint64 bytes = 0;
    QDirIterator files(folder, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext())
        bytes += files.nextFileInfo().size();
    return bytes;
}

// Uses the effective user, under whose rights the files are accessed. An id without an account
// entry is logged as its number.
QString 系统账户()
{
    const passwd *account = getpwuid(geteuid());
    return account ? QString::fromLocal8Bit(account->pw_name) : QString::number(geteuid());
}

QString 登记记录数(const QString &root)
{
    store::RecordEngine engine;
    // Opens the register with an engine of its own, as there is no session yet. Failure is logged
    // in words, because a 0 would read as an empty register.
    if (!engine.open(store::dataFile(root, store::别名::文件名(store::别名::sj))))
        return u"无法读取"_s;
    return QString::number(engine.file(store::别名::sj).recordCount());
}

} // namespace

void 已备份(const session::Session &session, const QString &archive, qint64 dataBytes)
{
    // Zero counts as a given size; only a negative one starts the walk through the data folder.
    // The archive's size is read here, so the archive must be complete by now.
    记下(session.经手方(), 事件::数据备份,
         {项(u"备份文件"_s, 文件名(archive)), 项(u"备份文件大小"_s, QString::number(QFileInfo(archive).size())),
          项(u"数据大小"_s, QString::number(dataBytes >= 0 ? dataBytes : 数据大小(store::dataDir(session.root))))});
}

恢复记录::恢复记录(const session::Session &session, const QString &archive)
    : m_session(session), m_archive(archive), m_before(session.登记.登记记录数())
{
}

void 恢复记录::完成(bool succeeded) const
{
    // A failed restore leaves no entry.
    if (!succeeded)
        return;
    记下(m_session.经手方(), 事件::数据恢复,
         {项(u"备份文件"_s, 文件名(m_archive)),
          改(u"记录数"_s, QString::number(m_before), QString::number(m_session.登记.登记记录数()))});
}

void 已合并(const session::Session &session, const QString &archive, int added)
{
    记下(session.经手方(), 事件::数据合并,
         {项(u"备份文件"_s, 文件名(archive)), 项(u"合并记录数"_s, QString::number(added))});
}

void 已在启动时恢复(const QString &root, const QDateTime &now, const QString &way, const QString &archive)
{
    store::AuditEntry entry;
    entry.time = now;
    entry.operatorName = u"（未登录）"_s;
    entry.workstation = QSysInfo::machineHostName();
    entry.event = 事件::数据恢复;
    entry.details = {项(u"方式"_s, way), 项(u"系统账户"_s, 系统账户())};
    if (!archive.isEmpty())
        entry.details.append(项(u"备份文件"_s, 文件名(archive)));
    entry.details.append(项(u"恢复后记录数"_s, 登记记录数(root)));
    QString why;
    // The name must stay the one 日志文件 uses, or this entry would land in a file the viewer does not
    // read. A failure is only logged, so startup goes on.
    if (!store::audit::append(store::dataFile(root, u".audit.kx"_s), &entry, &why))
        qWarning("操作日志未能写入：%s", qUtf8Printable(why));
}

} // namespace audit
