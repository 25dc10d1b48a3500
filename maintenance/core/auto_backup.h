#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace maintenance {

struct 自动备份结果
{
    bool 成功 = false;
    QString 备份文件;   // the archive made, on success
    QStringList 已删除; // older automatic backups beyond the number kept
    QString 原因;       // why it failed, or what rotation could not remove
};

// One automatic backup of the data folder into `folder`, read back as every
// backup is, then the oldest automatic backups beyond `keep` removed. The
// folder is never made: a missing one is a stick not plugged in, and a
// backup into the empty mount point would be lost with the next plug.
// Touches files only, so it may run on any thread; the caller keeps the
// record files closed meanwhile.
自动备份结果 执行自动备份(const QString &root, const QString &folder, int keep, const QDateTime &moment);
// The same for a register on the server at uri: read from it on a
// connection of this call's own (so it may run on any thread), in one
// snapshot, into a scratch folder beside root's data, and backed up from
// there. The workstation's own files are not touched.
自动备份结果 执行服务器自动备份(const QString &uri, const QString &root, const QString &folder, int keep,
                                const QDateTime &moment);

} // namespace maintenance
