/*
 * Sets up a register on a database server, either with first-run contents or from a data folder,
 * and turns the outcome into one message and an exit code. Both jobs share one connecting step
 * that has already complained when it returns null, so they simply return. The import takes the
 * instance lock and moves waiting audit entries before it connects, while the first-run set-up
 * takes no lock.
 */
#include "app/server_setup.h"

#include "audit/core/trail_drain.h"
#include "server/pg_connection.h"
#include "server/server_address.h"
#include "server/server_import.h"
#include "server/server_schema.h"
#include "store/app_settings.h"
#include "store/data_files.h"
#include "store/instance_lock.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace app {

namespace {

constexpr int failed = 1;

// A connection to an address that may be used, or null with the reason told.
std::unique_ptr<server::PgConnection> connect(const QString &address,
                                              const std::function<void(const QString &)> &complain)
{
    // A refused address ends here with its own reason, before any connection is tried.
    if (const QString why = server::checkAddress(address); !why.isEmpty()) {
        complain(why);
        return nullptr;
    }
    QString error;
    std::unique_ptr<server::PgConnection> connection = server::PgConnection::open(address, &error);
    if (!connection)
        complain(error);
    return connection;
}

// Said after a set-up: which role the workstations' accounts must be in.
QString clerksLine(const QString &clerksRole)
{
    // Only the message uses this fallback: the set-up and the import are handed clerksRole as
    // given, even when it is empty.
    const QString role = clerksRole.isEmpty() ? QString::fromLatin1(server::schema::defaultClerksRole) : clerksRole;
    return u"工作站使用的数据库账号须属于角色“%1”（可读写记录，操作日志和证件台账只能追加）。"_s.arg(role);
}

} // namespace

int initServer(const QString &address, const QString &root, const std::function<void(const QString &)> &say,
               const std::function<void(const QString &)> &complain, const QString &clerksRole)
{
    const std::unique_ptr<server::PgConnection> connection = connect(address, complain);
    if (!connection)
        return failed;
    QString error;
    if (!server::schema::initialise(*connection, store::AppSettings::load(root).初始密码, &error, clerksRole)) {
        complain(error);
        return failed;
    }
    say(u"已在服务器“%1”上建立登记册和首次使用的内容。"_s.arg(connection->address()) + clerksLine(clerksRole));
    return 0;
}

int importToServer(const QString &address, const QString &root, const std::function<void(const QString &)> &say,
                   const std::function<void(const QString &)> &complain, const QString &clerksRole)
{
    // Not while a copy of the program is writing the files.
    store::InstanceLock lock(root);
    // The lock is a local object, so it is held until this function returns, through the whole
    // import.
    if (!lock.tryLock()) {
        complain(lock.message());
        return failed;
    }
    // What the last changes left waiting joins the trail before it moves.
    QString error;
    // A failure here returns before a connection is opened, so the server has not been touched.
    if (!audit::移入日志(store::dataFile(root, u".audit.kx"_s), &error)) {
        complain(error);
        return failed;
    }
    const std::unique_ptr<server::PgConnection> connection = connect(address, complain);
    if (!connection)
        return failed;
    QStringList report;
    if (!server::importDataFolder(*connection, store::dataDir(root), &report, &error, clerksRole)) {
        complain(error);
        return failed;
    }
    // The two-argument arg fills both places in one pass, so a percent sign in the address is not
    // taken for a placeholder.
    say(u"已把数据文件导入服务器“%1”：\n%2\n"_s.arg(connection->address(), report.join(u'\n')) +
        clerksLine(clerksRole));
    return 0;
}

} // namespace app
