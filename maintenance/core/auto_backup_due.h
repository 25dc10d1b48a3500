#pragma once

#include "store/auto_backup_settings.h"
#include "store/backup_history.h"

#include <QDateTime>

namespace maintenance {

enum class 自动备份时机 { 登录后, 退出时 };

// Whether the rhythm asks for a backup at this moment: at every exit, or at
// the first login of a day without a good automatic backup (a failed one
// is tried again at the next login).
bool 该自动备份(const store::自动备份设置 &settings, const store::备份记录 &history, 自动备份时机 moment,
                const QDateTime &now);

// On a server every workstation shares one rhythm, and the first to reach
// it backs up: the period it claims (the day of a first login, the hour of
// an exit), the same text on every workstation.
QString 自动备份期间(const store::自动备份设置 &settings, const QDateTime &now);

// A failure is told once a day; the next ones that day are only kept.
bool 该告知失败(const store::备份记录 &history, const QDate &today);

inline constexpr int 未备份提醒天数 = 7;
// No good backup for seven days (counted from the program's first look
// when there never was one), and not yet said today.
bool 该提醒未备份(const store::备份记录 &history, const QDateTime &now);

} // namespace maintenance
