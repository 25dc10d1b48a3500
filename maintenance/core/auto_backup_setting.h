#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include "store/auto_backup_settings.h"

#include <QString>

namespace session {
class Session;
}

namespace maintenance {

// The automatic-backup setting in force: the workstation's settings file, or
// for a register on a server the server's, which every workstation shares
// (the defaults, nothing due, while the server cannot be read).
store::自动备份设置 自动备份设置之(session::Session &session);
// Saves it where it is kept; empty when saved, else why not, for the clerk.
QString 保存自动备份设置(session::Session &session, const store::自动备份设置 &settings);

} // namespace maintenance

#endif // Q_MOC_RUN
