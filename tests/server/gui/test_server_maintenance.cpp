// Backup, restore and merge of a register kept on a server, through the
// 工具 menu's windows: the archives are the data folder's own, so one moves
// between a workstation with its own files and a ward on a server.
#include "gui/maintenance_fixture.h"
#include "server/throwaway_database.h"
#include "support/core/ledger_rows.h"

#include "ledger/core/ledger_file.h"
#include "server/pg_connection.h"
#include "server/pg_result.h"
#include "server/server_audit.h"
#include "server/server_ledger.h"
#include "server/server_register.h"
#include "session/session.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::ledgerBatch;
using testing_support::ledgerIssue;
using testing_support::MaintenanceShell;
using testing_support::onlyBox;

namespace {

// The server's register as another workstation reads it afresh.
QStringList namesOnServer(ThrowawayDatabase &database)
{
    // Gives an empty list when the connection or the register cannot be opened: `records` is then
    // null and the loop never starts, so a caller comparing names fails on the missing ones.
    // Records are numbered from 1, hence the loop up to and including the count.
    QString error;
    std::shared_ptr<server::PgConnection> connection = database.connect();
    auto records = connection ? server::ServerRegister::open(connection, u"sj"_s, &error) : nullptr;
    QStringList names;
    for (int n = 1; records && n <= records->recordCount(); ++n)
        names << records->readAt(n, u"新生儿姓名"_s).toString();
    return names;
}

QStringList trailEvents(ThrowawayDatabase &database)
{
    // Reads over a connection of its own, so it sees what the program has committed and nothing
    // still pending. The order by seq lets a caller take an earlier list as a prefix of a later
    // one.
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    const server::PgResult rows = connection->exec("SELECT event FROM audit_entries ORDER BY seq");
    QStringList events;
    for (int row = 0; row < rows.rows(); ++row)
        events << rows.text(row, 0);
    return events;
}

// The server's ledger as "签发 <serial> <baby's name>" and "入库 <range>" lines.
QStringList ledgerOnServer(ThrowawayDatabase &database)
{
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    QStringList rows;
    // The numbers are stored without leading zeros, so each end is padded back to the batch's
    // width: 42 at width 9 reads 000000042. A batch from 440000001 to 440000100 with prefix Q
    // comes out as Q440000001–Q440000100.
    const server::PgResult batches = connection->exec(
        "SELECT prefix || lpad(first_no::text, width, '0') || '–' || prefix || lpad(last_no::text, width, '0') "
        "FROM ledger_batches ORDER BY id");
    for (int row = 0; row < batches.rows(); ++row)
        rows << u"入库 "_s + batches.text(row, 0);
    // The left join keeps an issue whose record no longer exists; its name is then null and shows
    // as "?". Sorting by serial makes the expected lists independent of the order in which forms
    // were issued or merged.
    const server::PgResult issues = connection->exec(
        R"(SELECT i.serial, coalesce(r."新生儿姓名", '?') FROM ledger_issues i LEFT JOIN register_records r )"
        R"(ON r.id = i.record_id ORDER BY i.serial)");
    for (int row = 0; row < issues.rows(); ++row)
        rows << u"签发 %1 %2"_s.arg(issues.text(row, 0), issues.text(row, 1));
    // Spoiled forms come after the batches and the issues, so a spoiled Q440000005 is listed
    // behind an issued Q440000009. Expected lists must keep these three groups in order.
    const server::PgResult spoiled = connection->exec("SELECT serial FROM ledger_spoiled ORDER BY serial");
    for (int row = 0; row < spoiled.rows(); ++row)
        rows << u"作废 "_s + spoiled.text(row, 0);
    return rows;
}

} // namespace

// Each test makes its own database and folders, so none relies on what another left behind. Within
// a test, the archive file is the one thing carried from the first shell to the second.
class TestServerMaintenance : public QObject
{
    Q_OBJECT

private slots:
    void serverArchiveRestoresIntoADataFolder();
    void dataFolderArchiveRestoresOntoTheServer();
    void mergeAddsAnArchivesRecordsOnTheServer();
    void refusedArchiveLeavesTheServerAsItWas();
    void aValueWrittenByPsqlIsNamedAndNeverBlocksTheBackup();
    // Qt Test finds this by its name, the test's own plus "_data", and runs the test once for each
    // row it adds. Renaming one of the two means renaming the other.
    void mergeCarriesTheLedgerOntoTheServer_data();
    void mergeCarriesTheLedgerOntoTheServer();
    void restoreCarriesTheLedgerOntoTheServer();
};

