#include "server/pg_connection.h"
#include "server/server_address.h"
#include "server/server_register.h"
#include "server/server_schema.h"
#include "store/audit_companion.h"
#include "throwaway_database.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using server::ServerRegister;

namespace {

const QString kName = u"新生儿姓名"_s;
const QString kNote = u"备注"_s;
const QString kVoid = u"是否作废"_s;

// Values for the register with only these fields set; the rest are kept.
QVariantList only(const QVariantMap &byField)
{
    const store::FieldList fields = server::schema::tableFor(u"sj"_s)->fields;
    QVariantList values(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        values[i] = byField.value(fields.at(i).name);
    return values;
}

class NoAudit : public store::AuditCompanion
{
public:
    bool prepare(store::SqliteDatabase &, QString *) const override { return true; }
    bool write(store::SqliteDatabase &, QString *) const override { return true; }
};

} // namespace

// Two workstations on one register: what one changes the other can never
// overwrite unseen; and the server's schema, address and first-run records.
class TestServerRegister : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void changeOverAnotherWorkstationsChangeIsRefused_data();
    void changeOverAnotherWorkstationsChangeIsRefused();
    void afterReadingAgainTheChangeGoesThrough();
    void ownSavesFollowOneAnother();
    void oneRefusedRecordStopsTheWholeSave();
    void addsOfTwoWorkstationsKeepEntryOrder();
    void auditCompanionIsRefusedAndNothingWritten();
    void readsAndWritesWhileScanningShareTheConnection();
    void initialiseWritesFirstRunRecords();
    void serialIsLookedUpThroughItsIndex();
    void initialiseRefusesADatabaseWithTables();
    void failureToConnectNamesTheServerButNoPassword();
    void addressComesFromCommandLineOrSettings();

private:
    std::unique_ptr<ServerRegister> openRegister(ThrowawayDatabase &database, const QString &clerk);
};

namespace {

bool planUsesIndex(server::PgConnection &connection)
{
    connection.exec("SET enable_seqscan = off");
    const server::PgResult plan =
        connection.exec(R"(EXPLAIN SELECT id FROM register_records WHERE btrim("出生证编号") = '20030917')");
    QString text;
    for (int row = 0; plan.ok() && row < plan.rows(); ++row)
        text += plan.text(row, 0);
    return text.contains(u"register_records_by_出生证编号"_s);
}

} // namespace

// A save asks whether another record bears its form number: the server finds
// them by an index, which a database set up before it gets at the first
// look-up.
void TestServerRegister::serialIsLookedUpThroughItsIndex()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    auto connection = database.connect();
    QVERIFY(connection);
    QVERIFY(planUsesIndex(*connection));
    QVERIFY(connection->exec(R"(DROP INDEX "register_records_by_出生证编号")").ok());
    QVERIFY(!planUsesIndex(*connection));

    auto mine = openRegister(database, u"甲"_s);
    QVERIFY(mine);
    QString error;
    QVERIFY2(mine->add(only({{kName, u"二号"_s}, {u"出生证编号"_s, u" 20030917"_s}}), &error, nullptr),
             qPrintable(error));
    mine->first();
    QList<qint64> ids;
    QVERIFY2(mine->idsWithText(u"出生证编号"_s, u"20030917 "_s, &ids, &error), qPrintable(error));
    QCOMPARE(ids.size(), 2);
    QVERIFY(ids.at(0) < ids.at(1));
    QCOMPARE(mine->recordNumber(), 1);
    QVERIFY(planUsesIndex(*connection));
    ids.clear();
    QVERIFY(mine->idsWithText(u"出生证编号"_s, u"Q1"_s, &ids, &error));
    QVERIFY(ids.isEmpty());
}

void TestServerRegister::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("XIUHE_TEST_SERVER_URI"), "run through tests/server/pg_cluster.sh");
}

std::unique_ptr<ServerRegister> TestServerRegister::openRegister(ThrowawayDatabase &database, const QString &clerk)
{
    std::shared_ptr<server::PgConnection> connection = database.connect();
    if (!connection)
        return nullptr;
    QString error;
    auto records = ServerRegister::open(connection, u"sj"_s, &error);
    if (records)
        records->setClerk(clerk);
    return records;
}

