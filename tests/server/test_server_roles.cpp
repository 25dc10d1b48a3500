#include "audit/core/audit_log.h"
#include "server/pg_connection.h"
#include "server/server_audit.h"
#include "server/server_auto_backup.h"
#include "server/server_import.h"
#include "server/server_register.h"
#include "server/server_schema.h"
#include "store/audit_file.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "throwaway_database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The URI with another role before its host.
QString asRole(const QString &uri, const QString &role)
{
    QString changed = uri;
    const qsizetype scheme = changed.indexOf(u"://"_s) + 3;
    const qsizetype at = changed.indexOf(u'@', scheme);
    return changed.replace(scheme, at - scheme, role);
}

store::AuditEntry entry(const QString &event)
{
    store::AuditEntry e;
    e.time = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    e.operatorName = u"李护士"_s;
    e.workstation = u"病房一"_s;
    e.event = event;
    return e;
}

} // namespace

// The tables' owner sets the register up; the workstations work as a role
// that reads and writes records and may only add to the trail, whose end
// the owner's trigger keeps where that role cannot rewrite it.
class TestServerRoles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clerksMayOnlyAppendToTheTrail_data();
    void clerksMayOnlyAppendToTheTrail();
    void clerksDoTheProgramsWork();
    void checkFindsATrailCutOrEmptiedByTheOwner_data();
    void checkFindsATrailCutOrEmptiedByTheOwner();
    void changesMadeOutsideTheProgramNameTheirRole();
    void aNamedRoleMustExist();

private:
    // A fresh database owned by a role that is not a superuser, set up by
    // it; m_clerk a login role in the clerks' role.
    void setUp(const QString &clerksRole = {});

    std::unique_ptr<ThrowawayDatabase> m_database;
    QString m_owner;
    QString m_clerk;
    QString m_ownerUri;
    QString m_clerkUri;
};

void TestServerRoles::initTestCase()
{
    store::passwords::useFastCostForTests();
    QVERIFY2(!qEnvironmentVariableIsEmpty("XIUHE_TEST_SERVER_URI"), "run through tests/server/pg_cluster.sh");
    const QString suffix = QString::number(QCoreApplication::applicationPid());
    m_owner = u"t_owner_"_s + suffix;
    m_clerk = u"t_clerk_"_s + suffix;
    ThrowawayDatabase cluster;
    const std::unique_ptr<server::PgConnection> admin = cluster.connect();
    QVERIFY2(admin, qPrintable(cluster.error()));
    for (const QString &role : {m_owner, m_clerk})
        QVERIFY(admin->exec("CREATE ROLE " + role.toUtf8() + " LOGIN").ok());
    QVERIFY(admin->exec("ALTER ROLE " + m_owner.toUtf8() + " CREATEROLE").ok());
}

void TestServerRoles::cleanupTestCase()
{
    m_database.reset();
    ThrowawayDatabase cluster;
    if (const std::unique_ptr<server::PgConnection> admin = cluster.connect()) {
        for (const QString &role : {m_owner, m_clerk}) {
            admin->exec("DROP OWNED BY " + role.toUtf8());
            admin->exec("DROP ROLE IF EXISTS " + role.toUtf8());
        }
    }
}

void TestServerRoles::setUp(const QString &clerksRole)
{
    m_database = std::make_unique<ThrowawayDatabase>();
    QVERIFY2(!m_database->uri().isEmpty(), qPrintable(m_database->error()));
    const std::unique_ptr<server::PgConnection> admin = m_database->connect();
    QVERIFY(admin);
    const QByteArray name = m_database->uri().section(u'/', -1).toUtf8();
    QVERIFY(admin->exec("ALTER DATABASE " + name + " OWNER TO " + m_owner.toUtf8()).ok());
    m_ownerUri = asRole(m_database->uri(), m_owner);
    m_clerkUri = asRole(m_database->uri(), m_clerk);
    QString error;
    const std::unique_ptr<server::PgConnection> owner = server::PgConnection::open(m_ownerUri, &error);
    QVERIFY2(owner, qPrintable(error));
    QVERIFY2(server::schema::initialise(*owner, u"kite"_s, &error, clerksRole), qPrintable(error));
    if (clerksRole.isEmpty()) {
        // The administrator's step: the workstations' login in the role the set-up made.
        QVERIFY(admin->exec("GRANT xiuhe_clerks TO " + m_clerk.toUtf8()).ok());
    }
    const std::unique_ptr<server::PgConnection> clerk = server::PgConnection::open(m_clerkUri, &error);
    QVERIFY2(clerk, qPrintable(error));
    for (int n = 0; n < 3; ++n) {
        store::AuditEntry login = entry(u"登录成功"_s);
        QVERIFY2(server::trail::append(*clerk, &login, &error), qPrintable(error));
    }
}

