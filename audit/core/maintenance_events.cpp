#include "audit/core/maintenance_events.h"

#include "audit/core/audit_log.h"
#include "session/session.h"
#include "store/data_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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

} // namespace

void 已备份(const session::Session &session, const QString &archive)
{
    记下(session, 事件::数据备份,
         {项(u"备份文件"_s, 文件名(archive)), 项(u"备份文件大小"_s, QString::number(QFileInfo(archive).size())),
          项(u"数据大小"_s, QString::number(数据大小(store::dataDir(session.root))))});
}

恢复记录::恢复记录(const session::Session &session, const QString &archive)
    : m_session(session), m_archive(archive), m_before(session.登记.登记记录数())
{
}

void 恢复记录::完成(bool succeeded) const
{
    if (!succeeded)
        return;
    记下(m_session, 事件::数据恢复,
         {项(u"备份文件"_s, 文件名(m_archive)),
          改(u"记录数"_s, QString::number(m_before), QString::number(m_session.登记.登记记录数()))});
}

void 已合并(const session::Session &session, const QString &archive, int added)
{
    记下(session, 事件::数据合并, {项(u"备份文件"_s, 文件名(archive)), 项(u"合并记录数"_s, QString::number(added))});
}

} // namespace audit
