/*
 * Carries registers between a database server and an archive by way of record files in a temporary
 * folder. A backup exports them there and packs the result; a restore unpacks and checks the
 * archive there, then hands the files to the server. The first step that fails ends the work, and
 * its message goes back to the caller.
 */
#include "maintenance/core/server_backup.h"

#include "maintenance/core/data_pack.h"
#include "maintenance/core/directory_path.h"
#include "session/server_link.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

// A merge's scratch pattern: start-up removes what a crash left of either.
const QString scratchTemplate = u".merge-XXXXXX"_s;

// The whole register passes through it: the owner's alone, never a link.
std::unique_ptr<QTemporaryDir> privateScratch(const QString &root, QString *why)
{
    // An absolute path keeps the folder's removal right even if the working directory changes
    // meanwhile.
    auto scratch = std::make_unique<QTemporaryDir>(QDir(QDir(root).absolutePath()).filePath(scratchTemplate));
    if (!scratch->isValid() || !isPlainFolder(scratch->path()) ||
        !QFile::setPermissions(scratch->path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *why = u"不能在“%1”中建立临时文件夹：%2"_s.arg(QDir::toNativeSeparators(root), scratch->errorString());
        return nullptr;
    }
    return scratch;
}

} // namespace

QString 服务器数据打包(session::ServerLink &link, const QString &root, const QString &archivePath,
                       const 保持响应 &respond)
{
    QString why;
    // Held until the function returns, because its destructor removes the folder with the exported
    // files.
    const std::unique_ptr<QTemporaryDir> scratch = privateScratch(root, &why);
    if (!scratch)
        return why;
    const QString data = QDir(scratch->path()).filePath(u"data"_s);
    if (!QDir().mkdir(data))
        return u"不能建立临时文件夹“%1”。"_s.arg(QDir::toNativeSeparators(data));
    if (!link.exportRegisters(data, &why))
        return why;
    respond.进度(0.5);
    // The export is counted as the first half, so packing that is half done shows as 75 percent.
    return 数据打包(data, archivePath, respond.部分(0.5, 1));
}

恢复结果 服务器数据恢复(session::ServerLink &link, const QString &root, const QString &archivePath,
                        const 保持响应 &respond)
{
    QString why;
    const std::unique_ptr<QTemporaryDir> scratch = privateScratch(root, &why);
    if (!scratch)
        return {false, why, {}, false};
    if (why = 解开并检查备份(archivePath, scratch->path(), respond.部分(0, 0.6)); !why.isEmpty())
        return {false, why, {}, false};
    // The server's registers are replaced only here, after the archive was unpacked and passed its
    // check; an earlier return leaves them as they were.
    if (!link.replaceRegisters(QDir(scratch->path()).filePath(u"data"_s), &why))
        return {false, why, {}, false};
    respond.进度(1);
    return {true, {}, {}, false};
}

} // namespace maintenance
