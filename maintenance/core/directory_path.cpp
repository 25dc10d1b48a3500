/*
 * Makes folders and files that belong to their owner alone and answers what is at a path without
 * following a link. Folders go through one helper that pairs mkdir() with chmod(), so the mode
 * does not depend on the umask. Failures come back as false, with no message; the caller words it.
 */
#include "maintenance/core/directory_path.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace maintenance {

namespace {

constexpr mode_t privateFolderMode = S_IRWXU;
constexpr mode_t privateFileMode = S_IRUSR | S_IWUSR;

// mkdir() subtracts the umask; chmod() afterwards does not.
bool makeFolder(const QByteArray &path)
{
    // When mkdir() fails, chmod() is not run: a folder already there keeps its mode, and errno is
    // still mkdir()'s for the EEXIST check.
    return ::mkdir(path.constData(), privateFolderMode) == 0 && ::chmod(path.constData(), privateFolderMode) == 0;
}

} // namespace

bool 创建目录路径(const QString &folder)
{
    if (folder.isEmpty())
        return true; // the current directory
    if (QFileInfo(folder).isDir())
        return true;
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QStringList missing;
    for (QString path = clean; !QFileInfo(path).isDir();) {
        // Prepending puts the outermost folder first, as mkdir() needs: for /a/b/c with only /a
        // there, the list becomes /a/b, /a/b/c.
        missing.prepend(path);
        const QString parent = QFileInfo(path).path();
        // The root is its own parent; without this stop the loop would not end.
        if (parent == path)
            return false;
        path = parent;
    }
    for (const QString &path : std::as_const(missing)) {
        // Someone else may have made it meanwhile; what counts is that it is there.
        if (!makeFolder(QFile::encodeName(path)) && !(errno == EEXIST && QFileInfo(path).isDir()))
            return false;
    }
    return QFileInfo(folder).isDir();
}

bool makePrivateFolder(const QString &folder)
{
    return makeFolder(QFile::encodeName(folder));
}

bool isPlainFolder(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool existsAtAll(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool makePrivate(QFileDevice &file)
{
    return file.handle() >= 0 && ::fchmod(file.handle(), privateFileMode) == 0;
}

bool makePrivate(const QString &path)
{
    return ::chmod(QFile::encodeName(path).constData(), privateFileMode) == 0;
}

} // namespace maintenance
