// The blank-form ledger's file: batches, issues and spoiled forms, its
// refusals, and the reconciliation over it.
#include "ledger/core/form_serial.h"
#include "ledger/core/ledger_file.h"
#include "ledger/core/ledger_restore.h"
#include "ledger/core/reconciliation.h"
#include "store/audit_companion.h"
#include "store/audit_outbox.h"
#include "store/sqlite_statement.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using namespace ledger;

namespace {

// The trail's companion as a record file's write gets it: the entry goes into
// the file's outbox, or (failing) the whole write goes.
class Companion final : public store::AuditCompanion
{
public:
    explicit Companion(bool fails = false) : m_fails(fails) {}
    bool prepare(store::SqliteDatabase &, QString *) const override { return true; }
    bool write(store::SqliteDatabase &db, QString *error) const override
    {
        // Failing here leaves no row in the outbox, only the text and false, so the ledger has to
        // undo what it wrote before calling. aWriteWhoseEntryFailsLeavesNothing counts the rows to
        // see that it did.
        if (m_fails) {
            *error = u"refused"_s;
            return false;
        }
        store::AuditEntry entry;
        entry.time = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
        entry.operatorName = u"管理员"_s;
        entry.event = u"证件入库"_s;
        return store::audit::deposit(db, entry, error);
    }

private:
    bool m_fails;
};

// An entry given whole, as the program's companion gives it, for a ledger
// whose changes go into the trail's own transaction.
class Whole final : public store::AuditCompanion
{
public:
    // Only the event is filled in, because trailEvents() reads nothing else back from the trail.
    explicit Whole(const QString &event) { m_entry.event = event; }
    bool prepare(store::SqliteDatabase &, QString *) const override { return true; }
    // Returning false makes a ledger that writes through this call fail its whole write. The trail
    // test therefore passes only if the ledger takes the entry from auditEntry() instead.
    bool write(store::SqliteDatabase &, QString *) const override { return false; }
    store::AuditEntry *auditEntry() const override { return &m_entry; }

private:
    // auditEntry() is const but hands out a pointer through which the entry can be changed.
    // Without mutable that would not compile, and the tests declare their Whole objects const.
    mutable store::AuditEntry m_entry;
};

// Reads the trail through a connection of its own, so it sees what was committed and not what a
// ledger still holds open. A trail that cannot be opened gives an empty list, which fails the
// comparison with the expected events.
QStringList trailEvents(const QString &trail)
{
    store::SqliteDatabase db;
    QStringList events;
    if (db.open(trail, SQLITE_OPEN_READONLY) != SQLITE_OK)
        return events;
    store::SqliteStatement s(db.handle(), u"SELECT event FROM audit_entries ORDER BY seq"_s);
    // The loop ends on any result but a row, an error included, so a failed read shows up as a
    // list that is too short.
    while (s.step() == SQLITE_ROW)
        events << s.columnText(0);
    return events;
}

// Builds a batch that agrees with itself unless a count is given: 440000001 to 440000500 makes
// 440000500 - 440000001 + 1 = 500 forms. Any negative count asks for this sum; any other is stored
// as it is, which is how a test gets a count that contradicts the range.
入库批次 batch(const QString &prefix, qint64 first, qint64 last, qint64 count = -1, const QDate &day = {2026, 3, 1})
{
    入库批次 b;
    b.日期 = day;
    b.来源 = u"市卫生健康委员会"_s;
    // A bare "Q" has no digits and does not parse, so it is used unchanged. A prefix typed with
    // digits, such as "Q44", would be cut back to its letter.
    const auto serial = 证件编号::解析(prefix);
    b.前缀 = serial ? serial->前缀 : prefix;
    b.位数 = 9;
    b.起号 = first;
    b.止号 = last;
    b.张数 = count < 0 ? last - first + 1 : count;
    b.操作员 = u"管理员"_s;
    b.时间 = QDateTime(day, QTime(8, 0));
    return b;
}

// Filled by position, so the order of the struct's fields matters here. The record number is what
// 状态() later returns as 记录, and the tests use it to tell which of two issues of one serial was
// kept.
签发记录 issue(const QString &serial, qint64 record, const QDateTime &at)
{
    return {0, serial, record, u"首次签发"_s, {}, u"张三"_s, at, u"新生儿姓名：李小明"_s};
}

// The reason is not free text: 污损 and 打印错误 are accepted in these tests, while 无此原因 is used to make
// the write fail.
废证记录 spoil(const QString &serial, const QDateTime &at, const QString &reason = u"污损"_s)
{
    return {0, serial, reason, {}, 0, u"张三"_s, at};
}

// Gives the first column of the first row, or -1 if the query yields none or fails, so a misspelt
// table name cannot pass for a count of 0. It uses the ledger's own connection. The SQL is read as
// Latin-1, so a Chinese literal in it would be garbled.
qint64 count(LedgerFile &file, const char *sql)
{
    store::SqliteStatement s(file.database().handle(), QString::fromLatin1(sql));
    return s.step() == SQLITE_ROW ? s.columnInt64(0) : -1;
}

// A time in March 2026, the month that reconciliationNamesEveryGap takes as its period; issues
// before or after it spell out their own date.
QDateTime at(int day, int hour = 10)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, 0));
}

} // namespace

class LedgerFileTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    // Qt Test runs all slots on one object, and a data-driven slot once for each row, so the
    // counter gives every run a new file: zj1.kx, zj2.kx and so on. Tests rely on that when they
    // call their first batch number 1.
    QString nextPath() { return m_dir.filePath(u"zj%1.kx"_s.arg(++m_files)); }

private slots:
    void serialsSplitAtTheLastLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("number");
        QTest::newRow("letter and nine digits") << u"Q440000123"_s << u"Q"_s << 9 << qint64(440000123);
        QTest::newRow("blanks around") << u" Q440000123 "_s << u"Q"_s << 9 << qint64(440000123);
        // The width has to be kept beside the number: 12 alone would be written back as "12", and
        // only width 4 restores "0012".
        QTest::newRow("digits only") << u"0012"_s << QString() << 4 << qint64(12);
        QTest::newRow("no digits") << u"Q"_s << QString() << 0 << qint64(0);
        // These nineteen digits would still fit into a qint64, so the refusal comes from a limit
        // on the digits and not from a failed conversion.
        QTest::newRow("too many digits") << u"Q1234567890123456789"_s << QString() << 0 << qint64(0);
    }
    void serialsSplitAtTheLastLetter()
    {
        QFETCH(QString, text);
        const auto serial = 证件编号::解析(text);
        QFETCH(int, width);
        // Width 0 marks a text that must not parse. Such a row ends after this check, so its
        // prefix and number are never compared.
        QCOMPARE(serial.has_value(), width > 0);
        if (!serial)
            return;
        QTEST(serial->前缀, "prefix");
        QCOMPARE(serial->位数, width);
        QTEST(serial->号码, "number");
        QCOMPARE(serial->文字(), text.trimmed());
        // A prefix typed with some of the digits reads as the same serials.
        QCOMPARE(证件编号::组成(u"Q44"_s, u"0000123"_s)->文字(), u"Q440000123"_s);
    }

    void batchesAreRefused_data()
    {
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<QString>("refusal");
        // 601 to 700 are 100 forms, since both ends count, so 99 is one short.
        QTest::newRow("count against the range") << qint64(440000601) << qint64(440000700) << qint64(99)
                                                 << u"张数99与号段Q440000601–Q440000700的100张不符，没有入库！"_s;
        QTest::newRow("overlapping the first") << qint64(440000450) << qint64(440000550) << qint64(-1)
                                               << u"号段Q440000450–Q440000550与第1批（Q440000001–Q440000500）重叠，"
                                                  u"没有入库！"_s;
        QTest::newRow("inside the first") << qint64(440000002) << qint64(440000002) << qint64(-1)
                                          << u"号段Q440000002–Q440000002与第1批（Q440000001–Q440000500）重叠，"
                                             u"没有入库！"_s;
        // The count is given as 1 because the range would work out at -99. It does not fit the
        // range either, yet the expected refusal names the range, so the range has to be checked
        // before the count.
        QTest::newRow("end before start")
            << qint64(440000900) << qint64(440000800) << qint64(1) << u"号段无效：止号不能小于起号！"_s;
    }
    void batchesAreRefused()
    {
        LedgerFile file;
        QVERIFY(file.open(nextPath(), true, nullptr));
        const Companion audit;
        QCOMPARE(file.入库(batch(u"Q"_s, 440000001, 440000500), &audit), QString());
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        // This variable hides the helper of the same name, which is why the outbox is counted with
        // ::count below.
        QFETCH(qint64, count);
        QTEST(file.入库(batch(u"Q"_s, first, last, count), &audit), "refusal");
        QCOMPARE(file.批次().size(), 1);
        // Only the accepted batch left an entry, in the same file.
        QCOMPARE(::count(file, "SELECT count(*) FROM kx_audit_outbox WHERE stamp > 0"), qint64(1));
    }

    void aCorrectionReplacesABatchOnce()
    {
        LedgerFile file;
        QVERIFY(file.open(nextPath(), true, nullptr));
        const Companion audit;
        QCOMPARE(file.入库(batch(u"Q"_s, 440000001, 440000500), &audit), QString());
        入库批次 corrected = batch(u"Q"_s, 440000001, 440000400);
        // Names the batch to be replaced by its number. The file is new, so the batch entered
        // above is number 1.
        corrected.更正 = 1;
        // The replaced batch's own range is free to the correction.
        QCOMPARE(file.入库(corrected, &audit), QString());
        QCOMPARE(file.入库(corrected, &audit), u"要更正的第1批已被更正或不存在，没有入库！"_s);
        // Serial 450 was covered only by the replaced batch and leaves the stock with it; 400 is
        // the last one the correction still covers.
        QCOMPARE(file.状态(u"Q440000450"_s).状况, 证件状况::不在库存);
        QCOMPARE(file.状态(u"Q440000400"_s).状况, 证件状况::在库);
        // A replaced batch is not removed: the list still holds it, first and flagged, with the
        // correction after it.
        const QList<入库批次> batches = file.批次();
        QCOMPARE(batches.size(), 2);
        QVERIFY(batches.at(0).已被更正);
        QVERIFY(!batches.at(1).已被更正);
    }

    void theDatabaseRefusesASerialTwiceAndAnyRewrite()
    {
        const QString path = nextPath();
        LedgerFile file;
        QVERIFY(file.open(path, true, nullptr));
        const Companion audit;
        QCOMPARE(file.入库(batch(u"Q"_s, 440000001, 440000500), &audit), QString());
        QCOMPARE(file.签发(issue(u"Q440000001"_s, 7, at(2)), {&audit}), QString());
        QCOMPARE(file.签发(issue(u"Q440000001"_s, 8, at(3)), {&audit}),
                 u"证件Q440000001已经签发过，同一张证件不能签发两次！"_s);
        // Even a writer that skips the program's checks meets the constraint and the triggers.
        LedgerFile other;
        // A second connection to the same file, opened without creating it, while the first stays
        // open. Its statements go straight to SQLite, so only the schema can stop them.
        QVERIFY(other.open(path, false, nullptr));
        QCOMPARE(other.database().exec("INSERT INTO issues (serial, prefix, width, number, record_id, kind, reason, "
                                       "operator, issued_at, printed) VALUES ('Q440000001', 'Q', 9, 440000001, 9, "
                                       "'首次签发', '', 'x', '2026-03-04 10:00:00', '')"),
                 SQLITE_CONSTRAINT);
        // SQLite's triggers run once for each row touched, so these two statements prove something
        // only because a batch and an issue are already in the file.
        QCOMPARE(other.database().exec("UPDATE batches SET count = 1"), SQLITE_CONSTRAINT);
        QCOMPARE(other.database().exec("DELETE FROM issues"), SQLITE_CONSTRAINT);
        const ledger::证件状态 state = file.状态(u"Q440000001"_s);
        QCOMPARE(state.状况, 证件状况::已签发);
        // Record 7 was the first to get the serial; neither the refused issue for 8 nor the raw
        // insert for 9 may have replaced it.
        QCOMPARE(state.记录, qint64(7));
    }

    void aWriteWhoseEntryFailsLeavesNothing()
    {
        LedgerFile file;
        QVERIFY(file.open(nextPath(), true, nullptr));
        const Companion audit;
        const Companion refusing(true);
        QCOMPARE(file.入库(batch(u"Q"_s, 440000001, 440000500), &audit), QString());
        // A reissue is given two entries, and here the first succeeds before the second fails. By
        // then the first entry is already written, so the counts below show that it is taken back
        // together with the rows.
        QVERIFY(!file.作废(spoil(u"Q440000002"_s, at(2)), &refusing).isEmpty());
        QVERIFY(
            !file.换证(spoil(u"Q440000003"_s, at(2)), issue(u"Q440000004"_s, 1, at(2)), {&audit, &refusing}).isEmpty());
        QCOMPARE(count(file, "SELECT count(*) FROM spoiled"), qint64(0));
        QCOMPARE(count(file, "SELECT count(*) FROM issues"), qint64(0));
        QCOMPARE(count(file, "SELECT count(*) FROM kx_audit_outbox WHERE stamp > 0"), qint64(1));
    }

    void aFileThatIsNoLedgerIsRefused()
    {
        const QString path = nextPath();
        {
            // The scope closes this connection before the ledger opens the same path.
            store::SqliteDatabase db;
            QCOMPARE(db.open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
            QCOMPARE(db.exec("CREATE TABLE t (x)"), SQLITE_OK);
        }
        LedgerFile file;
        QString error;
        // Asking for the file to be created must not turn another program's database into a ledger
        // by adding tables to it.
        QVERIFY(!file.open(path, true, &error));
        QVERIFY2(error.contains(u"不是"_s), qPrintable(error));
        QVERIFY(!LedgerFile::isOn(path));
        QVERIFY(!LedgerFile::isOn(m_dir.filePath(u"none.kx"_s)));
    }

    // What a restore does with an archive's ledger: its rows kept, anything
    // of its own in the schema refused.
    void anArchivedLedgerIsRebuiltOnlyWhenItIsOurs()
    {
        const QString path = nextPath();
        {
            // 重建台账 works on the path, so the ledger has to be closed first; the scope sees to
            // that. With no companion given, the batch and the issue leave no entries.
            LedgerFile file;
            QVERIFY(file.open(path, true, nullptr));
            QCOMPARE(file.入库(batch(u"Q"_s, 440000001, 440000500), nullptr), QString());
            QCOMPARE(file.签发(issue(u"Q440000001"_s, 7, at(2)), {}), QString());
        }
        QCOMPARE(重建台账(path), QString());
        LedgerFile rebuilt;
        QVERIFY(rebuilt.open(path, false, nullptr));
        QCOMPARE(rebuilt.状态(u"Q440000001"_s).记录, qint64(7));
        QCOMPARE(rebuilt.批次().size(), 1);
        // A single view that the program does not create is enough for a refusal, though the rows
        // are still good. The connection is closed again before the next rebuild.
        QCOMPARE(rebuilt.database().exec("CREATE VIEW extra AS SELECT 1"), SQLITE_OK);
        rebuilt.database().close();
        QCOMPARE(重建台账(path), u"台账的结构与本程序的不同。"_s);
    }

    // Received 500 before the period and 100 in it; in the period: a run of
    // three skipped, one form spoiled and later issued, one issued from
    // outside the stock.
    void reconciliationNamesEveryGap()
    {
        LedgerFile file;
        QVERIFY(file.open(nextPath(), true, nullptr));
        const Companion audit;
        QCOMPARE(file.入库(batch(u"Q"_s, 440000001, 440000500, -1, {2026, 2, 1}), &audit), QString());
        QCOMPARE(file.入库(batch(u"Q"_s, 440000501, 440000600, -1, {2026, 3, 5}), &audit), QString());
        // Before the period: two issued.
        QCOMPARE(file.签发(issue(u"Q440000001"_s, 1, QDateTime({2026, 2, 20}, QTime(9, 0))), {&audit}), QString());
        QCOMPARE(file.签发(issue(u"Q440000002"_s, 2, QDateTime({2026, 2, 21}, QTime(9, 0))), {&audit}), QString());
        // In it.
        QCOMPARE(file.签发(issue(u"Q440000003"_s, 3, at(2)), {&audit}), QString());
        QCOMPARE(file.签发(issue(u"Q440000007"_s, 4, at(3)), {&audit}), QString()); // 4–6 skipped
        QCOMPARE(file.作废(spoil(u"Q440000008"_s, at(4)), &audit), QString());
        // The ledger accepts the issue of a form registered as spoiled; it is the reconciliation
        // that reports it.
        QCOMPARE(file.签发(issue(u"Q440000008"_s, 5, at(6)), {&audit}), QString()); // spoiled, then used
        QCOMPARE(file.签发(issue(u"Q440000009"_s, 6, at(7)), {&audit}), QString());
        QCOMPARE(file.作废(spoil(u"Q440000009"_s, at(8), u"打印错误"_s), &audit), QString()); // a reprint
        QCOMPARE(file.签发(issue(u"X000001"_s, 7, at(9)), {&audit}), QString());
        // After it: not counted.
        QCOMPARE(file.签发(issue(u"Q440000010"_s, 8, QDateTime({2026, 4, 2}, QTime(9, 0))), {&audit}), QString());

        const 对账结果 result = 对账(file, {2026, 3, 1}, {2026, 3, 31});
        QCOMPARE(result.错误, QString());
        // 500 received in February less the two issued then.
        QCOMPARE(result.期初结存, qint64(498));
        QCOMPARE(result.本期入库, qint64(100));
        QCOMPARE(result.本期签发, qint64(5)); // 3, 7, 8, 9 and X000001
        QCOMPARE(result.本期作废, qint64(1)); // 8 spoiled blank; 9 was already issued
        // Of the 600 forms received, six are used by the end of March: 1, 2, 3, 7, 8 and 9. The
        // skipped 4 to 6 still count as stock, and so does 10, issued in April.
        QCOMPARE(result.期末结存, qint64(594));
        // The outside form and the form used twice make the two missing.
        QCOMPARE(result.差额(), qint64(-2));
        // The lists are compared in order, so the kinds must come in this sequence. The gap lies
        // between two used serials; the unused forms after the last one are not reported as
        // skipped.
        QCOMPARE(result.问题, (QList<对账问题>{{问题类别::断号, u"Q440000004–Q440000006"_s, u"3张跳过未用，仍算在库"_s},
                                               {问题类别::重复使用, u"Q440000008"_s, u"已登记为废证后又签发"_s},
                                               {问题类别::库外证件, u"X000001"_s, u"签发的证件不在已入库的号段内"_s}}));
        QVERIFY(!result.相符());

        // Before the gap and the double use, the period balances.
        const 对账结果 february = 对账(file, {2026, 2, 1}, {2026, 2, 28});
        // Same file, earlier period: the batch and the issues of March and April must not show in
        // February's figures.
        QCOMPARE(february.期初结存 + february.本期入库, qint64(500));
        QCOMPARE(february.本期签发, qint64(2));
        QCOMPARE(february.期末结存, qint64(498));
        QVERIFY(february.相符());
    }

    // A print's issue, its entry and the print's own: one transaction of the
    // trail with the ledger attached, so all are written or none.
    void anIssueAndItsEntriesAreOneWriteOfTheTrail()
    {
        QTemporaryDir dir;
        const QString trail = dir.filePath(u".audit.kx"_s);
        LedgerFile file;
        QVERIFY(file.open(dir.filePath(u"zj.kx"_s), true, nullptr));
        QCOMPARE(file.入库(batch(u"Q"_s, 440000001, 440000010), nullptr), QString());
        // From here on the ledger's writes go into the trail. The batch above came earlier and
        // without a companion, so the trail starts out with no entry from it.
        file.随日志写入(trail);
        const Whole print(u"打印出生证"_s), issued(u"证件签发"_s);
        QCOMPARE(file.签发(issue(u"Q440000001"_s, 1, at(2)), {&print, &issued}), QString());
        QCOMPARE(trailEvents(trail), (QStringList{u"打印出生证"_s, u"证件签发"_s}));
        QCOMPARE(file.状态(u"Q440000001"_s).状况, 证件状况::已签发);
        // The entries went straight into the trail, so the ledger never had to create an outbox
        // table.
        QCOMPARE(count(file, "SELECT count(*) FROM sqlite_schema WHERE name = 'kx_audit_outbox'"), 0);

        // Refused by the ledger: neither the issue nor its entries.
        const Whole again(u"打印出生证"_s), twice(u"证件签发"_s);
        QCOMPARE(file.签发(issue(u"Q440000001"_s, 2, at(3)), {&again, &twice}),
                 u"证件Q440000001已经签发过，同一张证件不能签发两次！"_s);
        // A spoil that cannot be written takes the reissue with it.
        const Whole s1(u"废证登记"_s), i1(u"证件签发"_s);
        // The reason is one the ledger does not accept, so the spoil fails although the issue of
        // 440000002 would be valid alone. Two events and one issue, as before, show that nothing
        // of the pair stayed.
        QVERIFY(!file.换证(spoil(u"Q440000001"_s, at(3), u"无此原因"_s), issue(u"Q440000002"_s, 1, at(3)), {&s1, &i1})
                     .isEmpty());
        QCOMPARE(trailEvents(trail).size(), 2);
        QCOMPARE(count(file, "SELECT count(*) FROM issues"), qint64(1));
    }
};

QTEST_GUILESS_MAIN(LedgerFileTest)
#include "test_ledger_file.moc"
