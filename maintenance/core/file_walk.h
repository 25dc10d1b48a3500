#pragma once

#include "maintenance/core/work_feedback.h"

#include <QString>
#include <QStringList>

namespace maintenance {

// The files a pack takes, in archive order: for each folder its files by
// name, then its sub-folders one after the other, depth first. Folders whose
// name begins with "." are skipped, and so are hidden files (the program's
// lock file among them), links and anything that is not a plain file.
struct 文件清单
{
    QStringList 文件路径;     // folder + "/" + name, as walked
    QString 不能读取的文件夹; // the first folder that could not be listed, empty if none
};

void 列出文件(const QString &folder, 文件清单 &list, const 保持响应 &respond = {});

} // namespace maintenance
