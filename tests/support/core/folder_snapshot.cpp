/*
 * Turns a folder tree into a map that a test can compare before and after an action, and reads and
 * writes whole files for such tests.
 */
#include "support/core/folder_snapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace testing_support {

QMap<QString, QByteArray> snapshotFolder(const QString &folder)
{
    QMap<QString, QByteArray> result;
    const QDir root(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        const QString relative = root.relativeFilePath(info.filePath());
        // A link to a folder takes the file branch, so its key has no slash; the iterator does not
        // descend into it either.
        if (info.isDir() && !info.isSymLink())
            result.insert(relative + u'/', {});
        else
            result.insert(relative, readFile(info.filePath()));
    }
    return result;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // A short write counts as a failure too, hence the comparison with the full size.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty bytes as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testing_support
