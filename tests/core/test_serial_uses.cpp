// A 出生证编号 another record already bears is put to the clerk at every save
// and print, found through the register's index rather than a read of it.
#include "session/form_ledger.h"
#include "session/serial_uses.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/record_engine.h"
#include "store/record_file_format.h"
#include "store/record_file_import.h"
#include "store/schema.h"
#include "support/core/session_fixture.h"

#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using testing_support::SessionFixture;

namespace {

// One record to add before the lookup. voided has a default, so a table row may give just the
// serial and the name.
struct Extra
{
    QString serial;
    QString name;
    bool voided = false;
};

// Appends the demonstration record with these values; the register's
// first-run record (示范一) bears 20030917.
bool add(session::Session &session, const Extra &extra)
{
    // Starting from a complete, valid record means that only the three replaced values can matter.
    // They are found by field name, so the helper does not depend on column positions.
    QVariantList values = store::schema::示范记录();
    const store::FieldList fields = store::schema::证明字段();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name == u"出生证编号"_s)
            values[i] = extra.serial;
        else if (fields.at(i).name == u"新生儿姓名"_s)
            values[i] = extra.name;
        else if (fields.at(i).name == u"是否作废"_s)
            values[i] = extra.voided;
    }
    store::RecordHandle sj = session.engine.file(store::别名::sj);
    // The record number is taken before the add and restored after it, so the tests do not depend
    // on where add leaves the cursor.
    const int at = sj.recordNumber();
    const bool added = sj.add(values);
    sj.moveTo(at);
    return added;
}

// Reads through a read-only connection of its own, apart from the engine. Column 3 is the detail
// text of an EXPLAIN QUERY PLAN row, so the helper suits such statements only. A statement that
// cannot be prepared gives an empty list.
QStringList rows(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    QStringList found;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK)
        while (sqlite3_step(statement) == SQLITE_ROW)
            found << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
    // The statement has to go first, because sqlite3_close refuses to close a connection that
    // still has one. Finalizing the null pointer left by a failed prepare does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return found;
}

} // namespace

// Lets a list of records be a column of the test table.
Q_DECLARE_METATYPE(QList<Extra>)

class TestSerialUses : public QObject
{
    Q_OBJECT

private slots:
    void otherRecordsAreNamed_data();
    void otherRecordsAreNamed();
    void lookUpGoesThroughTheIndex();
    void fileWithTheIndexIsTakenIn();
    void ledgerAndRegisterGiveOneFinding();
};

void TestSerialUses::otherRecordsAreNamed_data()
{
    QTest::addColumn<QList<Extra>>("extras");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("recordNumber"); // the record saved; 0: a new one
    QTest::addColumn<bool>("voided");      // the record saved is voided
    QTest::addColumn<QString>("said");     // empty: nothing asked

    // Shared by the plain serial and the one with blanks around it: the comparison ignores the
    // blanks, and the message shows the serial without them.
    const QString once = u"出生证编号20030917已用在登记册第1条记录（示范一）上，每个编号只对应一张印好的证明。"_s;
    QTest::newRow("new record on a used serial") << QList<Extra>{} << u"20030917"_s << 0 << false << once;
    QTest::newRow("blanks around it") << QList<Extra>{} << u" 20030917 "_s << 0 << false << once;
    QTest::newRow("the record itself") << QList<Extra>{} << u"20030917"_s << 1 << false << QString();
    QTest::newRow("a serial nobody has") << QList<Extra>{} << u"20030918"_s << 0 << false << QString();
    // A second record with an empty serial is added on purpose. Two records without a serial do
    // not count as sharing one.
    QTest::newRow("an empty serial") << QList<Extra>{{u""_s, u"二号"_s}} << u""_s << 0 << false << QString();
    QTest::newRow("the saved record is voided") << QList<Extra>{} << u"20030917"_s << 0 << true << QString();
    QTest::newRow("the other is voided") << QList<Extra>{{u"Q1"_s, u"二号"_s, true}} << u"Q1"_s << 0 << false
                                         << QString();
    // Records 1 and 2 both bear the serial. As record 1 is the one being saved, only record 2 is
    // named.
    QTest::newRow("another record, saved as the first")
        << QList<Extra>{{u"20030917"_s, u"二号"_s}} << u"20030917"_s << 1 << false
        << u"出生证编号20030917已用在登记册第2条记录（二号）上，每个编号只对应一张印好的证明。"_s;
    QTest::newRow("without a name") << QList<Extra>{{u"Q1"_s, u""_s}} << u"Q1"_s << 0 << false
                                    << u"出生证编号Q1已用在登记册第2条记录上，每个编号只对应一张印好的证明。"_s;
    // The serial is on records 2 to 5. The message names the first three and then gives the total,
    // 4, so it stays short however many there are.
    QTest::newRow("many")
        << QList<Extra>{{u"Q1"_s, u"二号"_s}, {u"Q1"_s, u"三号"_s}, {u"Q1"_s, u"四号"_s}, {u"Q1"_s, u"五号"_s}}
        << u"Q1"_s << 0 << false
        << u"出生证编号Q1已用在登记册第2条记录（二号）、第3条记录（三号）、第4条记录（四号）等4条记录上，"
           u"每个编号只对应一张印好的证明。"_s;
}

