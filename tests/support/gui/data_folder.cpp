#include "data_folder.h"

#include "server/pg_connection.h"
#include "server/server_schema.h"
#include "server/throwaway_database.h"
#include "session/session.h"
#include "store/data_files.h"
#include "support/core/server_roots.h"

#include <QDateTime>
#include <QDir>

using namespace Qt::StringLiterals;

namespace testing_support {

namespace {

// The databases made for sessions that run on the server, dropped when the
// test program ends (a session may open its register more than once).
std::vector<std::unique_ptr<ThrowawayDatabase>> &serverDatabases()
{
    static std::vector<std::unique_ptr<ThrowawayDatabase>> databases;
    return databases;
}

// A database of the session's own with the first-run records a data folder
// would get, on the session's clock and first password.
QString openOnOwnDatabase(session::Session &context)
{
    if (context.服务器)
        return {};
    auto &database = serverDatabases().emplace_back(std::make_unique<ThrowawayDatabase>());
    const std::unique_ptr<server::PgConnection> connection = database->connect();
    if (!connection)
        return database->error();
    QString error;
    if (!server::schema::initialise(*connection, context.settings.初始密码, &error))
        return error;
    noteServerFor(context.root, database->uri());
    return openOnServer(context, database->uri());
}

} // namespace

QString openDataFolder(session::Session &context)
{
    if (registersOnServer())
        return openOnOwnDatabase(context);
    const auto opened = store::openDataFiles(context.engine, context.root, context.platform.clock.now().date(),
                                             context.settings.初始密码);
    if (opened.ok)
        return {};
    return opened.message.isEmpty() ? u"data files did not open"_s : opened.message;
}

QString openOnServer(session::Session &context, const QString &uri)
{
    // Query results and report work files stay in the data folder, which
    // the program's single-copy lock makes at start.
    QDir().mkpath(store::dataDir(context.root));
    QString error;
    context.使用服务器(server::ServerLink::open(uri, context.engine, &error));
    return context.服务器 ? QString() : error;
}

QString FixtureStore::open(session::Session &context, const QString &serverUri)
{
    return serverUri.isEmpty() ? openDataFolder(context) : openOnServer(context, serverUri);
}

} // namespace testing_support
