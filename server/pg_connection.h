#pragma once

#include "server/pg_result.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct pg_conn;

namespace server {

// A bound value as text in the server's input form; nothing is SQL NULL.
using PgParam = std::optional<QByteArray>;

// One connection to the server, closed with it. Statements take their values
// only as bound parameters; the SQL text is always the program's own.
class PgConnection
{
public:
    // Connects with the URI as given (the password, when one is needed,
    // comes from libpq's password file). Null, with error set in words that
    // name the server but never the password, when it cannot.
    static std::unique_ptr<PgConnection> open(const QString &uri, QString *error);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // "host:port/database" of this connection, for messages.
    QString address() const { return m_address; }
    // The address it was opened with (never with a password: those are refused).
    QString uri() const { return m_uri; }
    bool isBroken() const;
    // Whether a transaction is open (or failed and not yet ended).
    bool inTransaction() const;

    PgResult exec(const QByteArray &sql, const QList<PgParam> &params = {});
    // Runs a statement that returns nothing of interest; on failure error
    // says "<action>失败（服务器“…”）：<reason>".
    bool run(const QByteArray &sql, const QList<PgParam> &params, const QString &action, QString *error);

    // Rows of a statement one at a time, so a long read holds one row in
    // memory: start, then nextRow() until it gives a result that is not a
    // single row (the end: ok() when all went well). Nothing else may run on
    // the connection until the end has been read.
    bool startRows(const QByteArray &sql, const QList<PgParam> &params);
    PgResult nextRow();

    // "<action>失败（服务器“…”）：<reason>" for a failed result.
    QString failure(const QString &action, const PgResult &result) const;
    QString failure(const QString &action) const;

    // A name no other cursor or savepoint of this connection has had.
    QByteArray uniqueName(const QByteArray &prefix) { return prefix + QByteArray::number(++m_names); }

    int socket() const;
    // The server process serving this connection, as announcements name it.
    int backendPid() const;
    pg_conn *handle() const { return m_conn; }

private:
    explicit PgConnection(pg_conn *conn);
    // Sends the statement; false when it could not even be sent.
    bool send(const QByteArray &sql, const QList<PgParam> &params);

    pg_conn *m_conn = nullptr;
    QString m_address;
    QString m_uri;
    int m_names = 0;
};

// Why a connection to address could not be made, for the clerk: the cause
// (account or password, no such account or database, refused by the
// server's rules, its certificate, busy, or out of reach) with what to do,
// told apart by libpq's report `said`, which follows on a line of its own.
QString connectFailureText(const QString &address, const QString &said, bool needsPassword);

// BEGIN now, ROLLBACK when it ends without commit(): every write is whole or
// absent. Inside a transaction already open (a write while a scan's cursor
// is open, say) it is a savepoint of that one, so the outer one goes on.
class PgTransaction
{
public:
    explicit PgTransaction(PgConnection &connection);
    ~PgTransaction();
    PgTransaction(const PgTransaction &) = delete;
    PgTransaction &operator=(const PgTransaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    PgConnection &m_connection;
    QByteArray m_savepoint; // empty: the transaction itself
    bool m_active = false;
};

} // namespace server
