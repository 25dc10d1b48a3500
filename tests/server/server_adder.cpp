// One workstation adding records to the server's register as fast as it can:
//   server_adder URI COUNT CLERK
// Each add is its own transaction, as a clerk's are. Exit 0 when all were added.
#include "server/server_register.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDate>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    if (arguments.size() != 4) {
        err << "usage: server_adder URI COUNT CLERK\n";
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
    QVariantList values = store::schema::示范记录(QDate(2024, 5, 1));
    for (int i = 0; i < count; ++i) {
        values[1] = u"%1-%2"_s.arg(arguments.at(3)).arg(i);
        if (!records->add(values, &error, nullptr)) {
            err << error << '\n';
            return 1;
        }
    }
    return 0;
}
