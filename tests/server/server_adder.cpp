// One workstation adding records to the server's register as fast as it can:
//   server_adder URI COUNT CLERK [audited]
// Each add is its own transaction, as a clerk's are; audited, each carries its
// audit entry, and a line "added N" follows every tenth add. Exit 0 when all
// were added.
#include "audit/core/audit_log.h"
#include "server/server_register.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    const bool audited = arguments.size() == 5 && arguments.at(4) == u"audited"_s;
    if (arguments.size() != 4 && !audited) {
        err << "usage: server_adder URI COUNT CLERK [audited]\n";
        return 2;
    }
    const int count = arguments.at(2).toInt();
    QString error;
    std::shared_ptr<server::PgConnection> connection = server::PgConnection::open(arguments.at(1), &error);
    std::unique_ptr<server::ServerRegister> records =
        connection ? server::ServerRegister::open(connection, u"sj"_s, &error) : nullptr;
    if (!records) {
        err << error << '\n';
        return 1;
    }
    records->setClerk(arguments.at(3));
    QVariantList values = store::schema::示范记录();
    QTextStream out(stdout);
    for (int i = 0; i < count; ++i) {
        values[1] = u"%1-%2"_s.arg(arguments.at(3)).arg(i);
        store::AuditEntry entry;
        entry.time = QDateTime::currentDateTime();
        entry.operatorName = arguments.at(3);
        entry.event = u"新增记录"_s;
        entry.certificate = values[1].toString();
        const audit::写入随改动 companion(QString(), entry);
        if (!records->add(values, &error, audited ? &companion : nullptr)) {
            err << error << '\n';
            return 1;
        }
        if (audited && (i + 1) % 10 == 0) {
            out << "added " << (i + 1) << '\n';
            out.flush();
        }
    }
    return 0;
}
