#pragma once

#include "maintenance/core/data_restore.h"
#include "maintenance/core/work_feedback.h"
#include "platform/core/passphrase.h"

#include <QString>

namespace server {
class ServerLink;
}

namespace maintenance {

// Backup and restore of a register kept on a database server. The archives
// are the data folder's own: the server's registers are written into record
// files first, and a restore reads an archive's files exactly as a restore
// into the data folder does, so an archive moves between the two ways of
// working. The work is done in a private scratch folder beside data, removed
// on every way out (and at the next start, after a crash).

// Empty on success, else the message for the clerk. Encrypted with the
// passphrase when one is given, and read back as every backup is (see
// data_backup.h). *dataBytes (when given) gets the size of the record files
// the server's registers were written into: what the archive holds. A value
// the program would not write (a character GBK lacks, put there by psql) is
// backed up as it is and named in *carried (when given), record and field;
// it never stops the backup of the others.
QString 服务器数据打包(server::ServerLink &link, const QString &root, const QString &archivePath,
                       const platform::口令 *passphrase = nullptr, const 保持响应 &respond = {},
                       qint64 *dataBytes = nullptr, QStringList *carried = nullptr);

// The archive's registers replace the server's in one transaction; a
// register the archive does not hold stays.
恢复结果 服务器数据恢复(server::ServerLink &link, const QString &root, const QString &archivePath,
                        const 保持响应 &respond = {}, const 口令来源 &ask = {});

} // namespace maintenance
