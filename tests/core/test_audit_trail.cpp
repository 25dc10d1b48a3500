/*
 * Tests the audit trail as a hash-linked list of entries and as the destination of changes saved
 * in record files. One group of tests appends entries straight to a trail file, then tampers with
 * it, reads it back or pages through it. Another saves records through the engine with a companion
 * that deposits an entry in the record file's outbox, and a drain later moves those entries into
 * the trail. The last tests go through a session and its user service. Raw SQLite helpers look at
 * the files apart from the store's own readers, and tests build their files in temporary
 * directories or a session fixture.
 */
#include "audit/core/audit_log.h"
#include "session/users_service.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/record_engine.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "support/core/audit_entries.h"
#include "support/core/session_fixture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using testing_support::SessionFixture;

namespace {

// Entries differ by n alone, so a test can predict them: n = 7 gives 09:00:07, certificate
// N0000007 and baby name 王小7. The detail's values "1" and "2" matter too, since one tampering row
// replaces '2' by '3' in the details.
store::AuditEntry entry(int n)
{
    store::AuditEntry e;
    e.time = QDateTime(QDate(2026, 12, 13), QTime(9, 0)).addSecs(n);
    e.operatorName = u"管理员"_s;
    e.workstation = u"病房一"_s;
    e.event = u"修改记录"_s;
    e.certificate = u'N' + QString::number(n).rightJustified(7, u'0');
    e.babyName = u"王小%1"_s.arg(n);
    e.details = {{u"母亲身份证号"_s, u"1"_s, u"2"_s, true}};
    return e;
}

// sqlite3_exec runs several statements separated by semicolons, which the delete-and-renumber row
// relies on. The handle is closed after a failure as well, because sqlite3_open can hand one out
// even when it fails.
bool execRaw(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool ok = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Gives the first column of the first row, or -1 when opening, preparing or stepping fails, so a
// missing table is told apart from an empty one, which counts 0.
qint64 countRaw(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmt = nullptr;
    qint64 count = -1;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int64(stmt, 0);
    // Finalize comes before close, since sqlite3_close refuses a connection with a live statement.
    // Both accept null, so the failure paths need no branch of their own.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// Many entries in one transaction: the chain is the same, the disk is spared.
bool appendAll(const QString &path, const QList<store::AuditEntry> &entries)
{
    // Must come first: the open below lacks SQLITE_OPEN_CREATE and would fail on a file that does
    // not exist.
    if (!store::audit::ensureFile(path, nullptr))
        return false;
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK || db.exec("BEGIN IMMEDIATE") != SQLITE_OK)
        return false;
    // Iterates by copy because appendIn takes a pointer to a mutable entry; the caller's list
    // stays as it was.
    for (store::AuditEntry e : entries)
        if (!store::audit::appendIn(db, "main", &e, nullptr))
            return false;
    return db.exec("COMMIT") == SQLITE_OK;
}

// The order counts: add() is given its values by position, so {N1, 甲} is the certificate number
// and then the name.
const store::FieldList fields{{u"出生证编号"_s, store::FieldType::Text, 20},
                              {u"新生儿姓名"_s, store::FieldType::Text, 20}};

// Writes the entry into the record file's outbox in the write's
// transaction, as the program's companion does, or refuses at a chosen step.
class Companion final : public store::AuditCompanion
{
public:
    // 0 never refuses, 1 refuses in prepare and 2 refuses in write.
    Companion(int failAt = 0) : m_failAt(failAt) {}
    bool prepare(store::SqliteDatabase &, QString *) const override { return m_failAt != 1; }
    bool write(store::SqliteDatabase &db, QString *error) const override
    {
        // With failAt 2 the deposit is not even tried. Otherwise the same entry(1) is deposited
        // for whatever change is saved, so tests can count these entries but not tell them apart
        // by content.
        return m_failAt != 2 && store::audit::deposit(db, entry(1), error);
    }

private:
    int m_failAt;
};

// Entries waiting in the record file's outbox.
qint64 waitingIn(const QString &recordFile)
{
    // The table is there only while something waits, and a drain removes it. Without this check an
    // empty outbox would come back as -1 from the second query instead of 0.
    if (countRaw(recordFile, "SELECT count(*) FROM sqlite_schema WHERE name = 'kx_audit_outbox'") == 0)
        return 0;
    return countRaw(recordFile, "SELECT count(*) FROM kx_audit_outbox WHERE stamp > 0"); // row 0: the head
}

} // namespace

class TestAuditTrail : public QObject
{
    Q_OBJECT

private slots:
    void chainCheckNamesTheFirstEntryThatDoesNotFit_data();
    void chainCheckNamesTheFirstEntryThatDoesNotFit();
    void entriesReadBackWithTheirDetails();
    void filtersAndPagesNewestFirst();
    void entryAndChangeCommitTogetherOrNotAtAll_data();
    void entryAndChangeCommitTogetherOrNotAtAll();
    void killDuringAuditedSavesNeverSplitsThem();
    void registerOperationsLeaveTheirEntries();
    void userChangesNameTheUserNeverTheSecret();
};

// Each row is applied to a trail of eight entries. firstBad 0 stands for an intact chain; for a
// hash mismatch at entry k it is k - 1, the earlier of the two suspects, and for a gap it is the
// entry after the gap.
void TestAuditTrail::chainCheckNamesTheFirstEntryThatDoesNotFit_data()
{
    QTest::addColumn<QByteArray>("tamper");
    QTest::addColumn<qint64>("firstBad");
    QTest::addColumn<QString>("why");
    QTest::newRow("untouched") << QByteArray("SELECT 1") << qint64(0) << QString();
    // A mismatch at entry k leaves open which of k and the one before was
    // changed: the one before may have been rewritten with its own hash.
    QTest::newRow("a detail changed")
        << QByteArray("UPDATE audit_entries SET details = replace(details, '2', '3') WHERE seq = 3") << qint64(2)
        << u"第2条或第3条的内容与校验值不符。"_s;
    QTest::newRow("the operator changed") << QByteArray("UPDATE audit_entries SET operator = '李护士' WHERE seq = 5")
                                          << qint64(4) << u"第4条或第5条的内容与校验值不符。"_s;
    // Entry 1 has none before it, so the message names it alone and firstBad is 1, not 0.
    QTest::newRow("the time changed") << QByteArray(
                                             "UPDATE audit_entries SET time = '2026-01-01 00:00:00.000' WHERE seq = 1")
                                      << qint64(1) << u"第1条的内容与校验值不符。"_s;
    // 'REHASH' is a marker the test looks for, after which it gives entry 3 a fresh hash. Entry 3
    // then fits its own content, and the mismatch first shows at entry 4, hence 3 or 4.
    QTest::newRow("an entry changed with its own hash made anew")
        << QByteArray("UPDATE audit_entries SET operator = '李护士', hash = 'REHASH' WHERE seq = 3") << qint64(3)
        << u"第3条或第4条的内容与校验值不符。"_s;
    QTest::newRow("an entry deleted") << QByteArray("DELETE FROM audit_entries WHERE seq = 4") << qint64(5)
                                      << u"第5条之前缺少第4条。"_s;
    // Numbering has to begin at 1, so a missing head is reported as a gap just like one in the
    // middle.
    QTest::newRow("the first entry deleted")
        << QByteArray("DELETE FROM audit_entries WHERE seq = 1") << qint64(2) << u"第2条之前缺少第1条。"_s;
    // Renumbering after a deletion leaves no gap, but every hash covers its number.
    QTest::newRow("deleted and renumbered")
        << QByteArray("DELETE FROM audit_entries WHERE seq = 2; UPDATE audit_entries SET seq = seq - 1 WHERE seq > 2")
        << qint64(1) << u"第1条或第2条的内容与校验值不符。"_s;
    // The copied hash is a real one from the same trail, but it belongs to entry 1. Entry 6 fails
    // to match it, so the pair reported is 5 or 6.
    QTest::newRow("hash recomputed without the chain")
        << QByteArray("UPDATE audit_entries SET hash = (SELECT hash FROM audit_entries WHERE seq = 1) WHERE seq = 6")
        << qint64(5) << u"第5条或第6条的内容与校验值不符。"_s;
}

void TestAuditTrail::chainCheckNamesTheFirstEntryThatDoesNotFit()
{
    QFETCH(QByteArray, tamper);
    QFETCH(qint64, firstBad);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(u".audit.kx"_s);
    QList<store::AuditEntry> written;
    for (int n = 1; n <= 8; ++n)
        written << entry(n);
    QVERIFY(appendAll(path, written));
    QVERIFY(execRaw(path, tamper.constData()));
    // Entry 3 is fixed here, so a row using the marker has to tamper with seq 3.
    if (tamper.contains("REHASH"))
        QVERIFY(testing_support::rehashEntry(path, 3));
    const store::audit::ChainCheck check = store::audit::verifyChain(path);
    QCOMPARE(check.intact, firstBad == 0);
    QCOMPARE(check.firstBad, firstBad);
    QCOMPARE(check.why, why);
}

void TestAuditTrail::entriesReadBackWithTheirDetails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u".audit.kx"_s);
    store::AuditEntry written = entry(1);
    // Quotes, a comma and a line break would break a careless encoding of the details; the second
    // detail covers an empty old value and a false flag.
    written.details = {{u"备注"_s, u"含“引号”, 逗号"_s, u"新\n行"_s, true}, {u"打印方向"_s, {}, u"横向"_s, false}};
    QString error;
    QVERIFY2(store::audit::append(path, &written, &error), qPrintable(error));
    // append fills in the caller's entry, which is why its number, and below its hash, can be
    // compared with what is read back.
    QCOMPARE(written.seq, qint64(1));
    store::audit::Reader reader;
    QVERIFY(reader.open(path, nullptr));
    const std::optional<store::AuditEntry> read = reader.entry(1);
    QVERIFY(read);
    QCOMPARE(read->time, written.time);
    QCOMPARE(read->operatorName, written.operatorName);
    QCOMPARE(read->certificate, written.certificate);
    QCOMPARE(read->details, written.details);
    QCOMPARE(read->hash, written.hash);
}

