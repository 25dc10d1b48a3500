#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace maintenance {

// The names automatic backups take, 自动备份-20261213-140009.cssj (a second
// one within the same second gets -2, -3 …): rotation removes only files
// of this pattern, never an archive the clerk put in the folder by hand.
QString 自动备份文件名(const QDateTime &moment, int sequence = 1);
bool 是自动备份文件名(const QString &name);

// The automatic backups in the folder, oldest first.
QStringList 自动备份文件(const QString &folder);

// Removes the oldest automatic backups beyond `keep`; returns the names
// removed. A file that will not go is named in *why and the rest stay.
QStringList 删除多余的自动备份(const QString &folder, int keep, QString *why);

} // namespace maintenance
