#pragma once

#include <QString>
#include <QStringList>

namespace server {

// "host:port/database" of a connection URI or key=value string, without
// user or password: what messages may show. A string libpq cannot read gives
// a placeholder rather than echoing it (it might hold a password).
QString displayAddress(const QString &uri);

// Why this address must not be used, empty when it may: a password written
// into it would sit in the clear in the settings file or the process list;
// libpq's password file (~/.pgpass, or PGPASSFILE) holds it instead.
QString checkAddress(const QString &uri);

// The server the program should use: `--server URI` on the command line, or
// else the `server` key of the settings file; empty for the record files.
QString configuredAddress(const QStringList &arguments, const QString &settingsFile);

} // namespace server