void TestSerialUses::otherRecordsAreNamed()
{
    QFETCH(QList<Extra>, extras);
    QFETCH(QString, serial);
    QFETCH(int, recordNumber);
    QFETCH(bool, voided);
    QFETCH(QString, said);
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    for (const Extra &extra : std::as_const(extras))
        QVERIFY(add(*f.session, extra));
    store::RecordHandle sj = f.session->engine.file(store::别名::sj);
    // The check takes a record's id and not its number, with 0 for a record not yet stored. The
    // row's number is therefore turned into an id by moving there first.
    qint64 id = 0;
    if (recordNumber != 0) {
        sj.moveTo(recordNumber);
        id = sj.recordId();
    }
    // Puts the cursor at a known place, so that the last comparison can tell whether the lookup
    // moved it.
    sj.last();
    const auto finding = session::证件台账(*f.session).检查编号(serial, id, false, voided);
    // No finding is compared as an empty text, the way the rows write it.
    QCOMPARE(finding ? finding->说明 : QString(), said);
    if (finding)
        QCOMPARE(finding->字段, QStringList{u"出生证编号"_s});
    // Looking up moves nothing.
    QCOMPARE(sj.recordNumber(), sj.recordCount());
}

void TestSerialUses::lookUpGoesThroughTheIndex()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    const QString path = f.session->dataFile(u"sj.kx"_s);
    // SQLite uses an index on an expression only where the query has the same expression, so trim
    // and the column must be written here as in the lookup. EXPLAIN QUERY PLAN reports the plan
    // without running the query.
    const QString plan = uR"(EXPLAIN QUERY PLAN SELECT kx_id FROM kx_records WHERE trim("出生证编号") = '1')"_s;
    // No index yet in a fresh file. Together with the same question after the lookup, this shows
    // that the lookup itself creates it.
    QVERIFY(!rows(path, plan).join(u' ').contains(u"kx_by_出生证编号"_s));

    QVERIFY(session::编号已用于其他记录(*f.session, u"20030917"_s, 0));
    QVERIFY2(rows(path, plan).join(u' ').contains(u"USING INDEX kx_by_出生证编号"_s),
             qPrintable(rows(path, plan).join(u' ')));
    // Kept in the file, and the file opens as before.
    f.session->engine.closeAll();
    QVERIFY(f.session->engine.open(path));
    QVERIFY(rows(path, plan).join(u' ').contains(u"USING INDEX kx_by_出生证编号"_s));
    QList<qint64> ids;
    QVERIFY(f.session->engine.file(store::别名::sj).idsWithText(u"出生证编号"_s, u"20030917"_s, &ids));
    QCOMPARE(ids, QList<qint64>{1});
}

void TestSerialUses::fileWithTheIndexIsTakenIn()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    const QString path = f.session->dataFile(u"sj.kx"_s);
    // Done for its effect on the file: the lookup adds the index that the copy is then expected to
    // accept.
    QVERIFY(session::编号已用于其他记录(*f.session, u"20030917"_s, 0));
    // The engine lets go of the file before it is copied and then altered through a separate
    // connection.
    f.session->engine.closeAll();
    const QString copy = f.session->dataFile(u"copy.kx"_s);
    QCOMPARE(store::kx::copyFromElsewhere(path, copy, store::schema::证明字段(), store::kx::Copy::Scratch), QString());

    // The same name on another column is not the program's index.
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // One call runs both statements. The name stays and only the column changes, so a check that
    // compared names alone would still take the file in.
    QCOMPARE(sqlite3_exec(
                 db, R"(DROP INDEX "kx_by_出生证编号"; CREATE INDEX "kx_by_出生证编号" ON kx_records ("新生儿姓名"))",
                 nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    const QString refused =
        store::kx::copyFromElsewhere(path, copy, store::schema::证明字段(), store::kx::Copy::Scratch);
    QVERIFY2(refused.contains(u"索引“kx_by_出生证编号”的定义与本系统的不同"_s), qPrintable(refused));
}

void TestSerialUses::ledgerAndRegisterGiveOneFinding()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    f.session->当前操作员 = u"超级用户"_s;
    f.session->当前操作员类型 = store::操作员类型::管理员;
    session::证件台账 ledger(*f.session);
    // The batch has to agree with itself: 440000001 to 440000100, both ends included, is 100
    // sheets, and the start number has 9 digits. With the prefix, the first serial is Q440000001.
    ledger::入库批次 batch;
    batch.日期 = QDate(2026, 12, 1);
    batch.来源 = u"省卫生健康委员会"_s;
    batch.前缀 = u"Q"_s;
    batch.位数 = 9;
    batch.起号 = 440000001;
    batch.止号 = 440000100;
    batch.张数 = 100;
    QCOMPARE(ledger.入库(batch), QString());
    // 440000500 lies beyond the batch's last number, 440000100, and the serial is now on record 2
    // as well, so both rules have something to say.
    QVERIFY(add(*f.session, {u"Q440000500"_s, u"二号"_s}));

    // Both sentences arrive in a single finding, the one about the stock first and the one about
    // the register after it.
    const auto finding = ledger.检查编号(u"Q440000500"_s, 0, false);
    QVERIFY(finding);
    QCOMPARE(finding->说明, u"出生证编号Q440000500不在已入库的空白证件中。"
                            u"出生证编号Q440000500已用在登记册第2条记录（二号）上，每个编号只对应一张印好的证明。"_s);
    // In stock and on no other record: nothing to ask.
    QVERIFY(!ledger.检查编号(u"Q440000001"_s, 0, false));
}

QTEST_MAIN(TestSerialUses)
#include "test_serial_uses.moc"
