#pragma once

#include "platform/core/passphrase.h"

#include <QString>

#include <optional>

namespace app {

// Where a console run finds the passphrase of an encrypted archive: never
// on the command line (other accounts can read it in the process list).
inline constexpr char 口令环境变量[] = "XIUHE_BACKUP_PASSPHRASE";

// The variable's value when it is set; else asked on the terminal, not
// echoed. nullopt without either.
std::optional<platform::口令> 终端口令(const QString &archive);

} // namespace app
