#pragma once

#include "maintenance/core/work_feedback.h"

#include <QString>
#include <QStringList>

namespace maintenance {

struct 解包选项
{
    // Hears how far the decoding has come.
    保持响应 respond;
    // Push every written file and folder to the disk before returning, for
    // callers that build on the result after a power cut.
    bool 写入磁盘 = false;
    // Only these entries ("data/sj.kx", "/"-separated) are decoded, when
    // given; the others are only checked in the index. Missing ones are no
    // failure.
    QStringList 只取;
};

// Unpacks an archive below the target folder, recreating the stored paths
// there; "" on success, else the failure text for the clerk. All or nothing:
// the whole archive is checked and every file decoded beside its place before
// the first existing file is replaced, and a failure leaves the target as it
// was. An entry that would land outside the target fails the whole unpack
// with the text for an unreadable archive. An archive of more entries than a
// data folder ever holds, or that would unpack to more than a data folder's
// bound or the free space, is refused before anything is written.
QString 数据解包(const QString &archivePath, const QString &targetFolder, const 解包选项 &options = {});

} // namespace maintenance