// Goes from server to folder: backs up a ward on the server, closes it, then restores the archive
// in a shell that has no database at all.
void TestServerMaintenance::serverArchiveRestoresIntoADataFolder()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    QTemporaryDir out;
    const QString archive = out.filePath(u"server.cssj"_s);
    {
        // The database is declared outside these braces so that it outlives the shell using it,
        // and the shell is gone before the restoring one opens.
        MaintenanceShell ward(database.uri());
        QVERIFY(ward.loggedIn());
        // A fresh register already holds one demonstration record, so two children make the count
        // of 3 checked below.
        QVERIFY(ward.addChildren({u"甲"_s, u"乙"_s}));
        QVERIFY(
            ward.inWindow(u"菜单数据备份"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"备份(&Y)"_s); }));
        QCOMPARE(ward.fake.messages.boxes(), onlyBox(u"数据备份成功！"_s, u"恭喜！"_s, platform::Icon::Information));
        // The registers stayed open on the server throughout.
        QCOMPARE(ward.count(u"sj"_s), 3);
        // The entry gives the size of the record files the archive holds, not of the empty data folder.
        const std::unique_ptr<server::PgConnection> reading = database.connect();
        // Takes the newest backup entry by descending seq, since the trail also holds other
        // events.
        const server::PgResult backedUp =
            reading->exec("SELECT details FROM audit_entries WHERE event = '数据备份' ORDER BY seq DESC LIMIT 1");
        QCOMPARE(backedUp.rows(), 1);
        // Stays at -1 when the entry has no size item, and text that is no number converts to 0;
        // either way the check below, which wants more than 16384, fails and prints the details.
        qint64 dataBytes = -1;
        for (const store::AuditDetail &detail : store::audit::detailsFromText(backedUp.text(0, 0)))
            if (detail.item == u"数据大小"_s)
                dataBytes = detail.after.toLongLong();
        QVERIFY2(dataBytes > 4 * 4096, qPrintable(backedUp.text(0, 0)));
        // Nothing of the register was left in the data folder on the way.
        QVERIFY(!QFileInfo::exists(ward.dataFile(u"sj.kx"_s)));
        // QDir::Hidden is needed because names starting with a dot count as hidden on Unix;
        // without it a leftover folder would not be listed and the check would pass regardless.
        QCOMPARE(QDir(ward.root()).entryList({u".merge-*"_s}, QDir::Dirs | QDir::Hidden), QStringList());
    }

    MaintenanceShell alone;
    QVERIFY(alone.loggedIn());
    QVERIFY(alone.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"恢复(&Y)"_s); }));
    QCOMPARE(alone.count(u"sj"_s), 3);
    // Order survives the trip: the demonstration record is 1, 甲 is 2 and 乙 is 3.
    QCOMPARE(alone.session().engine.file(u"sj"_s).readAt(3, u"新生儿姓名"_s).toString(), u"乙"_s);
    // A record file like any other: no trace of the server it came from.
    alone.session().engine.file(u"sj"_s).moveTo(3);
    QCOMPARE(alone.session().engine.file(u"sj"_s).sourceRecordId(), 0);
}

void TestServerMaintenance::dataFolderArchiveRestoresOntoTheServer()
{
    // The other direction: an archive made in a plain data folder replaces the records of a ward
    // on the server.
    QTemporaryDir out;
    const QString archive = out.filePath(u"folder.cssj"_s);
    {
        MaintenanceShell alone;
        QVERIFY(alone.loggedIn());
        QVERIFY(alone.addChildren({u"丙"_s, u"丁"_s, u"戊"_s}));
        QVERIFY(
            alone.inWindow(u"菜单数据备份"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"备份(&Y)"_s); }));
    }
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    MaintenanceShell ward(database.uri());
    QVERIFY(ward.loggedIn());
    // This record must be gone afterwards. The exact comparison of names below would show it if
    // the restore added to the register and did not replace it.
    QVERIFY(ward.addChildren({u"不要的"_s}));
    // Taken after the login and the added child, so that whatever they put in the trail is in the
    // prefix and the restore alone accounts for the difference.
    const QStringList trailBefore = trailEvents(database);

    QVERIFY(ward.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"恢复(&Y)"_s); }));
    QVERIFY2(ward.fake.messages.texts().value(0).startsWith(u"数据恢复成功！"_s),
             qPrintable(ward.fake.messages.texts().join(u'|')));
    QCOMPARE(namesOnServer(database).mid(1), (QStringList{u"丙"_s, u"丁"_s, u"戊"_s}));
    QCOMPARE(ward.count(u"sj"_s), 4);
    // The open window must follow the restore too: it shows the first record as a fresh connection
    // reads it, not one the restore removed.
    QCOMPARE(ward.shownText(u"新生儿姓名"_s), namesOnServer(database).first());
    // The trail is not rolled back: the restore is one more entry after it.
    const QStringList trailAfter = trailEvents(database);
    QCOMPARE(trailAfter.mid(0, trailBefore.size()), trailBefore);
    QCOMPARE(trailAfter.mid(trailBefore.size()), QStringList{u"数据恢复"_s});
    const std::unique_ptr<server::PgConnection> connection = database.connect();
    // Checks the whole trail, so the entry the restore appended has to fit the chain of those
    // before it.
    QVERIFY(server::trail::verifyChain(*connection).intact);
}