// The properties repeat with different periods, so expected lists follow from arithmetic: 管理员 has
// the multiples of 5, 删除记录 the even numbers, and both together the multiples of 10.
void TestAuditTrail::filtersAndPagesNewestFirst()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u".audit.kx"_s);
    QList<store::AuditEntry> written;
    for (int n = 1; n <= 30; ++n) {
        store::AuditEntry e = entry(n);
        // Dates run against the numbering: 30, 29 and 28 fall on 12-01, 12-03 and 12-02. Newest
        // first therefore means highest seq, not latest time.
        e.time = QDateTime(QDate(2026, 12, 1 + n % 3), QTime(10, 0));
        e.event = n % 2 ? u"新增记录"_s : u"删除记录"_s;
        e.operatorName = n % 5 ? u"李护士"_s : u"管理员"_s;
        written << e;
    }
    QVERIFY(appendAll(path, written));
    store::audit::Reader reader;
    QVERIFY(reader.open(path, nullptr));
    // A before of 0 sets no upper bound; any other value is exclusive, so 28 with a limit of 2
    // gives 27 and 26. A caller pages on by passing the last seq it got.
    const auto seqs = [&](const store::audit::Filter &filter, qint64 before, int limit) {
        QList<qint64> out;
        for (const store::AuditEntry &e : reader.page(filter, before, limit, nullptr))
            out << e.seq;
        return out;
    };
    QCOMPARE(seqs({}, 0, 3), (QList<qint64>{30, 29, 28}));
    QCOMPARE(seqs({}, 28, 2), (QList<qint64>{27, 26}));
    const auto by = [](const QString &operatorName, const QString &event, const QString &certificate,
                       const QDate &day = {}) {
        store::audit::Filter filter;
        filter.operatorName = operatorName;
        filter.event = event;
        filter.certificate = certificate;
        // The default day is an invalid QDate, which leaves the dates unfiltered; a given day is
        // both ends of the range.
        filter.from = filter.to = day;
        return filter;
    };
    QCOMPARE(seqs(by(u"管理员"_s, {}, {}), 0, 10), (QList<qint64>{30, 25, 20, 15, 10, 5}));
    QCOMPARE(seqs(by(u"管理员"_s, u"删除记录"_s, {}), 0, 10), (QList<qint64>{30, 20, 10}));
    QCOMPARE(seqs(by({}, {}, u"N0000007"_s), 0, 10), (QList<qint64>{7}));
    // 12-02 holds n ≡ 1 (mod 3); the range is whole days at both ends.
    QCOMPARE(seqs(by({}, {}, {}, QDate(2026, 12, 2)), 0, 3), (QList<qint64>{28, 25, 22}));
    // Text typed into a filter is a value, never SQL.
    QCOMPARE(seqs(by(u"' OR 1=1 --"_s, {}, {}), 0, 10), QList<qint64>());
}

