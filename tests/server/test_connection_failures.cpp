/*
 * Checks the text a clerk gets when a connection fails, at three levels. Sample libpq messages go
 * straight through connectFailureText, real connections to the test cluster are made to fail, and
 * a reachable database without a register is opened through ServerLink. The first two share
 * checkShape, which holds the message to one line of Chinese advice and at most one line quoting
 * the server.
 */
#include "server/pg_connection.h"
#include "server/server_link.h"
#include "store/record_engine.h"
#include "throwaway_database.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The cluster's URI with another role and database.
QString withRoleAndDatabase(const QString &uri, const QString &role, const QString &database)
{
    QString changed = uri.left(uri.lastIndexOf(u'/') + 1) + database;
    const qsizetype scheme = changed.indexOf(u"://"_s) + 3;
    return changed.replace(scheme, changed.indexOf(u'@', scheme) - scheme, role);
}

// The clerk's line says what happened in Chinese; libpq's words, if any,
// only on the line after it.
void checkShape(const QString &error, const QString &advice)
{
    // A check that fails in this helper returns from the helper alone. The calling test goes on
    // with its next line, but is still counted as failed.
    const QStringList lines = error.split(u'\n');
    QVERIFY2(lines.first().contains(advice), qPrintable(error));
    // None of libpq's English on the clerk's line.
    QVERIFY2(!lines.first().contains(QRegularExpression(u"FATAL|failed|refused|does not exist|could not|supplied"_s)),
             qPrintable(error));
    // One line is allowed because there may be no words of the server's to quote; a third would
    // mean that a line break in the quoted text got through.
    QVERIFY2(lines.size() <= 2, qPrintable(error));
    if (lines.size() == 2)
        QVERIFY2(lines.at(1).startsWith(u"（服务器的原话："_s), qPrintable(error));
}

} // namespace

// A workstation that cannot reach its register is told why in words that
// fit the cause, and what to do about it.
class TestConnectionFailures : public QObject
{
    Q_OBJECT

private slots:
    void eachCauseHasItsAdvice_data();
    void eachCauseHasItsAdvice();
    void onTheCluster_data();
    void onTheCluster();
    void aDatabaseNotSetUpSaysHowToSetItUp();
};

void TestConnectionFailures::eachCauseHasItsAdvice_data()
{
    QTest::addColumn<QString>("said");
    // The missing password is told apart by this flag as well as by the text. It is true for one
    // row, which still expects the same advice as a wrong password.
    QTest::addColumn<bool>("needsPassword");
    QTest::addColumn<QString>("advice");
    const QString password = u"数据库账号或密码不对"_s;
    QTest::newRow("wrong password") << u"connection to server at \"db\" (10.0.0.5), port 5432 failed: FATAL:  "
                                       u"password authentication failed for user \"ward_clerk\""_s
                                    << false << password;
    QTest::newRow("no password in ~/.pgpass")
        << u"connection to server at \"db\", port 5432 failed: fe_sendauth: no password supplied"_s << true << password;
    QTest::newRow("missing database")
        << u"connection to server at \"db\", port 5432 failed: FATAL:  database \"birth\" does not exist"_s << false
        << u"服务器上没有地址中的这个数据库"_s;
    QTest::newRow("missing role")
        << u"connection to server at \"db\", port 5432 failed: FATAL:  role \"clerk\" does not exist"_s << false
        << u"服务器上没有地址中的这个数据库账号"_s;
    QTest::newRow("refused by pg_hba.conf") << u"connection to server at \"db\", port 5432 failed: FATAL:  no "
                                               u"pg_hba.conf entry for host \"10.0.0.9\", user \"clerk\""_s
                                            << false << u"pg_hba.conf"_s;
    // This sample has a line break and a tab inside it, as libpq's longer messages do, so it shows
    // whether the quote stays on one line.
    QTest::newRow("unreachable") << u"connection to server at \"db\" (10.0.0.5), port 5432 failed: Connection "
                                    u"refused\n\tIs the server running on that host and accepting TCP/IP connections?"_s
                                 << false << u"请确认服务器已开启、网络通畅"_s;
    QTest::newRow("unknown host")
        << u"could not translate host name \"db.ward\" to address: Name or service not known"_s << false
        << u"请确认服务器已开启、网络通畅"_s;
}

void TestConnectionFailures::eachCauseHasItsAdvice()
{
    QFETCH(QString, said);
    QFETCH(bool, needsPassword);
    QFETCH(QString, advice);
    // simplified() turns each run of white space into one space. Without it the "unreachable"
    // sample would spread over three lines and fail checkShape, which allows two.
    const QString error = server::connectFailureText(u"db:5432/birth"_s, said.simplified(), needsPassword);
    QVERIFY(error.startsWith(u"无法连接服务器“db:5432/birth”："_s));
    checkShape(error, advice);
    // The quote must come last and complete, closed by the bracket that checkShape saw opened at
    // the start of the second line.
    QVERIFY(error.endsWith(said.simplified() + u"）"_s));
}

void TestConnectionFailures::onTheCluster_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("advice");
    // An empty role or database means the cluster's own is kept, so each row gets exactly one part
    // of the address wrong and the failure has one cause.
    QTest::newRow("missing database") << QString() << u"xiuhe_no_such_database"_s
                                      << u"服务器上没有地址中的这个数据库"_s;
    QTest::newRow("missing role") << u"xiuhe_no_such_role"_s << QString() << u"服务器上没有地址中的这个数据库账号"_s;
}

void TestConnectionFailures::onTheCluster()
{
    QFETCH(QString, role);
    QFETCH(QString, database);
    QFETCH(QString, advice);
    ThrowawayDatabase existing;
    // The database only has to exist. It is not initialised, because these connections fail before
    // a register could be looked for.
    QVERIFY2(!existing.uri().isEmpty(), qPrintable(existing.error()));
    const QString uri = existing.uri();
    const QString cluster = uri.mid(uri.indexOf(u"://"_s) + 3);
    // The part before the "@" is carried over unchanged when the role is not the thing under test.
    const QString user = cluster.left(cluster.indexOf(u'@'));
    QString error;
    QVERIFY(!server::PgConnection::open(
        withRoleAndDatabase(uri, role.isEmpty() ? user : role, database.isEmpty() ? uri.section(u'/', -1) : database),
        &error));
    checkShape(error, advice);

    // Nothing listens on port 1.
    QVERIFY(!server::PgConnection::open(u"postgresql://clerk@127.0.0.1:1/ward"_s, &error));
    // The advice differs from the two cases above: here no server answered at all, so the clerk is
    // sent to the network and not to the address.
    checkShape(error, u"请确认服务器已开启、网络通畅"_s);
}

void TestConnectionFailures::aDatabaseNotSetUpSaysHowToSetItUp()
{
    ThrowawayDatabase empty;
    QVERIFY2(!empty.uri().isEmpty(), qPrintable(empty.error()));
    store::RecordEngine engine;
    QString error;
    // The connection itself succeeds here, since the database exists. What is refused is the
    // register, whose tables were not created.
    QVERIFY(!server::ServerLink::open(empty.uri(), engine, &error));
    QVERIFY2(error.contains(u"还没有登记册"_s) && error.contains(u"--init-server"_s), qPrintable(error));
    // Advice about the network would send the clerk looking in the wrong place when the server has
    // just answered.
    QVERIFY(!error.contains(u"网络通畅"_s));
}

QTEST_GUILESS_MAIN(TestConnectionFailures)
#include "test_connection_failures.moc"