void TestServerMaintenance::mergeAddsAnArchivesRecordsOnTheServer()
{
    QTemporaryDir out;
    const QString archive = out.filePath(u"other.cssj"_s);
    {
        MaintenanceShell alone;
        QVERIFY(alone.loggedIn());
        QVERIFY(alone.addChildren({u"己"_s, u"庚"_s}));
        // The workstation's own demonstration record, not the server's.
        store::RecordHandle sj = alone.session().engine.file(u"sj"_s);
        sj.first();
        // The edit makes this record differ from the server's demonstration record. It is one of
        // the three the merge reports as added, next to 己 and 庚.
        QVERIFY(sj.write(QVariantMap{{u"备注"_s, u"工作站的示范记录"_s}}));
        QVERIFY(
            alone.inWindow(u"菜单数据备份"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"备份(&Y)"_s); }));
    }
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    MaintenanceShell ward(database.uri());
    QVERIFY(ward.loggedIn());
    QVERIFY(ward.inWindow(u"菜单数据合并"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"合并(&H)"_s); }));
    QCOMPARE(ward.fake.messages.boxes(),
             onlyBox(u"数据合并成功！\n\n共加入3条记录。"_s, u"恭喜！"_s, platform::Icon::Information));
    const QStringList names = namesOnServer(database);
    // The server's own record plus the three merged. Both demonstration records come first, which
    // is why the children are looked for from index 2.
    QCOMPARE(names.size(), 1 + 3);
    QCOMPARE(names.mid(2), (QStringList{u"己"_s, u"庚"_s}));
    QCOMPARE(ward.count(u"sj"_s), 4);
    QCOMPARE(trailEvents(database).last(), u"数据合并"_s);
}

void TestServerMaintenance::refusedArchiveLeavesTheServerAsItWas()
{
    QTemporaryDir out;
    const QString archive = out.filePath(u"not-an-archive.cssj"_s);
    QFile file(archive);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("this is no backup");
    // Closing flushes the text to disk before the program opens the file.
    file.close();
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    MaintenanceShell ward(database.uri());
    QVERIFY(ward.loggedIn());
    QVERIFY(ward.addChildren({u"留下"_s}));
    const QStringList before = namesOnServer(database);
    // Restore and merge must refuse the same file in the same way. The first pair spells out its
    // type because the list's element type is deduced from it; a bare brace list gives nothing to
    // deduce from.
    for (const auto &[item, caption] :
         {std::pair{u"菜单数据恢复"_s, u"恢复(&Y)"_s}, {u"菜单数据合并"_s, u"合并(&H)"_s}}) {
        // Emptied on each round, so that the count of one box below means this round's refusal and
        // not the previous one's.
        ward.fake.messages.clear();
        QVERIFY(ward.inWindow(item, [&](QDialog &w) { MaintenanceShell::run(w, archive, caption); }));
        QCOMPARE(ward.fake.messages.shown().size(), 1);
        QVERIFY(!ward.fake.messages.texts().first().contains(u"成功"_s));
        QCOMPARE(namesOnServer(database), before);
        QCOMPARE(ward.count(u"sj"_s), 2);
    }
}

