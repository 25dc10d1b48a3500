#pragma once

#include "maintenance/core/work_feedback.h"
#include "platform/core/passphrase.h"

#include <QString>

namespace maintenance {

// Packs the data folder into an archive, encrypted with the passphrase when
// one is given, and reads it back before it counts as made: decrypted,
// every file decoded and every record file opened with the record count of
// the one in data. The archive is written and checked under a name of its
// own beside the target and takes the target's name only once it has passed,
// so a failed backup leaves an older archive of that name byte for byte as
// it was; the text says why. The plain bytes only ever pass through a private scratch
// folder beside data (under root). "" on success, else the text for the clerk.
QString 数据备份(const QString &root, const QString &sourceData, const QString &archivePath,
                 const platform::口令 *passphrase = nullptr, const 保持响应 &respond = {});

} // namespace maintenance