void TestServerRegister::changeOverAnotherWorkstationsChangeIsRefused_data()
{
    QTest::addColumn<QString>("elsewhere"); // what the other workstation did: change, delete
    QTest::addColumn<QString>("here");      // what this one then tries: save, void, delete
    QTest::addColumn<QString>("said");
    for (const QString &here : {u"save"_s, u"void"_s, u"delete"_s}) {
        QTest::addRow("changed elsewhere, then %s", qPrintable(here)) << u"change"_s << here << u"“乙”于"_s;
        QTest::addRow("deleted elsewhere, then %s", qPrintable(here)) << u"delete"_s << here << u"已在其他工作站删除"_s;
    }
}

void TestServerRegister::changeOverAnotherWorkstationsChangeIsRefused()
{
    QFETCH(QString, elsewhere);
    QFETCH(QString, here);
    QFETCH(QString, said);
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    auto mine = openRegister(database, u"甲"_s);
    auto theirs = openRegister(database, u"乙"_s);
    QVERIFY(mine && theirs);
    QString error;
    // Both show the first-run record.
    mine->first();
    theirs->first();
    const QString shown = mine->currentRow().text(kName);
    QCOMPARE(theirs->currentRow().text(kName), shown);

    if (elsewhere == u"change"_s) {
        QVERIFY2(theirs->write(only({{kNote, u"乙改"_s}}), &error, nullptr), qPrintable(error));
    } else {
        theirs->deleteCurrent();
        QVERIFY2(theirs->purge(&error, nullptr), qPrintable(error));
    }

    bool done = false;
    if (here == u"save"_s) {
        done = mine->write(only({{kNote, u"甲改"_s}, {kName, u"甲的名字"_s}}), &error, nullptr);
    } else if (here == u"void"_s) {
        done = mine->write(only({{kVoid, true}}), &error, nullptr);
    } else {
        mine->deleteCurrent();
        done = mine->purge(&error, nullptr);
    }
    QVERIFY(!done);
    QVERIFY(mine->isConflict());
    QVERIFY2(error.contains(said), qPrintable(error));
    if (elsewhere == u"change"_s)
        QVERIFY2(error.contains(u"年"_s) && error.contains(u"修改"_s), qPrintable(error));

    // Nothing of the refused change reached the server.
    auto fresh = openRegister(database, u"丙"_s);
    QVERIFY(fresh);
    if (elsewhere == u"delete"_s) {
        QCOMPARE(fresh->recordCount(), 0);
    } else {
        QCOMPARE(fresh->recordCount(), 1);
        fresh->first();
        QCOMPARE(fresh->currentRow().text(kNote), u"乙改"_s);
        QCOMPARE(fresh->currentRow().text(kName), shown);
        QCOMPARE(fresh->currentRow().logical(kVoid), false);
    }
}

void TestServerRegister::afterReadingAgainTheChangeGoesThrough()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    auto mine = openRegister(database, u"甲"_s);
    auto theirs = openRegister(database, u"乙"_s);
    QVERIFY(mine && theirs);
    QString error;
    mine->first();
    theirs->first();
    QCOMPARE(mine->currentRow().text(kNote), QString());
    QCOMPARE(theirs->currentRow().text(kNote), QString());
    QVERIFY(theirs->write(only({{kNote, u"乙改"_s}}), &error, nullptr));
    QVERIFY(!mine->write(only({{kNote, u"甲改"_s}}), &error, nullptr));
    // Reading the record again shows the other's change and takes its version.
    QCOMPARE(mine->currentRow().text(kNote), u"乙改"_s);
    QVERIFY2(mine->write(only({{kNote, u"甲改"_s}}), &error, nullptr), qPrintable(error));
    QVERIFY(!mine->isConflict());
    // Now the other workstation's view is the stale one.
    QVERIFY(!theirs->write(only({{kNote, u"乙再改"_s}}), &error, nullptr));
    QVERIFY2(error.contains(u"“甲”于"_s), qPrintable(error));
}

void TestServerRegister::ownSavesFollowOneAnother()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    auto mine = openRegister(database, u"甲"_s);
    QVERIFY(mine);
    QString error;
    mine->first();
    for (const QString &note : {u"一"_s, u"二"_s, u"三"_s})
        QVERIFY2(mine->write(only({{kNote, note}}), &error, nullptr), qPrintable(error));
    const std::unique_ptr<server::PgConnection> look = database.connect();
    const server::PgResult row = look->exec("SELECT version, changed_by FROM register_records");
    QCOMPARE(row.rows(), 1);
    QCOMPARE(row.int64(0, 0), 4); // inserted at 1, three saves
    QCOMPARE(row.text(0, 1), u"甲"_s);
}