// psql put a character GBK lacks into one record: the backup goes through
// with that record named, and its archive restores the value as it is.
void TestServerMaintenance::aValueWrittenByPsqlIsNamedAndNeverBlocksTheBackup()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    QTemporaryDir out;
    const QString archive = out.filePath(u"server.cssj"_s);
    {
        MaintenanceShell ward(database.uri());
        QVERIFY(ward.loggedIn());
        QVERIFY(ward.addChildren({u"甲"_s, u"乙"_s}));
        const std::unique_ptr<server::PgConnection> psql = database.connect();
        // The application name belongs to the connection, so it is set on the same one and before
        // the update.
        QVERIFY(psql->exec("SET application_name TO 'psql'").ok());
        // Writes by plain SQL, past the program's own editing. The highest id is 乙, added last,
        // which is why the message below speaks of record 3.
        QVERIFY(psql->exec("UPDATE register_records SET \"备注\" = '早产😀' WHERE id = (SELECT max(id) FROM "
                           "register_records)")
                    .ok());
        QVERIFY(
            ward.inWindow(u"菜单数据备份"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"备份(&Y)"_s); }));
        QCOMPARE(ward.fake.messages.boxes(),
                 onlyBox(u"数据备份成功！\n\n下列内容不合本系统的写法（由别的程序写入服务器），已原样备份，"
                         u"请在“数据检查”中查看：\nsj.kx第3条记录的“备注”中有GBK编码没有的字符“😀”"_s,
                         u"恭喜！"_s, platform::Icon::Information));
    }
    MaintenanceShell alone;
    QVERIFY(alone.loggedIn());
    QVERIFY(alone.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"恢复(&Y)"_s); }));
    QCOMPARE(alone.count(u"sj"_s), 3);
    QCOMPARE(alone.session().engine.file(u"sj"_s).readAt(3, u"备注"_s).toString(), u"早产😀"_s);
}

void TestServerMaintenance::mergeCarriesTheLedgerOntoTheServer_data()
{
    QTest::addColumn<QString>("issuedOnServer"); // a form the ward on the server already issued
    QTest::addColumn<QString>("refusal");        // empty: the merge goes through
    // Q440000009 lies in the batch both sides hold, but the archive neither issues nor spoils it.
    // Q440000002 in the second row is the very form the archive issued to 己.
    QTest::newRow("no form in both") << u"Q440000009"_s << QString();
    QTest::newRow("a form issued in both")
        << u"Q440000002"_s << u"证件Q440000002在服务器上已经签发，合并后将签发两次。"_s;
}

// A workstation's archive with its blank-form ledger, merged into the ward's
// register on the server: the ledger joins the server's in the records' own
// transaction, or the whole merge is refused, naming the forms.
void TestServerMaintenance::mergeCarriesTheLedgerOntoTheServer()
{
    QFETCH(QString, issuedOnServer);
    QFETCH(QString, refusal);
    QTemporaryDir out;
    const QString archive = out.filePath(u"other.cssj"_s);
    {
        MaintenanceShell alone;
        QVERIFY(alone.loggedIn());
        QVERIFY(alone.addChildren({u"己"_s, u"庚"_s}));
        store::RecordHandle sj = alone.session().engine.file(u"sj"_s);
        sj.first();
        QVERIFY(sj.write(QVariantMap{{u"备注"_s, u"工作站的示范记录"_s}}));
        // Record 1 is the demonstration record, so 己 is at 2. Its id is read here because the
        // issue below is tied to an id, not to a position.
        sj.moveTo(2);
        const qint64 己 = sj.recordId();
        ledger::LedgerFile file;
        QVERIFY(file.open(alone.dataFile(u"zj.kx"_s), true, nullptr));
        QCOMPARE(file.入库(ledgerBatch(440000001, 440000100), nullptr), QString());
        QCOMPARE(file.签发(ledgerIssue(u"Q440000002"_s, 己), {}), QString());
        QCOMPARE(file.作废({0, u"Q440000005"_s, u"污损"_s, {}, 0, u"李护士"_s, QDateTime({2026, 3, 3}, QTime(9, 0))},
                           nullptr),
                 QString());
        QVERIFY(
            alone.inWindow(u"菜单数据备份"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"备份(&Y)"_s); }));
    }
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    {
        std::shared_ptr<server::PgConnection> connection = database.connect();
        server::ServerLedger ward(connection);
        // The same range as in the archive, so a successful merge must list the batch once and not
        // twice.
        QCOMPARE(ward.入库(ledgerBatch(440000001, 440000100), nullptr), QString());
        QCOMPARE(ward.签发(ledgerIssue(issuedOnServer, 1), {}), QString());
    }
    // Taken after the server's batch and issue are in place and before the merge, as the state a
    // refusal must leave untouched.
    const QStringList before = ledgerOnServer(database);
    MaintenanceShell ward(database.uri());
    QVERIFY(ward.loggedIn());
    QVERIFY(ward.inWindow(u"菜单数据合并"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"合并(&H)"_s); }));
    if (!refusal.isEmpty()) {
        QCOMPARE(ward.fake.messages.shown().size(), 1);
        QVERIFY2(ward.fake.messages.texts().first().contains(refusal), qPrintable(ward.fake.messages.texts().first()));
        // Only the demonstration record: the ledger's conflict keeps out the records as well,
        // though they clash with nothing themselves.
        QCOMPARE(namesOnServer(database).size(), 1);
        QCOMPARE(ledgerOnServer(database), before);
        return;
    }
    QCOMPARE(ward.fake.messages.boxes(),
             onlyBox(u"数据合并成功！\n\n共加入3条记录。"_s, u"恭喜！"_s, platform::Icon::Information));
    QCOMPARE(namesOnServer(database).mid(2), (QStringList{u"己"_s, u"庚"_s}));
    // The same batch once; the form issued there points at the server's record of 己.
    QCOMPARE(ledgerOnServer(database), (QStringList{u"入库 Q440000001–Q440000100"_s, u"签发 Q440000002 己"_s,
                                                    u"签发 %1 示范一"_s.arg(issuedOnServer), u"作废 Q440000005"_s}));
}

