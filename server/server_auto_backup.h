#pragma once

#include "server/pg_connection.h"
#include "store/auto_backup_settings.h"

#include <QString>

// Automatic backups of a register on the server: one setting for every
// workstation, kept on the server, and one backup per period whoever logs
// in or leaves first. Two small tables of their own, made the first time
// they are needed: the settings row (the settings table, settings_record,
// stands field for field for the workstation's id.kx and takes no columns
// of another kind) and a claim per period (its text the primary key, so
// two workstations claiming at once cannot both have it).
namespace server::auto_backup {

// The two tables, for a set-up that makes them with the others (so the
// workstations' role, which makes no table, finds them and is granted them).
QList<QByteArray> createStatements();
inline constexpr const char *tableNames = "xiuhe_auto_backup, xiuhe_auto_backup_claims";

// The setting as an administrator last saved it; the defaults when none was.
bool 读取设置(PgConnection &connection, store::自动备份设置 *settings, QString *error);
bool 保存设置(PgConnection &connection, const store::自动备份设置 &settings, QString *error);

// Claims the period for this workstation: *mine is true when it is the
// first to claim it (and so backs up), false when another did.
bool 认领(PgConnection &connection, const QString &period, const QString &workstation, bool *mine, QString *error);
// After a backup that failed: the period is free again for the next
// workstation to try.
bool 放弃(PgConnection &connection, const QString &period, QString *error);

} // namespace server::auto_backup
