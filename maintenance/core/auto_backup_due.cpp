/*
 * Answers from the settings, the history and the time passed in whether a backup or a message is
 * due. Nothing here reads the clock or changes the history, so the same arguments give the same
 * answer until the caller records what was done.
 */
#include "maintenance/core/auto_backup_due.h"

namespace maintenance {

bool 该自动备份(const store::自动备份设置 &settings, const store::备份记录 &history, 自动备份时机 moment,
                const QDateTime &now)
{
    if (settings.文件夹.isEmpty())
        return false;
    switch (settings.节奏) {
    case store::自动备份节奏::每次退出时:
        return moment == 自动备份时机::退出时;
    case store::自动备份节奏::每天首次登录时:
        // Dates are compared, not hours: after a success at 23:50, a login at 00:10 is due again.
        return moment == 自动备份时机::登录后 &&
               (!history.最近自动成功.isValid() || history.最近自动成功.date() < now.date());
    case store::自动备份节奏::不自动:
        break;
    }
    return false;
}

QString 自动备份期间(const store::自动备份设置 &settings, const QDateTime &now)
{
    if (settings.节奏 == store::自动备份节奏::每次退出时)
        return QStringLiteral("退出 ") + now.toString(QStringLiteral("yyyy-MM-dd HH"));
    return QStringLiteral("登录 ") + now.date().toString(Qt::ISODate);
}

bool 该告知失败(const store::备份记录 &history, const QDate &today)
{
    return history.失败告知日 != today;
}

bool 该提醒未备份(const store::备份记录 &history, const QDateTime &now)
{
    // With neither date known there is no reminder. daysTo counts calendar days, so a success on
    // the 1st at 23:00 is overdue from the 8th at 00:00.
    const QDateTime since = history.最近成功.isValid() ? history.最近成功 : history.开始留意;
    return since.isValid() && since.daysTo(now) >= 未备份提醒天数 && history.未备份提醒日 != now.date();
}

} // namespace maintenance
