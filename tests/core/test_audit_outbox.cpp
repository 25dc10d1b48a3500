#include "audit/core/audit_log.h"
#include "audit/core/trail_drain.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_restore.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

store::AuditEntry entry(const QString &event, const QString &certificate)
{
    store::AuditEntry e;
    e.time = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    e.operatorName = u"管理员"_s;
    e.workstation = u"病房一"_s;
    e.event = event;
    e.certificate = certificate;
    e.babyName = u"王小明"_s;
    e.details = {{u"体重"_s, u"3000"_s, u"3100"_s, true}};
    return e;
}

bool execRaw(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The first column of the first row, -1 when the statement does not run.
qint64 countRaw(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    qint64 count = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

qint64 waiting(const QString &recordFile)
{
    if (countRaw(recordFile, "SELECT count(*) FROM sqlite_schema WHERE name = 'kx_audit_outbox'") == 0)
        return 0;
    return countRaw(recordFile, "SELECT count(*) FROM kx_audit_outbox WHERE stamp > 0"); // row 0: the head
}

qint64 trailCount(const QString &trail)
{
    return QFileInfo::exists(trail) ? countRaw(trail, "SELECT count(*) FROM audit_entries") : 0;
}

// (event, certificate) of the trail's entries in seq order.
QStringList trailLines(const QString &trail)
{
    QStringList lines;
    store::audit::Reader reader;
    if (!reader.open(trail, nullptr))
        return lines;
    for (const store::AuditEntry &e : reader.page({}, 0, 100000, nullptr))
        lines.prepend(e.event + u' ' + e.certificate);
    return lines;
}

} // namespace

// The outbox: an audited change commits its entry into its own file, and a
// drain moves the waiting entries into the trail, all or nothing, in order.
class TestAuditOutbox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void init();
    void auditedChangeWaitsInItsFileUntilADrain();
    void drainIsAllOrNothing();
    void trailKeepsTheOrderOfEventsAcrossFilesAndStandaloneEntries();
    void failedChangeLeavesNoEntryWaiting();
    void restoreDrainsTheWardAndDropsTheArchivesWaitingEntries();
    void restoreIsRefusedWhenTheWaitingEntriesCannotReachTheTrail();
    void mergeNeverTakesTheArchivesWaitingEntries();
    void outboxOfAnotherShapeIsRefusedOnRestore();
    // Last: it runs the event loop, and with it any drain asked for before.
    void aDrainFollowsSoonAfterAChange();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString data(const QString &root, const QString &name) const { return store::dataFile(path(root), name); }
    // A data folder as the program makes it on its first start.
    void makeInstallation(const QString &root);
    // An audited change of the register at root: its first record's name.
    void auditedChange(const QString &root, const QString &certificate);

    QTemporaryDir m_dir;
};

void TestAuditOutbox::init()
{
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
}

