/*
 * Collects file paths by recursion; each level appends to the same list and calls respond once on
 * entry.
 */
#include "maintenance/core/file_walk.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace maintenance {

void 列出文件(const QString &folder, 文件清单 &list, const 保持响应 &respond)
{
    if (respond)
        respond();
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    const QFileInfo info(folder);
    // QDir lists an unreadable folder as empty; a backup must not lose it quietly.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        // Only the first such folder is kept and the walk goes on with its siblings, so a caller
        // must look at this field before taking the list as complete.
        if (list.不能读取的文件夹.isEmpty())
            list.不能读取的文件夹 = folder;
        return;
    }
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoSymLinks, QDir::Name))
        list.文件路径.append(prefix + name);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        if (!name.startsWith(u'.'))
            列出文件(prefix + name, list, respond);
    }
}

} // namespace maintenance
