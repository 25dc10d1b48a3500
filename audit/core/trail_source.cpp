/*
 * Gives the viewer one interface over two stores and picks between them by whether the session has
 * a server. Reading goes through a 日志来源 that owns its open reader or connection. The chain check
 * is instead a function that carries just a path or address and opens what it needs when it runs.
 */
#include "audit/core/trail_source.h"

#include "audit/core/audit_log.h"
#include "server/pg_connection.h"
#include "server/server_audit.h"
#include "session/session.h"

namespace audit {

namespace {

class 文件来源 final : public 日志来源
{
public:
    // Not part of the interface: 日志文件来源 calls it while it still holds the concrete type, so a
    // source is handed out only once its file is open.
    bool open(const QString &path, QString *error) { return m_reader.open(path, error); }
    QList<store::AuditEntry> page(const store::audit::Filter &filter, qint64 before, int limit,
                                  QString *error) const override
    {
        return m_reader.page(filter, before, limit, error);
    }
    std::optional<store::AuditEntry> entry(qint64 seq) const override { return m_reader.entry(seq); }

private:
    store::audit::Reader m_reader;
};

class 服务器来源 final : public 日志来源
{
public:
    explicit 服务器来源(std::unique_ptr<server::PgConnection> connection) : m_connection(std::move(connection)) {}
    QList<store::AuditEntry> page(const store::audit::Filter &filter, qint64 before, int limit,
                                  QString *error) const override
    {
        return server::trail::page(*m_connection, filter, before, limit, error);
    }
    std::optional<store::AuditEntry> entry(qint64 seq) const override
    {
        return server::trail::entry(*m_connection, seq);
    }

private:
    // Never null, because 打开日志来源 builds the source only after the connection has opened. It closes
    // together with the source.
    std::unique_ptr<server::PgConnection> m_connection;
};

} // namespace

std::unique_ptr<日志来源> 日志文件来源(const QString &path, QString *error)
{
    auto source = std::make_unique<文件来源>();
    if (!source->open(path, error))
        return nullptr;
    return source;
}

std::unique_ptr<日志来源> 打开日志来源(const session::Session &session, QString *error)
{
    if (!session.服务器)
        return 日志文件来源(日志文件(session), error);
    std::unique_ptr<server::PgConnection> connection = server::PgConnection::open(session.服务器->uri(), error);
    if (!connection)
        return nullptr;
    return std::make_unique<服务器来源>(std::move(connection));
}

// The path or address is copied into the function now, on the caller's thread, so the check does
// not touch the session when it runs later on another one.
日志校验 校验日志链(const session::Session &session)
{
    if (!session.服务器) {
        return [path = 日志文件(session)](const std::function<bool(qint64)> &progress) {
            return store::audit::verifyChain(path, progress);
        };
    }
    return [uri = session.服务器->uri()](const std::function<bool(qint64)> &progress) {
        QString error;
        const std::unique_ptr<server::PgConnection> connection = server::PgConnection::open(uri, &error);
        // The function has no error parameter, so a failed connection is reported as a chain that
        // is not intact, with the reason in why. Callers must read why before taking it for a
        // broken chain.
        if (!connection) {
            store::audit::ChainCheck check;
            check.intact = false;
            check.why = error;
            return check;
        }
        return server::trail::verifyChain(*connection, progress);
    };
}

} // namespace audit