void TestServerRoles::clerksMayOnlyAppendToTheTrail_data()
{
    QTest::addColumn<QString>("clerksRole");
    QTest::addColumn<QByteArray>("sql");
    for (const bool named : {false, true}) {
        const QString role = named ? u"named"_s : u"made"_s;
        const auto row = [&](const char *what, const QByteArray &sql) {
            QTest::addRow("%s, %s", qPrintable(role), what) << (named ? u"t_clerk_"_s : QString()) << sql;
        };
        row("TRUNCATE", "TRUNCATE audit_entries");
        row("DELETE", "DELETE FROM audit_entries WHERE seq = 3");
        row("UPDATE", "UPDATE audit_entries SET operator = '别人' WHERE seq = 2");
        row("ALTER", "ALTER TABLE audit_entries DISABLE TRIGGER append_only");
        row("DROP TRIGGER", "DROP TRIGGER next_entry ON audit_entries");
        row("DROP TABLE", "DROP TABLE audit_entries");
        row("the head rewritten", "UPDATE audit_head SET entries = 2");
        row("an entry out of turn", "INSERT INTO audit_entries VALUES (9, '', '', '', '', '', '', '[]', '')");
        row("an entry in a gap's place", "INSERT INTO audit_entries VALUES (3, '', '', '', '', '', '', '[]', '')");
        row("the ledger emptied", "TRUNCATE ledger_issues");
        row("a records table altered", "ALTER TABLE register_records DISABLE TRIGGER next_version");
    }
}

void TestServerRoles::clerksMayOnlyAppendToTheTrail()
{
    QFETCH(QString, clerksRole);
    QFETCH(QByteArray, sql);
    setUp(clerksRole.isEmpty() ? QString() : m_clerk);
    QString error;
    const std::unique_ptr<server::PgConnection> clerk = server::PgConnection::open(m_clerkUri, &error);
    QVERIFY2(clerk, qPrintable(error));
    const server::PgResult refused = clerk->exec(sql);
    QVERIFY2(!refused.ok(), sql.constData());
    const store::audit::ChainCheck check = server::trail::verifyChain(*clerk);
    QVERIFY2(check.intact, qPrintable(check.why));
    QCOMPARE(check.entries, 3);
}

void TestServerRoles::clerksDoTheProgramsWork()
{
    setUp();
    QString error;
    std::shared_ptr<server::PgConnection> clerk = server::PgConnection::open(m_clerkUri, &error);
    QVERIFY2(clerk, qPrintable(error));
    std::unique_ptr<server::ServerRegister> sj = server::ServerRegister::open(clerk, u"sj"_s, &error);
    QVERIFY2(sj, qPrintable(error));
    const audit::写入随改动 added(QString(), entry(u"新增记录"_s));
    QVERIFY2(sj->add({u"N0000001"_s, u"王小明"_s}, &error, &added), qPrintable(error));
    const audit::写入随改动 changed(QString(), entry(u"修改记录"_s));
    QVERIFY2(sj->write({u"N0000001"_s, u"王小红"_s}, &error, &changed), qPrintable(error));
    // The shared automatic backup's setting and its claims.
    store::自动备份设置 settings;
    settings.文件夹 = u"/srv/backups"_s;
    settings.节奏 = store::自动备份节奏::每天首次登录时;
    QVERIFY2(server::auto_backup::保存设置(*clerk, settings, &error), qPrintable(error));
    bool mine = false;
    QVERIFY2(server::auto_backup::认领(*clerk, u"2026-12-13"_s, u"病房一"_s, &mine, &error), qPrintable(error));
    QVERIFY(mine);
    QVERIFY2(server::auto_backup::放弃(*clerk, u"2026-12-13"_s, &error), qPrintable(error));
    // A restore onto the server empties and refills the records tables.
    QTemporaryDir folder;
    {
        store::RecordEngine engine;
        QVERIFY(store::openDataFiles(engine, folder.path(), QDate(2026, 12, 13), u"kite"_s).ok);
    }
    QVERIFY2(server::replaceFromDataFolder(*clerk, store::dataDir(folder.path()), nullptr, &error), qPrintable(error));
    const store::audit::ChainCheck check = server::trail::verifyChain(*clerk);
    QVERIFY2(check.intact, qPrintable(check.why));
    QCOMPARE(check.entries, 5);
}

