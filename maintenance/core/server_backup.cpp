/*
 * Carries a server's registers to and from an archive by way of a scratch data folder below root.
 * A backup exports into that folder and packs it like any data folder; a restore unpacks and
 * checks there before the server is asked to replace anything. The scratch folder goes when each
 * function returns, on failure too.
 */
#include "maintenance/core/server_backup.h"

#include "maintenance/core/data_backup.h"
#include "maintenance/core/private_scratch.h"
#include "server/server_link.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace maintenance {

QString 服务器数据打包(server::ServerLink &link, const QString &root, const QString &archivePath,
                       const platform::口令 *passphrase, const 保持响应 &respond, qint64 *dataBytes,
                       QStringList *carried)
{
    QString why;
    QString data;
    const std::unique_ptr<QTemporaryDir> scratch = 私有临时数据文件夹(root, &data, &why);
    if (!scratch)
        return why;
    if (!link.exportRegisters(data, &why, carried))
        return why;
    if (dataBytes) {
        *dataBytes = 0;
        // Adds up the exported files before packing, so the figure is their size on disk and not
        // the archive's.
        QDirIterator files(data, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (files.hasNext())
            *dataBytes += files.nextFileInfo().size();
    }
    respond.进度(0.5);
    // The export counts as the first half of the progress and packing gets the rest. scratch must
    // live until this call returns, as data lies inside it.
    return 数据备份(root, data, archivePath, passphrase, respond.部分(0.5, 1));
}

恢复结果 服务器数据恢复(server::ServerLink &link, const QString &root, const QString &archivePath,
                        const 保持响应 &respond, const 口令来源 &ask)
{
    QString why;
    const std::unique_ptr<QTemporaryDir> scratch = 私有临时文件夹(root, &why);
    if (!scratch)
        return {false, why, {}, false};
    if (why = 解开并检查备份(archivePath, scratch->path(), respond.部分(0, 0.6), ask); !why.isEmpty())
        return {false, why, {}, false};
    // Reached only with a checked set; the earlier returns leave the server's registers as they
    // were.
    if (!link.replaceRegisters(QDir(scratch->path()).filePath(u"data"_s), &why))
        return {false, why, {}, false};
    respond.进度(1);
    return {true, {}, {}, false};
}

} // namespace maintenance
