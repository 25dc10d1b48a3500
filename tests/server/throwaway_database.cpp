/*
 * Creates a uniquely named database on the test cluster and drops it on destruction. The
 * constructor and destructor work through short-lived connections to the cluster's own URI, while
 * connect and initialise use the new database's URI.
 */
#include "throwaway_database.h"

#include "server/server_schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// Numbers the databases of one process; the process id separates processes. The second one of
// process 4321 is xiuhe_t_4321_1.
QAtomicInt created;

// The cluster's URI with another database at its end.
QString withDatabase(const QString &uri, const QString &name)
{
    return uri.left(uri.lastIndexOf(u'/') + 1) + name;
}

} // namespace

ThrowawayDatabase::ThrowawayDatabase() : m_clusterUri(qEnvironmentVariable("XIUHE_TEST_SERVER_URI"))
{
    if (m_clusterUri.isEmpty()) {
        m_error = u"XIUHE_TEST_SERVER_URI is not set: run through tests/server/pg_cluster.sh (ctest does)"_s;
        return;
    }
    // Only digits join the program's own prefix: the name needs no quoting.
    m_name = u"xiuhe_t_%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(created.fetchAndAddRelaxed(1));
    std::unique_ptr<server::PgConnection> admin = server::PgConnection::open(m_clusterUri, &m_error);
    if (!admin)
        return;
    const server::PgResult made = admin->exec("CREATE DATABASE " + m_name.toUtf8());
    if (!made.ok()) {
        m_error = made.errorMessage();
        return;
    }
    // Set only once the database exists, so the destructor drops nothing that was not created.
    m_uri = withDatabase(m_clusterUri, m_name);
}

ThrowawayDatabase::~ThrowawayDatabase()
{
    if (m_uri.isEmpty())
        return;
    QString error;
    // Goes through the cluster's URI because PostgreSQL cannot drop the database a session is
    // connected to. FORCE ends sessions still open on it.
    if (std::unique_ptr<server::PgConnection> admin = server::PgConnection::open(m_clusterUri, &error))
        admin->exec("DROP DATABASE IF EXISTS " + m_name.toUtf8() + " WITH (FORCE)");
}

std::unique_ptr<server::PgConnection> ThrowawayDatabase::connect()
{
    return server::PgConnection::open(m_uri, &m_error);
}

bool ThrowawayDatabase::initialise()
{
    std::unique_ptr<server::PgConnection> connection = connect();
    return connection && server::schema::initialise(*connection, u"kite"_s, &m_error);
}
