/*
 * Wraps a libpq connection: opening it, running parameterised statements, streaming rows and
 * wording failures for the clerk. exec waits for the whole result, and run adds an error text to
 * it; startRows and nextRow hand over one row at a time and must be read to the end before the
 * next statement. PgTransaction brackets statements on such a connection and undoes them on
 * destruction unless commit was called.
 */
#include "server/pg_connection.h"

#include "server/server_address.h"

#include <libpq-fe.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace server {

namespace {

// libpq's own words, without the trailing newline it adds.
QString libpqMessage(const pg_conn *conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

// The clerk's reason for the common failures; the server's words otherwise.
QString reasonOf(const QByteArray &sqlState, const QString &message, bool broken)
{
    // Tested first, so a lost link is reported as such whatever SQLSTATE the result carries.
    if (broken)
        return u"与服务器的连接已断开。%1"_s.arg(message);
    // Serialization failure and deadlock: the server has given up this transaction, and the same
    // work can succeed when repeated.
    if (sqlState == "40001" || sqlState == "40P01")
        return u"与其他工作站的操作冲突，请重试。"_s;
    if (sqlState.startsWith("42501"))
        return u"数据库账号没有这项操作的权限。"_s;
    if (sqlState == "53100")
        return u"服务器磁盘已满。"_s;
    return u"数据库错误：%1"_s.arg(message);
}

} // namespace

QString connectFailureText(const QString &address, const QString &said, bool needsPassword)
{
    const auto has = [&said](const char *words) {
        return said.contains(QLatin1StringView(words), Qt::CaseInsensitive);
    };
    QString reason;
    // The order matters: "password authentication failed" also contains "authentication failed",
    // which further down means a pg_hba.conf refusal. The words are English, so a message in
    // another language can fall through to the last reason unless needsPassword is set.
    if (needsPassword || has("password authentication failed") || has("no password supplied"))
        reason = u"数据库账号或密码不对。请核对地址中的账号，以及 ~/.pgpass 中为这台服务器、这个数据库和账号记下的密码"
                 u"（文件的权限须为 0600）。"_s;
    else if (has("role") && has("does not exist"))
        reason = u"服务器上没有地址中的这个数据库账号。请核对账号的名字，或请管理员建立它。"_s;
    else if (has("database") && has("does not exist"))
        reason = u"服务器上没有地址中的这个数据库。请核对数据库的名字，或请管理员建立它（createdb），"
                 u"再用 --init-server 建立登记册。"_s;
    else if (has("pg_hba.conf") || has("authentication failed"))
        reason = u"服务器不接受这台工作站以这个账号、这种方式连接。请管理员核对服务器的 pg_hba.conf。"_s;
    else if (has("certificate") || has("SSL"))
        reason = u"无法核实服务器的证书（安全连接）。请确认 ~/.postgresql/root.crt 是服务器所用的证书，"
                 u"地址中的主机名与证书上的相同。"_s;
    else if (has("too many") || has("the database system is starting up") ||
             has("the database system is shutting down"))
        reason = u"服务器暂时不接受连接（正在启动、关闭或连接已满）。请稍后再试。"_s;
    else
        reason = u"连不上服务器。请确认服务器已开启、网络通畅，地址中的主机名和端口无误。"_s;
    return said.isEmpty() ? u"无法连接服务器“%1”：%2"_s.arg(address, reason)
                          : u"无法连接服务器“%1”：%2\n（服务器的原话：%3）"_s.arg(address, reason, said.simplified());
}

PgConnection::PgConnection(pg_conn *conn) : m_conn(conn)
{
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

std::unique_ptr<PgConnection> PgConnection::open(const QString &uri, QString *error)
{
    if (const QString problem = checkAddress(uri); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return nullptr;
    }
    const QByteArray dbname = uri.toUtf8();
    // Later keywords override what the URI says: the program talks UTF-8 and
    // reads dates in ISO form whatever the server's defaults.
    const char *keywords[] = {"dbname", "client_encoding", "application_name", "connect_timeout", nullptr};
    const char *values[] = {dbname.constData(), "UTF8", "xiuhe-birthcert", "10", nullptr};
    // The final 1 makes libpq expand the URI given as dbname instead of taking it for a plain
    // database name.
    pg_conn *conn = PQconnectdbParams(keywords, values, 1);
    // Owned from here on, so the early returns below close it; libpq wants PQfinish even for a
    // connection that failed to open.
    std::unique_ptr<PgConnection> connection(new PgConnection(conn));
    connection->m_address = displayAddress(uri);
    connection->m_uri = uri;
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
        if (error)
            *error =
                conn ? connectFailureText(connection->m_address, libpqMessage(conn), PQconnectionNeedsPassword(conn))
                     : u"无法连接服务器“%1”：内存不足。"_s.arg(connection->m_address);
        return nullptr;
    }
    // libpq prints notices to stderr by default; the empty processor drops them.
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    const PgResult set = connection->exec("SET datestyle TO ISO, YMD");
    if (!set.ok()) {
        if (error)
            *error = connection->failure(u"连接服务器"_s, set);
        return nullptr;
    }
    return connection;
}

bool PgConnection::isBroken() const
{
    return PQstatus(m_conn) != CONNECTION_OK;
}

namespace {

// Pointers into the caller's parameters, not copies: valid only while that list lives unchanged.
struct Bound
{
    std::vector<const char *> values;
    std::vector<int> lengths;
};

Bound bind(const QList<PgParam> &params)
{
    Bound bound;
    for (const PgParam &param : params) {
        // A parameter without a value becomes SQL NULL, while an empty one stays an empty string.
        bound.values.push_back(param ? param->constData() : nullptr);
        bound.lengths.push_back(param ? int(param->size()) : 0);
    }
    return bound;
}

} // namespace

bool PgConnection::inTransaction() const
{
    const PGTransactionStatusType status = PQtransactionStatus(m_conn);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR;
}

PgResult PgConnection::exec(const QByteArray &sql, const QList<PgParam> &params)
{
    const Bound bound = bind(params);
    return PgResult(PQexecParams(m_conn, sql.constData(), int(params.size()), nullptr, bound.values.data(),
                                 bound.lengths.data(), nullptr, 0));
}

bool PgConnection::run(const QByteArray &sql, const QList<PgParam> &params, const QString &action, QString *error)
{
    const PgResult result = exec(sql, params);
    if (result.ok())
        return true;
    if (error)
        *error = failure(action, result);
    return false;
}

// True means only that the statement was handed to libpq; errors from running it arrive with the
// results.
bool PgConnection::send(const QByteArray &sql, const QList<PgParam> &params)
{
    const Bound bound = bind(params);
    return PQsendQueryParams(m_conn, sql.constData(), int(params.size()), nullptr, bound.values.data(),
                             bound.lengths.data(), nullptr, 0) == 1;
}

bool PgConnection::startRows(const QByteArray &sql, const QList<PgParam> &params)
{
    if (!send(sql, params))
        return false;
    // Takes effect only between sending and the first PQgetResult, hence right here.
    PQsetSingleRowMode(m_conn);
    return true;
}

// A query with two rows gives three results: two single rows, then a closing one without rows
// whose status tells success from failure.
PgResult PgConnection::nextRow()
{
    PgResult result(PQgetResult(m_conn));
    if (result.isSingleRow())
        return result;
    // The end (or a failure): drain what follows so the connection is free again.
    while (pg_result *rest = PQgetResult(m_conn))
        PQclear(rest);
    return result;
}

QString PgConnection::failure(const QString &action, const PgResult &result) const
{
    // Without a result the connection's last message is used, so call this before another
    // statement replaces it.
    const QString message = result.isNull() ? libpqMessage(m_conn) : result.errorMessage();
    return u"%1失败（服务器“%2”）：%3"_s.arg(action, m_address, reasonOf(result.sqlState(), message, isBroken()));
}

QString PgConnection::failure(const QString &action) const
{
    return failure(action, PgResult());
}

int PgConnection::backendPid() const
{
    return PQbackendPID(m_conn);
}

int PgConnection::socket() const
{
    return PQsocket(m_conn);
}

PgTransaction::PgTransaction(PgConnection &connection) : m_connection(connection)
{
    // Inside an open transaction a savepoint is used, so this level can be undone without losing
    // the outer work.
    if (m_connection.inTransaction())
        m_savepoint = m_connection.uniqueName("xiuhe_savepoint_");
    // If this fails, as SAVEPOINT does in an already failed transaction, commit returns false and
    // the destructor does nothing.
    m_active = m_connection.exec(m_savepoint.isEmpty() ? QByteArray("BEGIN") : "SAVEPOINT " + m_savepoint).ok();
}

PgTransaction::~PgTransaction()
{
    if (!m_active || m_connection.isBroken())
        return;
    if (m_savepoint.isEmpty()) {
        m_connection.exec("ROLLBACK");
    } else {
        // Rolling back to a savepoint leaves it defined; the release then removes it.
        m_connection.exec("ROLLBACK TO SAVEPOINT " + m_savepoint);
        m_connection.exec("RELEASE SAVEPOINT " + m_savepoint);
    }
}

bool PgTransaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    // Releasing only merges the work into the outer transaction, whose own commit decides whether
    // it lasts.
    if (!m_savepoint.isEmpty())
        return m_connection.exec("RELEASE SAVEPOINT " + m_savepoint).ok();
    // COMMIT of a transaction a statement has failed in answers ROLLBACK.
    const PgResult result = m_connection.exec("COMMIT");
    return result.ok() && result.commandTag() == "COMMIT";
}

} // namespace server
