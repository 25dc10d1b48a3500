/*
 * Checks the chain of an audit trail and reduces the result to one message and an exit code. The
 * address decides whether the server's trail or the data folder's is read; both branches fill the
 * same result and place name, so the verdict is worded once at the end. A trail that cannot be
 * checked returns 1 just as an altered one does, and only the text tells them apart.
 */
#include "app/trail_check.h"

#include "server/pg_connection.h"
#include "server/server_address.h"
#include "server/server_audit.h"
#include "server/server_schema.h"
#include "store/aliases.h"
#include "store/app_settings.h"
#include "store/audit_file.h"
#include "store/data_files.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace app {

namespace {

// Works on its own copy, so a reason of several lines fits the one-line report: "a\nb" becomes "a
// b".
QString oneLine(QString text)
{
    return text.replace(u'\n', u' ');
}

} // namespace

int checkTrail(const QString &root, const QString &serverAddress, const std::function<void(const QString &)> &say,
               const std::function<void(const QString &)> &complain)
{
    // An address given by the caller wins over the settings file; when both are empty the data
    // folder is checked.
    const QString address =
        serverAddress.isEmpty() ? server::configuredAddress({}, store::AppSettings::filePath(root)) : serverAddress;
    store::audit::ChainCheck check;
    QString where;
    if (!address.isEmpty()) {
        QString error;
        const std::unique_ptr<server::PgConnection> connection = server::PgConnection::open(address, &error);
        if (!connection) {
            complain(u"操作日志无法校验：%1"_s.arg(oneLine(error)));
            return 1;
        }
        where = u"服务器“%1”上的"_s.arg(connection->address());
        bool initialised = false;
        if (!server::schema::isInitialised(*connection, &initialised, &error) || !initialised) {
            // The fixed sentence appears only when the query gave no error and found no register.
            complain(u"%1操作日志无法校验：%2"_s.arg(
                where, initialised || !error.isEmpty() ? oneLine(error) : u"服务器上还没有登记册。"_s));
            return 1;
        }
        check = server::trail::verifyChain(*connection);
    } else {
        const QString trail = store::dataFile(root, store::audit::trailFileName);
        // Both files must be absent to stop here; a register without its trail still goes on to
        // the chain check.
        if (!QFileInfo::exists(store::dataFile(root, store::别名::文件名(store::别名::sj))) &&
            !QFileInfo::exists(trail)) {
            complain(u"操作日志无法校验：“%1”中没有登记册，也没有操作日志。"_s.arg(
                QDir::toNativeSeparators(store::dataDir(root))));
            return 1;
        }
        where = u"“%1”中的"_s.arg(QDir::toNativeSeparators(store::dataDir(root)));
        check = store::audit::verifyChain(trail);
    }
    if (check.intact) {
        const QString waiting = check.waiting > 0 ? u"另有%1条待记入日志，也都相符。"_s.arg(check.waiting) : QString();
        say(u"%1操作日志完整：共%2条，每条都与校验值相符。%3"_s.arg(where).arg(check.entries).arg(waiting));
        return 0;
    }
    // A positive firstBad is the entry from which trust ends, so 5 reports entry 5 onwards;
    // otherwise the check itself could not be made.
    if (check.firstBad > 0)
        complain(u"%1操作日志被改动过：%2第%3条起的记录不可信。"_s.arg(where, oneLine(check.why)).arg(check.firstBad));
    else
        complain(u"%1操作日志无法校验：%2"_s.arg(where, oneLine(check.why)));
    return 1;
}

} // namespace app
