/*
 * Builds a ward with five entries in the audit trail and two waiting in the register's outbox,
 * changes the files with plain SQL behind the store's back, and checks what verifyChain() then
 * reports. Entries are numbered through both places: 1 to 5 are in the trail, 6 and 7 are waiting,
 * and a firstBad of 0 means that nothing is wrong. Further tests let append() or drain() move the
 * waiting entries first, and check that a break is still named or that a register without a noted
 * head gets one.
 */
#include "audit/core/audit_log.h"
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

// Time, operator, workstation and details are fixed, so the entries built here differ only in
// event and certificate; the SQL below picks waiting ones by certificate.
store::AuditEntry entry(const QString &event, const QString &certificate)
{
    store::AuditEntry e;
    e.time = QDateTime(QDate(2026, 12, 13), QTime(9, 0));
    e.operatorName = u"管理员"_s;
    e.workstation = u"病房一"_s;
    e.event = event;
    e.certificate = certificate;
    e.details = {{u"体重"_s, u"3000"_s, u"3100"_s, true}};
    return e;
}

// Runs SQL on the file directly, without the store noticing. There is no create flag, so a wrong
// path fails instead of making an empty database. sqlite3_exec runs several statements separated
// by semicolons, which the upgrade test uses. True means the SQL ran, not that a row was changed.
bool execRaw(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // Also reached after a failed open, since SQLite usually hands out a handle then too; closing
    // a null pointer does nothing.
    sqlite3_close(db);
    return ok;
}

} // namespace

// The trail's end is known to the register and the waiting entries are
// chained: what sqlite3 can do to the trail's end, to the trail file and to
// the outboxes is found, and a later move into the trail cannot seal it.
class TestAuditHead : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void checkFindsWhatTheChainAloneCannot_data();
    void checkFindsWhatTheChainAloneCannot();
    void aMoveAfterABreakKeepsIt_data();
    void aMoveAfterABreakKeepsIt();
    void upgradedWardWithoutAHeadIsTrusted();

private:
    // A ward with 5 entries in its trail and 2 waiting in sj.kx.
    void makeWard(const QString &root);
    QString m_root;
    QTemporaryDir m_dir;
};

