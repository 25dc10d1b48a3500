#pragma once

#include <QDateTime>
#include <QString>

namespace session {
class Session;
} // namespace session

// The entries of backup, restore and merge. They replace or grow whole
// files, so each entry follows the work once it succeeded; the trail's own
// file is no part of the data they carry (see 日志文件).
namespace audit {

// dataBytes: the size of the data the archive holds, when it was not read
// from the data folder (a server's registers); -1 measures the data folder.
void 已备份(const session::Session &session, const QString &archive, qint64 dataBytes = -1);

// Taken before a restore: the register's size then; 完成 writes the entry
// with the size after, once the restore succeeded and the files are open again.
class 恢复记录
{
public:
    恢复记录(const session::Session &session, const QString &archive);
    void 完成(bool succeeded) const;

private:
    const session::Session &m_session;
    QString m_archive;
    int m_before = 0;
};

void 已合并(const session::Session &session, const QString &archive, int added);

// How a restore came about before anyone logged in.
namespace 启动时恢复 {
inline const QString 命令行 = QStringLiteral("启动前用 --restore 恢复");
inline const QString 无法启动时 = QStringLiteral("数据文件无法打开，启动时恢复");
inline const QString 完成中断的恢复 = QStringLiteral("上次被中断的恢复在启动时完成");
} // namespace 启动时恢复

// A restore made before anyone logged in: no clerk is known yet, so the entry
// names the system account the program ran under, and the register's size
// after it (the size before may be unreadable: that is often why).
void 已在启动时恢复(const QString &root, const QDateTime &now, const QString &way, const QString &archive = {});

} // namespace audit