void TestAuditOutbox::makeInstallation(const QString &root)
{
    store::RecordEngine engine;
    const auto result = store::openDataFiles(engine, path(root), QDate(2026, 12, 13), u"Init-123"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    engine.closeAll();
}

void TestAuditOutbox::auditedChange(const QString &root, const QString &certificate)
{
    store::RecordEngine engine;
    QVERIFY(engine.open(data(root, u"sj.kx"_s)));
    store::RecordHandle sj = engine.file(u"sj"_s);
    sj.first();
    const audit::写入随改动 companion(data(root, u".audit.kx"_s), entry(u"修改记录"_s, certificate));
    QVERIFY2(sj.write(QVariantMap{{u"新生儿姓名"_s, certificate}}, &companion), qPrintable(engine.lastError()));
}

void TestAuditOutbox::auditedChangeWaitsInItsFileUntilADrain()
{
    makeInstallation(u"ward"_s);
    const QString sj = data(u"ward"_s, u"sj.kx"_s);
    const QString trail = data(u"ward"_s, u".audit.kx"_s);
    auditedChange(u"ward"_s, u"N1"_s);
    auditedChange(u"ward"_s, u"N2"_s);
    // Committed with the change, in the register itself; the trail untouched.
    QCOMPARE(waiting(sj), 2);
    QCOMPARE(trailCount(trail), 0);
    QCOMPARE(store::audit::pendingCount(trail), 2);

    QString error;
    qint64 moved = 0;
    QVERIFY2(store::audit::drain(trail, &error, &moved), qPrintable(error));
    QCOMPARE(moved, 2);
    QCOMPARE(trailLines(trail), (QStringList{u"修改记录 N1"_s, u"修改记录 N2"_s}));
    const store::audit::ChainCheck chain = store::audit::verifyChain(trail);
    QVERIFY2(chain.intact, qPrintable(chain.why));
    QCOMPARE(chain.entries, 2);
    // Drained, the register has the plain layout again: no outbox table.
    QCOMPARE(countRaw(sj, "SELECT count(*) FROM sqlite_schema WHERE name = 'kx_audit_outbox'"), 0);
    QCOMPARE(store::audit::pendingCount(trail), 0);
    // The entry as written: content, time and details.
    store::audit::Reader reader;
    QVERIFY(reader.open(trail, nullptr));
    const std::optional<store::AuditEntry> first = reader.entry(1);
    QVERIFY(first);
    QCOMPARE(first->time, entry(u"修改记录"_s, u"N1"_s).time);
    QCOMPARE(first->details, entry(u"修改记录"_s, u"N1"_s).details);
    QCOMPARE(first->babyName, u"王小明"_s);

    // A drain with nothing waiting writes nothing.
    const QByteArray before = [&] {
        QFile file(trail);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    QVERIFY(store::audit::drain(trail, &error, &moved));
    QCOMPARE(moved, 0);
    QFile file(trail);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestAuditOutbox::drainIsAllOrNothing()
{
    makeInstallation(u"ward"_s);
    const QString trail = data(u"ward"_s, u".audit.kx"_s);
    store::AuditEntry first = entry(u"登录成功"_s, {});
    QVERIFY(store::audit::append(trail, &first, nullptr));
    auditedChange(u"ward"_s, u"N1"_s);
    {
        store::RecordEngine engine;
        QVERIFY(engine.open(data(u"ward"_s, u"yh.kx"_s)));
        store::RecordHandle yh = engine.file(u"yh"_s);
        yh.first();
        const audit::写入随改动 companion(trail, entry(u"修改用户"_s, {}));
        QVERIFY(yh.write(QVariantMap{{u"密码提示问题"_s, u"问"_s}}, &companion));
    }
    auditedChange(u"ward"_s, u"N2"_s);
    QCOMPARE(store::audit::pendingCount(trail), 3);

    // The trail refuses the third entry of the drain (seq 4): the two moved
    // before it go back, and every outbox keeps its entries.
    QVERIFY(execRaw(trail, "CREATE TRIGGER refuse BEFORE INSERT ON audit_entries WHEN NEW.seq = 4 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QString error;
    QVERIFY(!store::audit::drain(trail, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(trailCount(trail), 1);
    QCOMPARE(waiting(data(u"ward"_s, u"sj.kx"_s)), 2);
    QCOMPARE(waiting(data(u"ward"_s, u"yh.kx"_s)), 1);
    // A standalone entry cannot pass the waiting ones either.
    store::AuditEntry later = entry(u"打印出生证"_s, u"N2"_s);
    QVERIFY(!store::audit::append(trail, &later, nullptr));
    QCOMPARE(trailCount(trail), 1);

    QVERIFY(execRaw(trail, "DROP TRIGGER refuse"));
    qint64 moved = 0;
    QVERIFY2(store::audit::drain(trail, &error, &moved), qPrintable(error));
    QCOMPARE(moved, 3);
    QCOMPARE(trailLines(trail), (QStringList{u"登录成功 "_s, u"修改记录 N1"_s, u"修改用户 "_s, u"修改记录 N2"_s}));
    QVERIFY(store::audit::verifyChain(trail).intact);
    QCOMPARE(store::audit::pendingCount(trail), 0);
}

void TestAuditOutbox::trailKeepsTheOrderOfEventsAcrossFilesAndStandaloneEntries()
{
    makeInstallation(u"ward"_s);
    const QString trail = data(u"ward"_s, u".audit.kx"_s);
    store::RecordEngine engine;
    QVERIFY(engine.open(data(u"ward"_s, u"sj.kx"_s)));
    QVERIFY(engine.open(data(u"ward"_s, u"id.kx"_s)));
    store::RecordHandle sj = engine.file(u"sj"_s);
    store::RecordHandle id = engine.file(u"id"_s);
    sj.first();
    id.first();
    const auto change = [&](store::RecordHandle &file, const QString &field, const QString &certificate) {
        const audit::写入随改动 companion(trail, entry(u"修改记录"_s, certificate));
        return file.write(QVariantMap{{field, certificate}}, &companion);
    };
    QVERIFY(change(sj, u"新生儿姓名"_s, u"A"_s));
    QVERIFY(change(id, u"标题"_s, u"B"_s));
    QVERIFY(change(sj, u"新生儿姓名"_s, u"C"_s));
    // A standalone entry after them comes after them, in one transaction.
    store::AuditEntry standalone = entry(u"打印出生证"_s, u"D"_s);
    qint64 moved = -1;
    QString error;
    QVERIFY2(store::audit::drainThen(trail, &standalone, &moved, &error), qPrintable(error));
    QCOMPARE(moved, 3);
    QCOMPARE(standalone.seq, 4);
    QVERIFY(change(id, u"标题"_s, u"E"_s));
    QVERIFY(change(sj, u"新生儿姓名"_s, u"F"_s));
    store::AuditEntry last = entry(u"打印出生证"_s, u"G"_s);
    QVERIFY(store::audit::append(trail, &last, nullptr));
    QCOMPARE(trailLines(trail), (QStringList{u"修改记录 A"_s, u"修改记录 B"_s, u"修改记录 C"_s, u"打印出生证 D"_s,
                                             u"修改记录 E"_s, u"修改记录 F"_s, u"打印出生证 G"_s}));
    QVERIFY(store::audit::verifyChain(trail).intact);
    // The record files were written meanwhile through their own connections.
    QCOMPARE(sj.readText(u"新生儿姓名"_s), u"F"_s);
    QVERIFY(change(sj, u"新生儿姓名"_s, u"H"_s));
    QCOMPARE(store::audit::pendingCount(trail), 1);
}

void TestAuditOutbox::failedChangeLeavesNoEntryWaiting()
{
    makeInstallation(u"ward"_s);
    const QString sj = data(u"ward"_s, u"sj.kx"_s);
    store::RecordEngine engine;
    QVERIFY(engine.open(sj));
    store::RecordHandle file = engine.file(u"sj"_s);
    file.first();
    const audit::写入随改动 companion(data(u"ward"_s, u".audit.kx"_s), entry(u"修改记录"_s, u"N1"_s));
    // A value the field cannot hold: refused before anything is written.
    QVERIFY(!file.write(QVariantMap{{u"新生儿姓名"_s, QString(200, u'长')}}, &companion));
    QCOMPARE(waiting(sj), 0);
    // A refusal inside the transaction (the register's own trigger) takes
    // the entry back with the change.
    engine.closeAll();
    QVERIFY(execRaw(sj, "CREATE TRIGGER refuse BEFORE UPDATE ON kx_records BEGIN SELECT RAISE(ABORT, 'no'); END"));
    QVERIFY(engine.open(sj));
    store::RecordHandle again = engine.file(u"sj"_s);
    again.first();
    QVERIFY(!again.write(QVariantMap{{u"新生儿姓名"_s, u"乙"_s}}, &companion));
    QCOMPARE(waiting(sj), 0);
    QCOMPARE(countRaw(sj, "SELECT count(*) FROM sqlite_schema WHERE name = 'kx_audit_outbox'"), 0);
}

void TestAuditOutbox::restoreDrainsTheWardAndDropsTheArchivesWaitingEntries()
{
    // The other workstation's register holds entries that were never drained
    // when its data folder was packed.
    makeInstallation(u"other"_s);
    auditedChange(u"other"_s, u"THEIRS1"_s);
    auditedChange(u"other"_s, u"THEIRS2"_s);
    QCOMPARE(waiting(data(u"other"_s, u"sj.kx"_s)), 2);
    QCOMPARE(maintenance::数据打包(store::dataDir(path(u"other"_s)), path(u"other.cssj"_s)), QString());

    // The ward has an entry waiting of its own.
    makeInstallation(u"ward"_s);
    const QString trail = data(u"ward"_s, u".audit.kx"_s);
    auditedChange(u"ward"_s, u"OURS"_s);
    QCOMPARE(waiting(data(u"ward"_s, u"sj.kx"_s)), 1);

    const maintenance::恢复结果 result = maintenance::恢复数据文件(path(u"ward"_s), path(u"other.cssj"_s));
    QVERIFY2(result.成功, qPrintable(result.原因));
    // The ward's entry reached its trail before its register was replaced;
    // the archive's never do.
    QCOMPARE(trailLines(trail), QStringList{u"修改记录 OURS"_s});
    QCOMPARE(countRaw(data(u"ward"_s, u"sj.kx"_s), "SELECT count(*) FROM sqlite_schema WHERE name = 'kx_audit_outbox'"),
             0);
    QCOMPARE(store::audit::pendingCount(trail), 0);
    // The records did come: the register is the archive's.
    store::RecordEngine engine;
    QVERIFY(engine.open(data(u"ward"_s, u"sj.kx"_s)));
    store::RecordHandle sj = engine.file(u"sj"_s);
    sj.first();
    QCOMPARE(sj.readText(u"新生儿姓名"_s), u"THEIRS2"_s);
    engine.closeAll();
    QVERIFY(store::audit::drain(trail, nullptr));
    QCOMPARE(trailLines(trail), QStringList{u"修改记录 OURS"_s});
    QVERIFY(store::audit::verifyChain(trail).intact);
}

void TestAuditOutbox::restoreIsRefusedWhenTheWaitingEntriesCannotReachTheTrail()
{
    makeInstallation(u"other"_s);
    QCOMPARE(maintenance::数据打包(store::dataDir(path(u"other"_s)), path(u"other.cssj"_s)), QString());
    makeInstallation(u"ward"_s);
    auditedChange(u"ward"_s, u"OURS"_s);
    // The trail's place holds something else: the waiting entry could only
    // be lost with the register it waits in.
    const QString trail = data(u"ward"_s, u".audit.kx"_s);
    QFile notATrail(trail);
    QVERIFY(notATrail.open(QIODevice::WriteOnly));
    notATrail.write("not a trail");
    notATrail.close();
    const maintenance::恢复结果 result = maintenance::恢复数据文件(path(u"ward"_s), path(u"other.cssj"_s));
    QVERIFY(!result.成功);
    QVERIFY(!result.需要重新启动);
    QVERIFY2(result.原因.contains(u"待记的操作日志"_s), qPrintable(result.原因));
    QCOMPARE(waiting(data(u"ward"_s, u"sj.kx"_s)), 1);
    store::RecordEngine engine;
    QVERIFY(engine.open(data(u"ward"_s, u"sj.kx"_s)));
    store::RecordHandle sj = engine.file(u"sj"_s);
    sj.first();
    QCOMPARE(sj.readText(u"新生儿姓名"_s), u"OURS"_s);
}

void TestAuditOutbox::mergeNeverTakesTheArchivesWaitingEntries()
{
    makeInstallation(u"other"_s);
    auditedChange(u"other"_s, u"THEIRS"_s);
    QCOMPARE(maintenance::数据打包(store::dataDir(path(u"other"_s)), path(u"other.cssj"_s)), QString());
    makeInstallation(u"ward"_s);
    const QString trail = data(u"ward"_s, u".audit.kx"_s);
    store::RecordEngine engine;
    QVERIFY(engine.open(data(u"ward"_s, u"sj.kx"_s)));
    const maintenance::合并结果 result = maintenance::合并数据(engine, path(u"ward"_s), path(u"other.cssj"_s));
    QVERIFY2(result.成功, qPrintable(result.原因));
    QCOMPARE(result.合并记录数, 1);
    engine.closeAll();
    QCOMPARE(waiting(data(u"ward"_s, u"sj.kx"_s)), 0);
    QVERIFY(store::audit::drain(trail, nullptr));
    QCOMPARE(trailCount(trail), 0);
}

void TestAuditOutbox::outboxOfAnotherShapeIsRefusedOnRestore()
{
    makeInstallation(u"other"_s);
    // Named like the outbox, but not the program's: the file is not one the
    // program wrote.
    QVERIFY(execRaw(data(u"other"_s, u"sj.kx"_s), "CREATE TABLE kx_audit_outbox (stamp INTEGER PRIMARY KEY, x TEXT)"));
    QCOMPARE(maintenance::数据打包(store::dataDir(path(u"other"_s)), path(u"other.cssj"_s)), QString());
    makeInstallation(u"ward"_s);
    const maintenance::恢复结果 result = maintenance::恢复数据文件(path(u"ward"_s), path(u"other.cssj"_s));
    QVERIFY(!result.成功);
    QVERIFY2(result.原因.contains(u"kx_audit_outbox"_s), qPrintable(result.原因));
}

void TestAuditOutbox::aDrainFollowsSoonAfterAChange()
{
    makeInstallation(u"ward"_s);
    const QString trail = data(u"ward"_s, u".audit.kx"_s);
    auditedChange(u"ward"_s, u"N1"_s);
    auditedChange(u"ward"_s, u"N2"_s);
    // The saves returned without the trail: both wait, and one drain is
    // asked for, after the delay.
    QCOMPARE(store::audit::pendingCount(trail), 2);
    QTRY_COMPARE_WITH_TIMEOUT(store::audit::pendingCount(trail), 0, audit::移入延迟毫秒 + 3000);
    QCOMPARE(trailLines(trail), (QStringList{u"修改记录 N1"_s, u"修改记录 N2"_s}));
    QVERIFY(store::audit::verifyChain(trail).intact);
}

QTEST_GUILESS_MAIN(TestAuditOutbox)
#include "test_audit_outbox.moc"
