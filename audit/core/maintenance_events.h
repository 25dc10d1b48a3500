#pragma once

#include <QString>

namespace session {
class Session;
} // namespace session

// The entries of backup, restore and merge. They replace or grow whole
// files, so each entry follows the work once it succeeded; the trail's own
// file is no part of the data they carry (see 日志文件).
namespace audit {

void 已备份(const session::Session &session, const QString &archive);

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

} // namespace audit