// Starts from an empty root each time, so rows can use the same folder name and each tampers with
// a fresh ward.
void TestAuditHead::makeWard(const QString &root)
{
    QDir(root).removeRecursively();
    store::RecordEngine engine;
    const auto result = store::openDataFiles(engine, root, QDate(2026, 12, 13), u"Init-123"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    const QString trail = store::dataFile(root, u".audit.kx"_s);
    // These come before the register's changes because append() also moves waiting entries into
    // the trail. Called afterwards, it would leave nothing in the outbox.
    for (int n = 1; n <= 5; ++n) {
        store::AuditEntry e = entry(u"登录成功"_s, {});
        QString error;
        QVERIFY2(store::audit::append(trail, &e, &error), qPrintable(error));
    }
    store::RecordHandle sj = engine.file(u"sj"_s);
    sj.first();
    for (const QString &certificate : {u"N1"_s, u"N2"_s}) {
        // The entry is handed over with the record change and is stored in sj.kx along with it. No
        // append() follows, so N1 and N2 are still waiting when the engine closes. Both changes go
        // to the first record.
        const audit::写入随改动 companion(trail, entry(u"修改记录"_s, certificate));
        QVERIFY2(sj.write(QVariantMap{{u"新生儿姓名"_s, certificate}}, &companion), qPrintable(engine.lastError()));
    }
    engine.closeAll();
}

// An empty tamper means that the file is deleted. Expected messages are compared in full, counts
// included.
void TestAuditHead::checkFindsWhatTheChainAloneCannot_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<qint64>("firstBad");
    QTest::addColumn<QString>("why");
    // Goes through the same steps as the other rows but changes nothing, so 0 and an empty message
    // are expected.
    QTest::newRow("untouched") << u"sj.kx"_s << u"SELECT 1"_s << qint64(0) << QString();
    // Entries 1 to 4 still form a valid chain by themselves; only the count of 5 noted in the
    // register shows that one is gone.
    QTest::newRow("the last entry cut") << u".audit.kx"_s << u"DELETE FROM audit_entries WHERE seq = 5"_s << qint64(5)
                                        << u"操作日志只有4条，登记册记有5条：最后的记录被删去了。"_s;
    QTest::newRow("the trail file deleted")
        << u".audit.kx"_s << QString() << qint64(1) << u"操作日志文件不见了或被换成了空的：登记册记有5条。"_s;
    QTest::newRow("the trail emptied") << u".audit.kx"_s << u"DELETE FROM audit_entries"_s << qint64(1)
                                       << u"操作日志文件不见了或被换成了空的：登记册记有5条。"_s;
    // The last entry rewritten, its hash made anew: the chain still fits.
    QTest::newRow("the last entry rewritten")
        << u".audit.kx"_s
        << u"UPDATE audit_entries SET hash = (SELECT hash FROM audit_entries WHERE seq = 1) WHERE seq = 5"_s
        << qint64(4) << u"第4条或第5条的内容与校验值不符。"_s;
    // N1 is the first waiting entry: 5 in the trail + 1 = 6.
    QTest::newRow("a waiting entry forged")
        << u"sj.kx"_s << u"UPDATE kx_audit_outbox SET operator = '别人' WHERE certificate = 'N1'"_s << qint64(6)
        << u"sj.kx中待记的第1条与校验值不符。"_s;
    // Here the second entry was changed, yet 6 is expected: the mismatch may lie in either of the
    // two, so the message names both and firstBad gives the earlier one. The rewritten trail entry
    // above follows the same rule with 4 and 5.
    QTest::newRow("the second waiting entry forged")
        << u"sj.kx"_s << u"UPDATE kx_audit_outbox SET workstation = '别处' WHERE certificate = 'N2'"_s << qint64(6)
        << u"sj.kx中待记的第1条或第2条与校验值不符。"_s;
    // The outbox's head still counts two, so the missing one is number 5 + 2 = 7.
    QTest::newRow("the last waiting entry removed")
        << u"sj.kx"_s << u"DELETE FROM kx_audit_outbox WHERE certificate = 'N2'"_s << qint64(7)
        << u"sj.kx中待记的操作日志少了1条。"_s;
    // The row with stamp 0 is no entry but the outbox's head, holding the count and the hash; real
    // entries have stamps above 0. Without it both waiting entries lose their backing, hence 6.
    QTest::newRow("the outbox's head removed") << u"sj.kx"_s << u"DELETE FROM kx_audit_outbox WHERE stamp = 0"_s
                                               << qint64(6) << u"sj.kx中待记的操作日志没有记下的条数和校验值。"_s;
    QTest::newRow("every waiting entry removed") << u"sj.kx"_s << u"DELETE FROM kx_audit_outbox WHERE stamp > 0"_s
                                                 << qint64(6) << u"sj.kx中待记的操作日志少了2条。"_s;
    // Copies N2's row, hash included, under the next stamp. It is the third where the head allows
    // two, so 5 + 3 = 8.
    QTest::newRow("a waiting entry added") << u"sj.kx"_s
                                           << u"INSERT INTO kx_audit_outbox SELECT stamp + 1, time, operator, "
                                              u"workstation, event, 'N3', baby_name, details, hash FROM "
                                              u"kx_audit_outbox WHERE certificate = 'N2'"_s
                                           << qint64(8) << u"sj.kx中待记的第3条不在记下的2条之内。"_s;
}

void TestAuditHead::checkFindsWhatTheChainAloneCannot()
{
    QFETCH(QString, file);
    QFETCH(QString, tamper);
    QFETCH(qint64, firstBad);
    QFETCH(QString, why);
    const QString root = m_dir.filePath(u"ward"_s);
    makeWard(root);
    const QString trail = store::dataFile(root, u".audit.kx"_s);
    // The ward must be whole before the tampering, so that whatever is found later comes from the
    // row's own change. entries counts the trail alone and waiting the outbox alone.
    const store::audit::ChainCheck before = store::audit::verifyChain(trail);
    QVERIFY2(before.intact, qPrintable(before.why));
    QCOMPARE(before.entries, 5);
    QCOMPARE(before.waiting, 2);

    const QString target = store::dataFile(root, file);
    if (tamper.isEmpty())
        QVERIFY(QFile::remove(target));
    else
        QVERIFY(execRaw(target, tamper));
    const store::audit::ChainCheck check = store::audit::verifyChain(trail);
    QCOMPARE(check.why, why);
    QCOMPARE(check.intact, firstBad == 0);
    QCOMPARE(check.firstBad, firstBad);
}

