#pragma once

#include "server/pg_connection.h"

#include <QString>
#include <QStringList>

namespace server {

// Moves a ward's register onto a server: the standing record files of a data
// folder (register, template, settings, users) copied onto an empty
// database, with the program's tables, in one transaction; then each table
// must hold as many records as its file did, or nothing stays on the server.
// The folder's audit trail (.audit.kx), when there is one, goes along entry
// for entry, numbers and hashes as they are, so its chain goes on there; the
// caller moves what waits in the files' outboxes into it first. A trail
// whose check fails (store::audit::verifyChain) is refused, and nothing is
// imported.
// report gets one line per file ("sj.kx：123条记录"); false with error (naming
// the file or the server, never a password) otherwise.
// The workstations' role is granted as server::schema::initialise grants it.
bool importDataFolder(PgConnection &connection, const QString &dataFolder, QStringList *report, QString *error,
                      const QString &clerksRole = {});

// A restore onto the server: each standing record file the folder holds
// (already checked, as a restore checks an archive's files) replaces its
// table's records in one transaction, counts checked; the trail stays.
// Other workstations see the old set or the new one, never a mix.
bool replaceFromDataFolder(PgConnection &connection, const QString &dataFolder, QStringList *report, QString *error);

} // namespace server
