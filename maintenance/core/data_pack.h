#pragma once

#include "maintenance/core/work_feedback.h"

#include <QString>

namespace maintenance {

// Packs every file below the source folder into a new archive at the given
// path; "" on success, else the failure text for the clerk. Paths inside
// begin with the source folder's own name (data\sj.kx). The archive is built
// under a temporary name and only takes its name once complete, so a failed
// pack leaves an earlier archive of that name as it was.
QString 数据打包(const QString &sourceFolder, const QString &archivePath, const 保持响应 &respond = {});

} // namespace maintenance