// These four rows expect the same number and message as in the check without a move: moving the
// entries must not change the verdict.
void TestAuditHead::aMoveAfterABreakKeepsIt_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tamper");
    QTest::addColumn<qint64>("firstBad");
    QTest::addColumn<QString>("why");
    QTest::newRow("the last entry cut") << u".audit.kx"_s << u"DELETE FROM audit_entries WHERE seq = 5"_s << qint64(5)
                                        << u"操作日志只有4条，登记册记有5条：最后的记录被删去了。"_s;
    QTest::newRow("the trail file deleted")
        << u".audit.kx"_s << QString() << qint64(1) << u"操作日志文件不见了或被换成了空的：登记册记有5条。"_s;
    QTest::newRow("a waiting entry forged")
        << u"sj.kx"_s << u"UPDATE kx_audit_outbox SET operator = '别人' WHERE certificate = 'N1'"_s << qint64(6)
        << u"sj.kx中待记的第1条与校验值不符。"_s;
    QTest::newRow("the last waiting entry removed")
        << u"sj.kx"_s << u"DELETE FROM kx_audit_outbox WHERE certificate = 'N2'"_s << qint64(7)
        << u"sj.kx中待记的操作日志少了1条。"_s;
}

void TestAuditHead::aMoveAfterABreakKeepsIt()
{
    QFETCH(QString, file);
    QFETCH(QString, tamper);
    QFETCH(qint64, firstBad);
    QFETCH(QString, why);
    const QString root = m_dir.filePath(u"ward"_s);
    makeWard(root);
    const QString trail = store::dataFile(root, u".audit.kx"_s);
    const QString target = store::dataFile(root, file);
    if (tamper.isEmpty())
        QVERIFY(QFile::remove(target));
    else
        QVERIFY(execRaw(target, tamper));
    // The next login moves what waits and appends: the trail goes on, and
    // the break stays named.
    for (int n = 0; n < 2; ++n) {
        // The first login moves the waiting entries and adds its own; the second is added to a
        // trail that already lies beyond the break. Neither may fail, and neither may cover the
        // break.
        store::AuditEntry login = entry(u"登录成功"_s, {});
        QString error;
        QVERIFY2(store::audit::append(trail, &login, &error), qPrintable(error));
    }
    const store::audit::ChainCheck check = store::audit::verifyChain(trail);
    QCOMPARE(check.why, why);
    QVERIFY(!check.intact);
    QCOMPARE(check.firstBad, firstBad);
    // Shows that the entries really were moved, so the break was not kept merely by leaving them
    // in the outbox.
    QCOMPARE(check.waiting, 0);
}

void TestAuditHead::upgradedWardWithoutAHeadIsTrusted()
{
    const QString root = m_dir.filePath(u"ward"_s);
    makeWard(root);
    const QString trail = store::dataFile(root, u".audit.kx"_s);
    const QString sj = store::dataFile(root, u"sj.kx"_s);
    // As a register kept before heads were noted: no head, an outbox without hashes.
    QVERIFY(execRaw(sj, u"DROP TABLE kx_audit_head; DELETE FROM kx_audit_outbox WHERE stamp = 0; "
                        u"ALTER TABLE kx_audit_outbox DROP COLUMN hash"_s));
    // With no head and no hashes there is nothing to hold the trail's end against, so the chain is
    // accepted as it stands.
    store::audit::ChainCheck check = store::audit::verifyChain(trail);
    QVERIFY2(check.intact, qPrintable(check.why));
    QString error;
    // drain() moves what waits without adding an entry of its own, so the trail ends at 5 + 2 = 7.
    QVERIFY2(store::audit::drain(trail, &error), qPrintable(error));
    check = store::audit::verifyChain(trail);
    QVERIFY2(check.intact, qPrintable(check.why));
    QCOMPARE(check.entries, 7);
    // From then on the register knows the trail's end.
    QVERIFY(execRaw(trail, u"DELETE FROM audit_entries WHERE seq = 7"_s));
    // The same kind of cut as in the first test, now at entry 7. It is found only because the move
    // above noted the trail's end in the register.
    QCOMPARE(store::audit::verifyChain(trail).firstBad, 7);
}

QTEST_GUILESS_MAIN(TestAuditHead)
#include "test_audit_head.moc"