void TestServerRoles::checkFindsATrailCutOrEmptiedByTheOwner_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<qint64>("firstBad");
    QTest::addColumn<QString>("why");
    QTest::newRow("the last entry cut") << QByteArray("DELETE FROM audit_entries WHERE seq = 3") << qint64(3)
                                        << u"操作日志只有2条，服务器记有3条：最后的记录被删去了。"_s;
    QTest::newRow("emptied") << QByteArray("TRUNCATE audit_entries") << qint64(1)
                             << u"操作日志被清空了：服务器记有3条。"_s;
    QTest::newRow("the last entry's hash rewritten") << QByteArray("UPDATE audit_entries SET hash = 'ab' WHERE seq = 3")
                                                     << qint64(2) << u"第2条或第3条的内容与校验值不符。"_s;
}

// The owner (or a superuser) can still do anything: what it did is found.
void TestServerRoles::checkFindsATrailCutOrEmptiedByTheOwner()
{
    QFETCH(QByteArray, sql);
    QFETCH(qint64, firstBad);
    QFETCH(QString, why);
    setUp();
    QString error;
    const std::unique_ptr<server::PgConnection> owner = server::PgConnection::open(m_ownerUri, &error);
    QVERIFY2(owner, qPrintable(error));
    // Even the owner's TRUNCATE meets a guard first.
    QVERIFY(!owner->exec("TRUNCATE audit_entries").ok());
    // A superuser drops the guards first.
    const std::unique_ptr<server::PgConnection> admin = m_database->connect();
    QVERIFY(admin->exec("ALTER TABLE audit_entries DISABLE TRIGGER USER").ok());
    QVERIFY(admin->exec(sql).ok());
    const store::audit::ChainCheck check = server::trail::verifyChain(*owner);
    QCOMPARE(check.why, why);
    QVERIFY(!check.intact);
    QCOMPARE(check.firstBad, firstBad);
}

void TestServerRoles::changesMadeOutsideTheProgramNameTheirRole()
{
    setUp();
    QString error;
    std::shared_ptr<server::PgConnection> clerk = server::PgConnection::open(m_clerkUri, &error);
    QVERIFY2(clerk, qPrintable(error));
    std::unique_ptr<server::ServerRegister> sj = server::ServerRegister::open(clerk, u"sj"_s, &error);
    QVERIFY2(sj, qPrintable(error));
    sj->setClerk(u"李护士"_s);
    const audit::写入随改动 changed(QString(), entry(u"修改记录"_s));
    QVERIFY2(sj->write({u"N0000001"_s, u"王小红"_s}, &error, &changed), qPrintable(error));
    QCOMPARE(clerk->exec("SELECT changed_by FROM register_records ORDER BY id LIMIT 1").text(0, 0), u"李护士"_s);

    // As psql would: the same login, another program.
    const std::unique_ptr<server::PgConnection> script = server::PgConnection::open(m_clerkUri, &error);
    QVERIFY(script->exec("SET application_name TO 'psql'").ok());
    QVERIFY(script->exec("UPDATE register_records SET changed_by = '李护士', version = version").ok());
    QCOMPARE(clerk->exec("SELECT changed_by FROM register_records ORDER BY id LIMIT 1").text(0, 0), m_clerk);
    QVERIFY(script->exec("INSERT INTO register_records (changed_by) VALUES ('李护士')").ok());
    QCOMPARE(clerk->exec("SELECT changed_by FROM register_records ORDER BY id DESC LIMIT 1").text(0, 0), m_clerk);
}

void TestServerRoles::aNamedRoleMustExist()
{
    ThrowawayDatabase database;
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    QVERIFY2(connection, qPrintable(database.error()));
    QString error;
    QVERIFY(!server::schema::initialise(*connection, u"kite"_s, &error, u"no such \"role"_s));
    QVERIFY2(error.endsWith(u"数据库中没有角色“no such \"role”。"_s), qPrintable(error));
    // Nothing of the set-up stayed.
    bool initialised = true;
    QVERIFY(server::schema::isInitialised(*connection, &initialised, &error));
    QVERIFY(!initialised);
}

QTEST_GUILESS_MAIN(TestServerRoles)
#include "test_server_roles.moc"
