#include "maintenance/core/directory_path.h"

#include <QDir>
#include <QFileInfo>

namespace maintenance {

bool 创建目录路径(const QString &folder)
{
    if (folder.isEmpty())
        return true; // the current directory
    if (QFileInfo(folder).isDir())
        return true;
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

} // namespace maintenance