void TestServerRegister::oneRefusedRecordStopsTheWholeSave()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    auto mine = openRegister(database, u"甲"_s);
    auto theirs = openRegister(database, u"乙"_s);
    QVERIFY(mine && theirs);
    QString error;
    QVERIFY(mine->add(only({{kName, u"第二条"_s}}), &error, nullptr));
    QVERIFY(theirs->reload(&error));
    for (int n : {1, 2}) {
        mine->moveTo(n);
        QVERIFY(!mine->currentRow().isEmpty());
    }
    theirs->moveTo(2);
    QVERIFY(theirs->write(only({{kNote, u"乙改"_s}}), &error, nullptr));

    QVERIFY(
        !mine->writeRecords({{1, only({{kNote, u"甲改一"_s}})}, {2, only({{kNote, u"甲改二"_s}})}}, &error, nullptr));
    QVERIFY(mine->isConflict());
    auto fresh = openRegister(database, u"丙"_s);
    QCOMPARE(fresh->readAt(1, kNote).toString(), QString()); // the first record was not written either
    QCOMPARE(fresh->readAt(2, kNote).toString(), u"乙改"_s);
}

void TestServerRegister::addsOfTwoWorkstationsKeepEntryOrder()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    auto mine = openRegister(database, u"甲"_s);
    auto theirs = openRegister(database, u"乙"_s);
    QVERIFY(mine && theirs);
    QString error;
    QVERIFY(mine->add(only({{kName, u"甲一"_s}}), &error, nullptr));
    QVERIFY(theirs->add(only({{kName, u"乙一"_s}}), &error, nullptr));
    QVERIFY(mine->add(only({{kName, u"甲二"_s}}), &error, nullptr));
    QCOMPARE(mine->recordCount(), 3); // the first-run record and its own two
    QVERIFY(mine->reload(&error));
    QCOMPARE(mine->recordCount(), 4);
    QStringList names;
    for (int n = 2; n <= 4; ++n)
        names << mine->readAt(n, kName).toString();
    QCOMPARE(names, (QStringList{u"甲一"_s, u"乙一"_s, u"甲二"_s}));
    QCOMPARE(mine->recordNumber(), 4); // still on its own last add
}

void TestServerRegister::auditCompanionIsRefusedAndNothingWritten()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    auto mine = openRegister(database, u"甲"_s);
    QVERIFY(mine);
    const NoAudit audit;
    QString error;
    QVERIFY(!mine->add(only({{kName, u"甲一"_s}}), &error, &audit));
    QVERIFY(!error.isEmpty());
    mine->first();
    QVERIFY(!mine->write(only({{kNote, u"改"_s}}), &error, &audit));
    auto fresh = openRegister(database, u"丙"_s);
    QCOMPARE(fresh->recordCount(), 1);
    fresh->first();
    QCOMPARE(fresh->currentRow().text(kNote), QString());
}

void TestServerRegister::readsAndWritesWhileScanningShareTheConnection()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    const std::shared_ptr<server::PgConnection> connection = database.connect();
    QString error;
    auto records = ServerRegister::open(connection, u"sj"_s, &error);
    auto users = ServerRegister::open(connection, u"yh"_s, &error);
    QVERIFY(records && users);
    for (int n = 0; n < 700; ++n)
        QVERIFY2(records->add(only({{kName, u"r%1"_s.arg(n)}}), &error, nullptr), qPrintable(error));
    users->first();
    int seen = 0;
    QStringList alongside;
    QVERIFY2(records->scan(
                 {kName},
                 [&](std::span<const store::ScanValue>) {
                     ++seen;
                     if (seen % 300 == 0) {
                         alongside << records->readAt(seen, kName).toString();
                         int usersSeen = 0; // a walk inside a walk, on the same connection
                         QVERIFY(users->scan(
                             {u"用户名"_s}, [&](std::span<const store::ScanValue>) { ++usersSeen; }, &error));
                         QCOMPARE(usersSeen, 2);
                         QVERIFY(users->write({QVariant(), QVariant(), QVariant(), QVariant(), u"%1"_s.arg(seen)},
                                              &error, nullptr));
                     }
                 },
                 &error),
             qPrintable(error));
    QCOMPARE(seen, 701);
    QCOMPARE(alongside, (QStringList{u"r298"_s, u"r598"_s})); // the first-run record is number 1
    const std::shared_ptr<server::PgConnection> other = database.connect();
    auto freshUsers = ServerRegister::open(other, u"yh"_s, &error);
    freshUsers->first();
    QCOMPARE(freshUsers->currentRow().text(u"类型"_s), u"600"_s);
    QVERIFY(!connection->inTransaction());
}

