#pragma once

#include <QString>

#include <functional>

namespace app {

// --init-server: the program's tables and first-run records (the users with
// the settings file's first password) on an empty database.
// --import-to-server: the record files of root's data folder onto an empty
// database, in one transaction, counts checked.
// Both run without a window, as the role that is to own the tables, and
// grant the workstations' role (clerksRole, or the one they make) what the
// program needs; the outcome goes to say on success and to complain
// otherwise; 0 when the server was set up.
int initServer(const QString &address, const QString &root, const std::function<void(const QString &)> &say,
               const std::function<void(const QString &)> &complain, const QString &clerksRole = {});
int importToServer(const QString &address, const QString &root, const std::function<void(const QString &)> &say,
                   const std::function<void(const QString &)> &complain, const QString &clerksRole = {});

} // namespace app