void TestAuditTrail::entryAndChangeCommitTogetherOrNotAtAll_data()
{
    QTest::addColumn<int>("failAt");
    QTest::newRow("both written") << 0;
    QTest::newRow("companion refuses before the transaction") << 1;
    QTest::newRow("entry refused inside the transaction") << 2;
}

// One sequence of add, write and purge runs with a companion that accepts or refuses, and each
// step must succeed or leave the records as they were.
void TestAuditTrail::entryAndChangeCommitTogetherOrNotAtAll()
{
    QFETCH(int, failAt);
    QTemporaryDir dir;
    const QString records = dir.filePath(u"sj.kx"_s);
    const QString trail = dir.filePath(u".audit.kx"_s);
    store::RecordEngine engine;
    QVERIFY(engine.create(records, fields));
    QVERIFY(engine.open(records));
    store::RecordHandle sj = engine.file(u"sj"_s);
    // Saved without a companion, so it leaves no entry: the accepted run ends with three waiting
    // entries, not four.
    QVERIFY(sj.add({u"N1"_s, u"甲"_s}, nullptr));

    const Companion companion(failAt);
    const bool ok = failAt == 0;
    QCOMPARE(sj.add({u"N2"_s, u"乙"_s}, &companion), ok);
    QCOMPARE(sj.recordCount(), ok ? 2 : 1);
    sj.first();
    QCOMPARE(sj.write(QVariantMap{{u"新生儿姓名"_s, u"丙"_s}}, &companion), ok);
    QCOMPARE(sj.readText(u"新生儿姓名"_s), ok ? u"丙"_s : u"甲"_s);
    // Marking takes no companion; the entry belongs to the purge. When that is refused, the marked
    // record is still there and still counted.
    sj.deleteCurrent();
    QCOMPARE(sj.purge(&companion), ok);
    // One record either way: the accepted run had two and purged one, the refused run never gained
    // its second nor lost its first.
    QCOMPARE(sj.recordCount(), 1);
    engine.closeAll();
    QCOMPARE(countRaw(records, "SELECT count(*) FROM kx_records"), ok ? 1 : 1);
    // Committed with the changes, waiting in the register; the trail is not
    // touched until a drain, which moves them all.
    QCOMPARE(waitingIn(records), ok ? 3 : 0);
    QVERIFY(!QFileInfo::exists(trail));
    QVERIFY(store::audit::drain(trail, nullptr));
    QCOMPARE(waitingIn(records), 0);
    // With nothing waiting, the drain makes no audit_entries table, so the query cannot be
    // prepared and the count is -1 rather than 0.
    QCOMPARE(countRaw(trail, "SELECT count(*) FROM audit_entries"), ok ? 3 : -1);
    if (ok)
        QVERIFY(store::audit::verifyChain(trail).intact);
}