void TestServerRegister::initialiseWritesFirstRunRecords()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    const std::shared_ptr<server::PgConnection> connection = database.connect();
    bool initialised = false;
    QString error;
    QVERIFY(server::schema::isInitialised(*connection, &initialised, &error));
    QVERIFY(initialised);
    const QList<std::pair<QString, int>> expected{{u"sj"_s, 1}, {u"mr"_s, 1}, {u"id"_s, 1}, {u"yh"_s, 2}};
    for (const auto &[alias, count] : expected) {
        auto records = ServerRegister::open(connection, alias, &error);
        QVERIFY2(records, qPrintable(error));
        QCOMPARE(records->recordCount(), count);
    }
    auto users = ServerRegister::open(connection, u"yh"_s, &error);
    users->first();
    QCOMPARE(users->currentRow().text(u"用户名"_s), u"超级用户"_s);
    QVERIFY(users->currentRow().text(u"密码"_s).startsWith(u"$argon2id$"_s)); // hashed, never the text
}

void TestServerRegister::initialiseRefusesADatabaseWithTables()
{
    ThrowawayDatabase database;
    QVERIFY2(!database.uri().isEmpty(), qPrintable(database.error()));
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    QVERIFY(connection->exec("CREATE TABLE someone_elses (x integer)").ok());
    QString error;
    QVERIFY(!server::schema::initialise(*connection, u"kite"_s, &error));
    QVERIFY2(error.contains(connection->address()), qPrintable(error));
    bool initialised = true;
    QVERIFY(server::schema::isInitialised(*connection, &initialised, &error));
    QVERIFY(!initialised);
    QCOMPARE(connection->exec("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'").int64(0, 0), 1);

    ThrowawayDatabase ours;
    QVERIFY2(ours.initialise(), qPrintable(ours.error()));
    QVERIFY(!ours.initialise()); // twice: the second finds the first one's tables
}

void TestServerRegister::failureToConnectNamesTheServerButNoPassword()
{
    QString error;
    // Port 1 on loopback: nothing listens there.
    QVERIFY(!server::PgConnection::open(u"postgresql://clerk@127.0.0.1:1/ward"_s, &error));
    QVERIFY2(error.contains(u"无法连接服务器“127.0.0.1:1/ward”"_s), qPrintable(error));

    QVERIFY(!server::PgConnection::open(u"postgresql://clerk:s3cret@127.0.0.1:1/ward"_s, &error));
    QVERIFY2(error.contains(u"密码"_s), qPrintable(error));
    QVERIFY(!error.contains(u"s3cret"_s));
    QVERIFY(!server::PgConnection::open(u"host=127.0.0.1 password=s3cret dbname=ward"_s, &error));
    QVERIFY(!error.contains(u"s3cret"_s));
    QCOMPARE(server::displayAddress(u"postgresql://clerk:s3cret@db.example:5433/ward?sslmode=verify-full"_s),
             u"db.example:5433/ward"_s);
    QVERIFY(!server::displayAddress(u"postgresql://clerk:s3cret@[bad"_s).contains(u"s3cret"_s));
}

void TestServerRegister::addressComesFromCommandLineOrSettings()
{
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(u"xiuhe-birthcert.ini"_s);
    QCOMPARE(server::configuredAddress({u"prog"_s}, settingsFile), QString());
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(u"server/address"_s, u"postgresql://ward-server/register"_s);
    }
    QCOMPARE(server::configuredAddress({u"prog"_s}, settingsFile), u"postgresql://ward-server/register"_s);
    QCOMPARE(server::configuredAddress({u"prog"_s, u"--server"_s, u"postgresql://other/db"_s}, settingsFile),
             u"postgresql://other/db"_s);
    QCOMPARE(server::configuredAddress({u"prog"_s, u"--server=postgresql://third/db"_s}, settingsFile),
             u"postgresql://third/db"_s);
}

QTEST_GUILESS_MAIN(TestServerRegister)
#include "test_server_register.moc"
