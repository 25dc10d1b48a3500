/*
 * Makes temporary folders directly below root that live exactly as long as the returned
 * QTemporaryDir. The variant with a data folder builds on the plain one, so both get the same
 * checks and permissions.
 */
#include "maintenance/core/private_scratch.h"

#include "maintenance/core/directory_path.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace maintenance {

std::unique_ptr<QTemporaryDir> 私有临时文件夹(const QString &root, QString *why)
{
    // A merge's scratch pattern: start-up removes what a crash left of either.
    auto scratch = std::make_unique<QTemporaryDir>(QDir(QDir(root).absolutePath()).filePath(u".merge-XXXXXX"_s));
    // The link test has to come before setPermissions(), which follows a link and would change the
    // rights of its target.
    if (!scratch->isValid() || !isPlainFolder(scratch->path()) ||
        !QFile::setPermissions(scratch->path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        *why = u"不能在“%1”中建立临时文件夹：%2"_s.arg(QDir::toNativeSeparators(root), scratch->errorString());
        return nullptr;
    }
    return scratch;
}

std::unique_ptr<QTemporaryDir> 私有临时数据文件夹(const QString &root, QString *data, QString *why)
{
    std::unique_ptr<QTemporaryDir> scratch = 私有临时文件夹(root, why);
    if (!scratch)
        return nullptr;
    *data = QDir(scratch->path()).filePath(u"data"_s);
    if (!QDir().mkdir(*data)) {
        *why = u"不能建立临时文件夹“%1”。"_s.arg(QDir::toNativeSeparators(*data));
        // Returning here destroys scratch and so removes the folder just made; *data still holds
        // the path, so callers must test the pointer first.
        return nullptr;
    }
    return scratch;
}

} // namespace maintenance