void TestAuditTrail::killDuringAuditedSavesNeverSplitsThem()
{
    // A child saves records with their entries, draining the outbox into the
    // trail after every other save, and says so after each save; the kill
    // lands somewhere inside the next save or drain. Every record must have
    // its entry, in the outbox or in the trail, and every entry its record.
    for (int trial = 0; trial < 6; ++trial) {
        QTemporaryDir dir;
        const QString records = dir.filePath(u"sj.kx"_s);
        const QString trail = dir.filePath(u".audit.kx"_s);
        {
            // The engine goes out of scope before the fork, because an SQLite connection must not
            // be carried into a child process. The child opens its own.
            store::RecordEngine engine;
            QVERIFY(engine.create(records, fields));
        }
        int pipeEnds[2];
        QCOMPARE(pipe(pipeEnds), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            close(pipeEnds[0]);
            store::RecordEngine engine;
            // _exit skips the destructors and exit handlers the child inherited from the test
            // process, such as removal of the temporary directory. The differing codes tell which
            // step failed.
            if (!engine.open(records))
                _exit(2);
            store::RecordHandle sj = engine.file(u"sj"_s);
            const Companion companion;
            for (int n = 0;; ++n) {
                if (!sj.add({u"N%1"_s.arg(n), u"甲"_s}, &companion))
                    _exit(3);
                // Drains follow n = 1, 3, 5 and so on, before the byte is sent, so two bytes
                // received mean that two saves and one drain are complete.
                if (n % 2 == 1 && !store::audit::drain(trail, nullptr))
                    _exit(5);
                const char byte = 1;
                if (write(pipeEnds[1], &byte, 1) != 1)
                    _exit(4);
            }
        }
        // Without this the parent would hold a write end itself, and read would block forever if
        // the child died early instead of returning 0 and failing the check below.
        close(pipeEnds[1]);
        char buffer[64];
        qsizetype seen = 0;
        while (seen < 2 + trial) {
            // Reads no more than is still wanted, so the loop ends at exactly 2 + trial bytes.
            // Trials wait for 2 to 7 of them, which moves the kill to different points of the save
            // and drain cycle.
            const ssize_t got = read(pipeEnds[0], buffer, std::min<size_t>(sizeof buffer, size_t(2 + trial - seen)));
            QVERIFY(got > 0);
            seen += got;
        }
        kill(child, SIGKILL);
        int status = 0;
        // Reaping the child makes sure it is gone, and its file locks with it, before the files
        // are opened again.
        waitpid(child, &status, 0);
        close(pipeEnds[0]);
        // Fails if the child left through one of its own _exit calls, as it would then not have
        // been killed in the middle of its work.
        QVERIFY(WIFSIGNALED(status));

        store::RecordEngine engine; // opening plays back any hot journal
        QVERIFY(engine.open(records));
        const int kept = engine.file(u"sj"_s).recordCount();
        engine.closeAll();
        QVERIFY(store::audit::verifyChain(trail).intact);
        // At least, not exactly: the child keeps saving after the last byte the parent read.
        QVERIFY(kept >= 2 + trial);
        const qint64 drained = QFileInfo::exists(trail) ? countRaw(trail, "SELECT count(*) FROM audit_entries") : 0;
        // An entry lost or moved twice would upset the sum. Five records, for example, can be four
        // drained entries and one waiting.
        QCOMPARE(drained + waitingIn(records), qint64(kept));
    }
}