// A restore onto the server brings the archive's ledger along, its forms
// pointing at the records restored; what the server's ledger already holds
// stays (a log of forms printed: the workstation may not delete from it).
void TestServerMaintenance::restoreCarriesTheLedgerOntoTheServer()
{
    QTemporaryDir out;
    const QString archive = out.filePath(u"folder.cssj"_s);
    {
        MaintenanceShell alone;
        QVERIFY(alone.loggedIn());
        QVERIFY(alone.addChildren({u"丙"_s, u"丁"_s}));
        store::RecordHandle sj = alone.session().engine.file(u"sj"_s);
        sj.moveTo(2);
        ledger::LedgerFile file;
        QVERIFY(file.open(alone.dataFile(u"zj.kx"_s), true, nullptr));
        QCOMPARE(file.入库(ledgerBatch(440000001, 440000100), nullptr), QString());
        // Overlaps the server's batch 440000200 to 440000300 in the numbers 440000200 to 440000250
        // without being equal to it, so it is neither the same batch nor a separate one.
        QCOMPARE(file.入库(ledgerBatch(440000150, 440000250), nullptr), QString());
        QCOMPARE(file.签发(ledgerIssue(u"Q440000002"_s, sj.recordId()), {}), QString());
        // Also issued on the server below, to another record. A merge is refused over such a form;
        // a restore goes through and keeps the server's issue.
        QCOMPARE(file.签发(ledgerIssue(u"Q440000009"_s, sj.recordId()), {}), QString());
        QVERIFY(
            alone.inWindow(u"菜单数据备份"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"备份(&Y)"_s); }));
    }
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    {
        std::shared_ptr<server::PgConnection> connection = database.connect();
        server::ServerLedger ward(connection);
        QCOMPARE(ward.入库(ledgerBatch(440000001, 440000100), nullptr), QString());
        QCOMPARE(ward.入库(ledgerBatch(440000200, 440000300), nullptr), QString());
        QCOMPARE(ward.签发(ledgerIssue(u"Q440000009"_s, 1), {}), QString());
    }
    MaintenanceShell ward(database.uri());
    QVERIFY(ward.loggedIn());
    QVERIFY(ward.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"恢复(&Y)"_s); }));
    // value(0) gives an empty string when no box was shown, so the check fails with a message
    // where first() would be invalid on an empty list. Only the start is compared, as the text may
    // go on.
    QVERIFY2(ward.fake.messages.texts().value(0).startsWith(u"数据恢复成功！"_s),
             qPrintable(ward.fake.messages.texts().join(u'|')));
    QCOMPARE(namesOnServer(database).mid(1), (QStringList{u"丙"_s, u"丁"_s}));
    // The same batch once, the overlapping one left out; Q440000002 goes to
    // the restored 丙; Q440000009 stays as the server issued it, to a record
    // the restore replaced.
    QCOMPARE(ledgerOnServer(database), (QStringList{u"入库 Q440000001–Q440000100"_s, u"入库 Q440000200–Q440000300"_s,
                                                    u"签发 Q440000002 丙"_s, u"签发 Q440000009 ?"_s}));
}

// Supplies main() with the application object the windows need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestServerMaintenance)
#include "test_server_maintenance.moc"
