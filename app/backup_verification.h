#pragma once

#include "maintenance/core/readable_archive.h"

#include <QString>

#include <functional>

namespace app {

// --verify-backup: restores the archive into a private scratch folder, as a
// restore would, with every check a restore runs (each file decoded, each
// record file's schema and values read as data, written afresh and opened),
// and says in one line whether it would restore and with how many records.
// Nothing outside the scratch folder is touched. 0 when it would, else 1.
int verifyBackup(const QString &archive, const maintenance::口令来源 &ask,
                 const std::function<void(const QString &)> &say, const std::function<void(const QString &)> &complain);

} // namespace app
