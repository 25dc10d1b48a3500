#pragma once

#include "server/pg_connection.h"
#include "store/field_def.h"

#include <QDate>
#include <QList>
#include <QString>

// The program's tables on a database server: one per standing record file,
// each row a record with a server-given id (entry order), a version every
// change raises, and who changed it last and when, then the file's fields.
namespace server::schema {

struct Table
{
    QString alias;   // the record file it stands for: sj, mr, id, yh
    QByteArray name; // the table on the server
    store::FieldList fields;
};

const QList<Table> &tables();
const Table *tableFor(const QString &alias);

// The one channel every change is announced on, at commit, as
// "<alias>:<I|U|D>:<id>".
inline constexpr const char *changeChannel = "xiuhe_changes";

// The role the set-up makes for the workstations when none is named.
inline constexpr char defaultClerksRole[] = "xiuhe_clerks";

// Creates the tables, their triggers and the first-run records in one
// transaction, on a database that holds no tables yet; refuses (error says
// why) a database that already has any, ours included. Run by the role
// that is to own the tables; the workstations' role (clerksRole, which must
// exist, or else defaultClerksRole, made when missing) is granted what the
// program does: records read and written, the trail and the ledger only
// read and added to.
bool initialise(PgConnection &connection, const QString &初始密码, QString *error, const QString &clerksRole = {});

// Inside a transaction of the caller's: the tables and their triggers, with
// no records, on a database that holds no tables yet (refused otherwise;
// error says why, naming the action), and the workstations' grants.
bool createTables(PgConnection &connection, const QString &action, QString *error, const QString &clerksRole = {});

// Whether the database holds this program's tables (error set on failure).
bool isInitialised(PgConnection &connection, bool *initialised, QString *error);

} // namespace server::schema