void TestAuditTrail::registerOperationsLeaveTheirEntries()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    session::Session &s = *f.session;
    s.当前操作员 = u"管理员"_s;
    s.当前操作员类型 = store::操作员类型::管理员;
    // This entry goes with no record change and is read from the trail below without a drain.
    QVERIFY(audit::记下(s.经手方(), audit::事件::登录成功, {audit::项(u"用户名"_s, u"管理员"_s)}));
    store::audit::Reader reader;
    QVERIFY(reader.open(audit::日志文件(s), nullptr));
    const std::optional<store::AuditEntry> read = reader.entry(1);
    QVERIFY(read);
    // The time comes from the fixture's clock, so an exact comparison holds.
    QCOMPARE(read->time, f.clock.now());
    QCOMPARE(read->operatorName, u"管理员"_s);
    QCOMPARE(read->workstation, QSysInfo::machineHostName());
    // The trail is hidden in data: a backup's walk passes it by.
    QVERIFY(QFileInfo(audit::日志文件(s)).fileName().startsWith(u'.'));
}

void TestAuditTrail::userChangesNameTheUserNeverTheSecret()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    session::Session &s = *f.session;
    s.当前操作员 = u"超级用户"_s;
    session::UsersService users(s);
    QVERIFY(users.添加({u"李护士"_s, u"生日"_s, u"Secret-1"_s, u"Answer-1"_s, std::nullopt}).成功());
    // The record number is looked up once and still finds the user after the rename, so the
    // deletion can use it too.
    const qint64 id = users.查找(u"李护士"_s)->记录;
    QVERIFY(users.修改(id, {u"李护士长"_s, u"生日"_s, u"Secret-2"_s, std::nullopt, u"管理员"_s}).成功());
    QVERIFY(users.删除(id).成功());

    // The three changes left their entries in an outbox; the reader sees the trail alone, so they
    // have to be moved first.
    QVERIFY(store::audit::drain(audit::日志文件(s), nullptr));
    store::audit::Reader reader;
    QVERIFY(reader.open(audit::日志文件(s), nullptr));
    QStringList seen;
    for (qint64 seq = 1; seq <= 3; ++seq) {
        const std::optional<store::AuditEntry> e = reader.entry(seq);
        QVERIFY(e);
        QStringList parts{e->event};
        // Written as item:before>after, so an addition has nothing before the > and a deletion
        // nothing after it.
        for (const store::AuditDetail &d : e->details)
            parts << d.item + u':' + d.before + u'>' + d.after;
        seen << parts.join(u' ');
    }
    QCOMPARE(seen, (QStringList{u"添加用户 用户名:>李护士 类型:>普通用户"_s,
                                u"修改用户 用户名:李护士>李护士长 类型:普通用户>管理员 密码:>已重新设置"_s,
                                u"删除用户 用户名:李护士长> 类型:管理员>"_s}));
    // Searches the raw bytes, not the parsed entries, so a secret in any column would be found.
    // "$argon2" begins an encoded Argon2 hash, which rules out the stored form of the password as
    // well.
    QFile file(audit::日志文件(s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    for (const char *secret : {"Secret-1", "Secret-2", "Answer-1", "$argon2"})
        QVERIFY2(!bytes.contains(secret), secret);
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestAuditTrail)
#include "test_audit_trail.moc"
