#pragma once

#include "maintenance/core/work_feedback.h"

#include <QString>

namespace maintenance {

struct 解包选项
{
    保持响应 respond;
    // Push every written file and folder to the disk before returning, for
    // callers that build on the result after a power cut.
    bool 写入磁盘 = false;
};

// Unpacks an archive below the target folder, recreating the stored paths
// there; "" on success, else the failure text for the clerk. All or nothing:
// the whole archive is checked and every file decoded beside its place before
// the first existing file is replaced, and a failure leaves the target as it
// was. An entry that would land outside the target fails the whole unpack
// with the text for an unreadable archive.
QString 数据解包(const QString &archivePath, const QString &targetFolder, const 解包选项 &options = {});

} // namespace maintenance
