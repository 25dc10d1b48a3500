#pragma once

#include "store/backup_history.h"

#include <QString>

namespace maintenance {

// The line 关于 and the status bar's tooltip show: when the last good
// backup was made, or that there is none.
QString 最近备份文字(const store::备份记录 &history);

} // namespace maintenance
