/*
 * Runs one set of record-engine scenarios twice, on a local record file and on a server table, so
 * that both kinds of register are held to the same behaviour. Qt Test calls init before and
 * cleanup after each data row, and the row's tag decides the backend. A scenario then asks
 * openEmpty for a register without records, works on it through a RecordHandle from the shared
 * engine, and often calls reopen before checking, so that the checks see what was stored. Only
 * openEmpty and reopen know the difference between the backends; the scenarios themselves do not
 * branch on it.
 */
#include "server/server_register.h"
#include "server/server_schema.h"
#include "store/date_text.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "throwaway_database.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using store::RecordEngine;
using store::RecordHandle;
using store::RecordRow;

namespace {

const QString kName = u"新生儿姓名"_s;
const QString kBorn = u"出生时间"_s;
const QString kVoid = u"是否作废"_s;
const QString kNote = u"备注"_s;
const QString kSize = u"标题字号"_s; // an integer field of the settings register

// The values m_backend can take. openEmpty and reopen compare against onDisk and treat anything
// else as the server.
const QString onDisk = u"记录文件"_s;
const QString onServer = u"服务器"_s;

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

} // namespace

// The record engine's behaviour that both kinds of register share, run once
// against a record file and once against the server's table for it.
class TestStoreBackends : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Qt Test runs the slot with the _data suffix to get the rows for the test of the same name. A
    // test without such a partner would have no tag, and init would then run it on the record file
    // alone.
    void navigation_data() { backends(); }
    void navigation();
    void emptyRegisterReadsEmptyValues_data() { backends(); }
    void emptyRegisterReadsEmptyValues();
    void typedRoundTripSurvivesReopening_data() { backends(); }
    void typedRoundTripSurvivesReopening();
    void integersRoundTripAndRefuseOverflow_data() { backends(); }
    void integersRoundTripAndRefuseOverflow();
    void addFillsOmittedAndWriteKeepsOmitted_data() { backends(); }
    void addFillsOmittedAndWriteKeepsOmitted();
    void refusedValuesChangeNothing_data() { backends(); }
    void refusedValuesChangeNothing();
    void writeRecordsIsAllOrNothing_data() { backends(); }
    void writeRecordsIsAllOrNothing();
    void purgeRenumbersAndKeepsIds_data() { backends(); }
    void purgeRenumbersAndKeepsIds();
    void readAtDoesNotMove_data() { backends(); }
    void readAtDoesNotMove();
    void findFromCurrentRecord_data() { backends(); }
    void findFromCurrentRecord();
    void copyMatchingLinksToSource_data() { backends(); }
    void copyMatchingLinksToSource();
    void appendFromAddsAllOrNothing_data() { backends(); }
    void appendFromAddsAllOrNothing();
    void scanOfARange_data() { backends(); }
    void scanOfARange();

private:
    static void backends();
    // An empty register of that alias on the backend under test, open in the engine.
    bool openEmpty(const QString &alias);
    bool reopen(const QString &alias);
    RecordHandle file(const QString &alias) { return m_engine->file(alias); }
    // Values in the alias's field order; fields not named stay invalid.
    static QVariantList values(const QString &alias, const QVariantMap &byField);
    bool addNamed(RecordHandle &handle, const QStringList &names);
    static QStringList namesInOrder(RecordHandle &handle);

    QString m_backend;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Stays null on record file rows. On server rows the first openEmpty of a case makes it, and
    // reopen uses it unchecked, so openEmpty has to come first.
    std::unique_ptr<ThrowawayDatabase> m_database;
    std::unique_ptr<RecordEngine> m_engine;
};

void TestStoreBackends::backends()
{
    // The column's value is not fetched; init goes by the row's tag. Renaming the "server" row
    // without changing init would run both rows on the record file.
    QTest::addColumn<QString>("backend");
    QTest::newRow("record file") << onDisk;
    QTest::newRow("server") << onServer;
}

void TestStoreBackends::init()
{
    // Every case's data tag names its backend.
    m_backend = QByteArray(QTest::currentDataTag()) == "server" ? onServer : onDisk;
    m_dir = std::make_unique<QTemporaryDir>();
    m_engine = std::make_unique<RecordEngine>();
}

void TestStoreBackends::cleanup()
{
    // The engine goes first, so that it has let go of its registers before the database is dropped
    // and the directory with the record files is deleted.
    m_engine.reset();
    m_database.reset();
    m_dir.reset();
}

bool TestStoreBackends::openEmpty(const QString &alias)
{
    if (m_backend == onDisk) {
        const QString path = m_dir->filePath(alias + u".kx"_s);
        return m_engine->create(path, store::schema::fieldsFor(alias)) && m_engine->open(path);
    }
    // A second call in the same case reuses the database and empties only the table of the alias
    // it is given.
    if (!m_database) {
        m_database = std::make_unique<ThrowawayDatabase>();
        if (!m_database->initialise()) {
            qWarning() << m_database->error();
            return false;
        }
    }
    // The first-run records go: each case starts from an empty register.
    const std::unique_ptr<server::PgConnection> connection = m_database->connect();
    // The alias must have a table in the server schema, as the result of tableFor is used
    // unchecked. The rows are deleted before reopen attaches the register, so the engine starts
    // out with an empty one.
    return connection && connection->exec("DELETE FROM " + server::schema::tableFor(alias)->name).ok() && reopen(alias);
}

// Opens the register again under the same alias, on the server over a new connection. Tests go on
// using the handle they took before the call, so a handle has to stay valid across it, with its
// cursor back on the first record.
bool TestStoreBackends::reopen(const QString &alias)
{
    if (m_backend == onDisk)
        return m_engine->open(m_dir->filePath(alias + u".kx"_s));
    QString error;
    std::shared_ptr<server::PgConnection> connection = m_database->connect();
    auto records = connection ? server::ServerRegister::open(connection, alias, &error) : nullptr;
    if (!records) {
        // Either step may have failed: a failed connection leaves its reason in the database
        // object, a failed open leaves it in error.
        qWarning() << error << m_database->error();
        return false;
    }
    m_engine->attach(alias, std::move(records));
    return true;
}

// A name that is not a field of the alias is dropped without a word, so a misspelt key shows up as
// an omitted value and not as a failure here.
QVariantList TestStoreBackends::values(const QString &alias, const QVariantMap &byField)
{
    const store::FieldList fields = store::schema::fieldsFor(alias);
    QVariantList result(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        result[i] = byField.value(fields.at(i).name);
    return result;
}

// Stops at the first refused record and leaves the earlier ones in place. On success the last name
// added is the current record, which callers use to write to it straight away.
bool TestStoreBackends::addNamed(RecordHandle &handle, const QStringList &names)
{
    for (const QString &name : names) {
        if (!handle.add(values(handle.alias(), {{kName, name}})))
            return false;
    }
    return true;
}

// Goes by readAt, so the caller's cursor stays where it was. Record numbers start at 1, hence the
// inclusive upper bound.
QStringList TestStoreBackends::namesInOrder(RecordHandle &handle)
{
    QStringList names;
    for (int n = 1; n <= handle.recordCount(); ++n)
        names << handle.readAt(n, kName).toString();
    return names;
}

void TestStoreBackends::navigation()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY2(addNamed(sj, {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s}), qPrintable(sj.lastError()));
    QCOMPARE(sj.recordNumber(), 5); // the added record is current
    sj.first();
    QCOMPARE(sj.recordNumber(), 1);
    QCOMPARE(sj.readText(kName), u"一"_s);
    sj.skip();
    QCOMPARE(sj.readText(kName), u"二"_s);
    sj.last();
    QCOMPARE(sj.recordNumber(), 5);
    // Skipping from the last record goes one past it: with five records the number becomes 6, the
    // row is empty and the id is 0.
    sj.skip();
    QVERIFY(sj.pastEnd());
    QCOMPARE(sj.recordNumber(), 6);
    QVERIFY(sj.currentRow().isEmpty());
    QCOMPARE(sj.recordId(), 0);
    sj.moveTo(3);
    QCOMPARE(sj.readText(kName), u"三"_s);
    QCOMPARE(sj.recordNumberOfId(sj.recordId()), 3);
    // Any number outside 1 to 5 ends in the same past-the-end state, whether it is too low or too
    // high.
    for (int outside : {0, -1, 6, 100}) {
        sj.moveTo(outside);
        QVERIFY(sj.pastEnd());
    }
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s}));
}

void TestStoreBackends::emptyRegisterReadsEmptyValues()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QCOMPARE(sj.recordCount(), 0);
    // An empty register reports number 0 while also being past the end, unlike a filled one, which
    // reports its count plus one there.
    QCOMPARE(sj.recordNumber(), 0);
    QVERIFY(sj.pastEnd());
    QCOMPARE(sj.readText(kName), QString());
    QVERIFY(store::dates::isUnset(sj.readDateTime(kBorn)));
    QCOMPARE(sj.readLogical(kVoid), false);
    QCOMPARE(sj.readAt(1, kName).toString(), QString());
    // With no current record there is nothing to write to, so write has to fail and leave a
    // reason, where the reads above just give empty values.
    QVERIFY(!sj.write(values(u"sj"_s, {{kName, u"甲"_s}})));
    QVERIFY(!sj.lastError().isEmpty());
}

void TestStoreBackends::typedRoundTripSurvivesReopening()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(sj.add(values(u"sj"_s, {{kName, u"示范一"_s}, {kBorn, at(2003, 12, 13, 21, 3, 5)}, {kVoid, true}})));
    QVERIFY(sj.add(values(u"sj"_s, {{kName, u""_s}, {kBorn, store::dates::unset()}, {kVoid, false}})));
    // A plain date is accepted for a date-time field and reads back as midnight of that day.
    QVERIFY(sj.add(values(u"sj"_s, {{kName, u"日期"_s}, {kBorn, QDate(2024, 2, 29)}})));
    // The name holds characters that mean something in SQL and must come back unchanged. The date
    // given as text has no seconds and reads back as 21:03:00, and the number 1 is taken as true.
    QVERIFY(sj.add(values(u"sj"_s, {{kName, u"文本'\"; --"_s}, {kBorn, u"2003年12月13日21时3分"_s}, {kVoid, 1}})));
    QVERIFY(reopen(u"sj"_s));

    sj.moveTo(1);
    QCOMPARE(sj.read(kName), QVariant(u"示范一"_s));
    QCOMPARE(sj.readDateTime(kBorn), at(2003, 12, 13, 21, 3, 5));
    // Compares the QVariant itself, so the stored flag has to come back as a bool and not as a
    // number.
    QCOMPARE(sj.read(kVoid), QVariant(true));
    sj.moveTo(2);
    QCOMPARE(sj.readText(kName), QString());
    QVERIFY(store::dates::isUnset(sj.readDateTime(kBorn)));
    QCOMPARE(sj.readLogical(kVoid), false);
    sj.moveTo(3);
    QCOMPARE(sj.readDateTime(kBorn), at(2024, 2, 29));
    QCOMPARE(sj.readLogical(kVoid), false);
    sj.moveTo(4);
    QCOMPARE(sj.readText(kName), u"文本'\"; --"_s);
    QCOMPARE(sj.readDateTime(kBorn), at(2003, 12, 13, 21, 3));
    QCOMPARE(sj.readLogical(kVoid), true);
    QCOMPARE(sj.fields().size(), store::schema::证明字段().size());
    QCOMPARE(sj.fields().at(3).name, kBorn);
    QCOMPARE(sj.fields().at(3).type, store::FieldType::DateTime);
}

void TestStoreBackends::integersRoundTripAndRefuseOverflow()
{
    QVERIFY(openEmpty(u"id"_s));
    RecordHandle id = file(u"id"_s);
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, so
    // negating it would give the QVariant a wider type. The text "42" is accepted too and reads
    // back as the number 42.
    for (const QVariant &size : {QVariant(-2147483647 - 1), QVariant(2147483647), QVariant(u"42"_s)})
        QVERIFY(id.add(values(u"id"_s, {{kSize, size}})));
    // One more than the highest int has to be refused, not wrapped or cut; the count of 3 after
    // reopening shows that no record was left behind.
    QVERIFY(!id.add(values(u"id"_s, {{kSize, 2147483648LL}})));
    QVERIFY(reopen(u"id"_s));
    QCOMPARE(id.recordCount(), 3);
    QCOMPARE(id.readAt(1, kSize), QVariant(-2147483647 - 1));
    QCOMPARE(id.readAt(2, kSize), QVariant(2147483647));
    QCOMPARE(id.readAt(3, kSize), QVariant(42));
}

void TestStoreBackends::addFillsOmittedAndWriteKeepsOmitted()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(sj.add(values(u"sj"_s, {{kName, u"甲"_s}, {kBorn, at(2020, 1, 2, 3, 4)}})));
    // The note and the void flag were left invalid in the list, and add stored them as empty text
    // and false.
    QCOMPARE(sj.readText(kNote), QString());
    QCOMPARE(sj.readLogical(kVoid), false);

    // In the list form an invalid value means "leave this field alone", so this changes the note
    // and keeps the name and the birth time.
    QVERIFY(sj.write(values(u"sj"_s, {{kNote, u"备注一"_s}})));
    // In the map form the presence of the key decides, not the validity of its value. That is why
    // the last write of this test can clear the note with an invalid QVariant, which the list form
    // would take as omitted.
    QVERIFY(sj.write(QVariantMap{{kVoid, true}}));
    QVERIFY(reopen(u"sj"_s));
    sj.first();
    QCOMPARE(sj.readText(kName), u"甲"_s);
    QCOMPARE(sj.readDateTime(kBorn), at(2020, 1, 2, 3, 4));
    QCOMPARE(sj.readText(kNote), u"备注一"_s);
    QCOMPARE(sj.readLogical(kVoid), true);
    // Naming a field with an empty value clears it.
    QVERIFY(sj.write(QVariantMap{{kNote, QVariant()}}));
    QCOMPARE(sj.readText(kNote), QString());
}

void TestStoreBackends::refusedValuesChangeNothing()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(addNamed(sj, {u"甲"_s}));
    const QString tooWide = QString(11, u'汉'); // 22 GBK bytes in a field of 20
    QVERIFY(!sj.add(values(u"sj"_s, {{kName, tooWide}})));
    QVERIFY(sj.lastError().contains(kName));
    // The note alone would be fine, but it shares the write with a name that is too wide. The
    // whole write has to fail, so the note is still empty after reopening.
    QVERIFY(!sj.write(values(u"sj"_s, {{kNote, u"改"_s}, {kName, tooWide}})));
    QVERIFY(reopen(u"sj"_s));
    QCOMPARE(sj.recordCount(), 1);
    sj.first();
    QCOMPARE(sj.readText(kName), u"甲"_s);
    QCOMPARE(sj.readText(kNote), QString());
}

void TestStoreBackends::writeRecordsIsAllOrNothing()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(addNamed(sj, {u"一"_s, u"二"_s, u"三"_s}));
    sj.moveTo(2);
    // Record 1 gets a valid change in both calls. The first fails on the over-wide name for record
    // 3, the second on record 9, which does not exist among three, and neither may leave the note
    // of record 1 changed.
    QVERIFY(!sj.writeRecords({{1, {{kNote, u"改"_s}}}, {3, {{kName, QString(11, u'汉')}}}}));
    QVERIFY(!sj.writeRecords({{1, {{kNote, u"改"_s}}}, {9, {{kNote, u"改"_s}}}}));
    QVERIFY(reopen(u"sj"_s));
    QCOMPARE(sj.readAt(1, kNote).toString(), QString());

    QVERIFY(sj.writeRecords({{1, {{kNote, u"改一"_s}}}, {3, {{kNote, u"改三"_s}}}}));
    QCOMPARE(sj.readAt(1, kNote).toString(), u"改一"_s);
    QCOMPARE(sj.readAt(2, kNote).toString(), QString());
    QCOMPARE(sj.readAt(3, kNote).toString(), u"改三"_s);
    QCOMPARE(sj.recordNumber(), 1); // reopening put the cursor on the first record
}

void TestStoreBackends::purgeRenumbersAndKeepsIds()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(addNamed(sj, {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s}));
    sj.moveTo(5);
    // Taken before any record is removed: the id stays with the record, while its number changes
    // from 5 to 3.
    const qint64 fifth = sj.recordId();
    sj.moveTo(2);
    sj.deleteCurrent();
    // Marking record 2 has not shifted the numbers, so 4 still means the fourth name added.
    sj.moveTo(4);
    sj.deleteCurrent();
    QCOMPARE(sj.recordCount(), 5); // marked only
    // The cursor stands on deleted record 4 when the purge runs, and moves to the next record that
    // survives, the former fifth.
    QVERIFY(sj.purge());
    QCOMPARE(sj.recordCount(), 3);
    QCOMPARE(sj.readText(kName), u"五"_s); // took the deleted record's place
    QCOMPARE(sj.recordId(), fifth);
    QCOMPARE(sj.recordNumberOfId(fifth), 3);
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"三"_s, u"五"_s}));

    sj.last();
    sj.deleteCurrent();
    QVERIFY(sj.purge());
    // This time no record follows the deleted one, so the cursor falls back to the new last
    // record.
    QCOMPARE(sj.readText(kName), u"三"_s);
    // An id whose record is gone gives number 0, which no record has.
    QCOMPARE(sj.recordNumberOfId(fifth), 0);
    QVERIFY(addNamed(sj, {u"六"_s}));
    QVERIFY(sj.recordId() > fifth); // ids are never handed out again
    QVERIFY(reopen(u"sj"_s));
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"三"_s, u"六"_s}));
}

void TestStoreBackends::readAtDoesNotMove()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(addNamed(sj, {u"一"_s, u"二"_s, u"三"_s}));
    sj.moveTo(2);
    QCOMPARE(sj.readAt(3, kName).toString(), u"三"_s);
    QCOMPARE(sj.readAt(1, kName).toString(), u"一"_s);
    QCOMPARE(sj.readAt(4, kName).toString(), QString());
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(sj.readText(kName), u"二"_s);
    // The write goes to record 2, where the cursor is, and not to a record that readAt touched
    // last.
    QVERIFY(sj.write(values(u"sj"_s, {{kName, u"改"_s}})));
    QCOMPARE(sj.readAt(2, kName).toString(), u"改"_s);
}

void TestStoreBackends::findFromCurrentRecord()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(addNamed(sj, {u"甲"_s, u"乙"_s, u"甲"_s, u"丙"_s}));
    // The inner lambda keeps its own copy of the name, as it is used after the outer call and its
    // reference parameter have ended.
    const auto named = [](const QString &name) {
        return [name](const RecordRow &row) { return row.text(kName) == name; };
    };
    sj.first();
    // The search starts with the current record itself, so it stays on 1. To get the next match
    // the caller has to skip first, as below, where the search from 2 finds 3.
    QVERIFY(sj.find(named(u"甲"_s)));
    QCOMPARE(sj.recordNumber(), 1);
    sj.skip();
    QVERIFY(sj.find(named(u"甲"_s)));
    QCOMPARE(sj.recordNumber(), 3);
    // The record under test is current, so reads through the handle see it too.
    sj.first();
    QVERIFY(sj.find([&sj](const RecordRow &) { return sj.readText(kName) == u"丙"_s; }));
    QCOMPARE(sj.recordNumber(), 4);
    sj.moveTo(2);
    QVERIFY(!sj.find(named(u"没有的人"_s)));
    QVERIFY(sj.pastEnd());
}

void TestStoreBackends::copyMatchingLinksToSource()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(addNamed(sj, {u"一"_s, u"二"_s, u"三"_s, u"四"_s}));
    // Goes to the fourth record, which is current after addNamed. It is the only one with a birth
    // time and the void flag set, so the second copy below must hold just that one.
    QVERIFY(sj.write(values(u"sj"_s, {{kBorn, at(2021, 3, 4, 5, 6)}, {kVoid, true}})));
    QList<qint64> ids;
    // The list counts from 0 and the records from 1, so ids.at(1) belongs to record 2 and
    // ids.at(3) to record 4.
    for (int n = 1; n <= 4; ++n) {
        sj.moveTo(n);
        ids << sj.recordId();
    }
    sj.moveTo(2);

    // The copies are record files on both backends, even when the register they come from is on
    // the server.
    const QString cx = m_dir->filePath(u"cx.kx"_s);
    const QStringList wanted{u"二"_s, u"四"_s};
    QVERIFY2(sj.copyMatching(cx, [&](const RecordRow &row) { return wanted.contains(row.text(kName)); }),
             qPrintable(sj.lastError()));
    QCOMPARE(sj.recordNumber(), 2); // the cursor stays
    const QString cx1 = m_dir->filePath(u"cx1.kx"_s);
    // This form hands the predicate the value of one named field instead of the whole row.
    QVERIFY2(sj.copyMatching(cx1, kVoid, [](const QVariant &value) { return value.toBool(); }),
             qPrintable(sj.lastError()));

    QVERIFY2(m_engine->open(cx), qPrintable(m_engine->lastError()));
    QVERIFY2(m_engine->open(cx1), qPrintable(m_engine->lastError()));
    // The engine knows an opened file by its base name, so cx.kx is reached as cx.
    RecordHandle copy = file(u"cx"_s);
    QCOMPARE(namesInOrder(copy), wanted);
    QCOMPARE(QFileInfo(copy.sourcePath()).completeBaseName(), u"sj"_s); // the way back to the register
    copy.first();
    QCOMPARE(copy.sourceRecordId(), ids.at(1));
    copy.last();
    QCOMPARE(copy.sourceRecordId(), ids.at(3));
    QCOMPARE(copy.readDateTime(kBorn), at(2021, 3, 4, 5, 6));
    QCOMPARE(copy.readLogical(kVoid), true);
    RecordHandle voided = file(u"cx1"_s);
    QCOMPARE(namesInOrder(voided), QStringList{u"四"_s});
}

void TestStoreBackends::appendFromAddsAllOrNothing()
{
    // Another workstation's register, as a merge brings it.
    const QString theirs = m_dir->filePath(u"sj1.kx"_s);
    {
        // The inner scope ends this engine, and with it its hold on the file, before the engine
        // under test reads from it.
        RecordEngine other;
        QVERIFY(other.create(theirs, store::schema::证明字段()) && other.open(theirs));
        RecordHandle sj1 = other.file(u"sj1"_s);
        // The values are laid out for the sj alias, which works because the file was created with
        // the same fields in the same order.
        QVERIFY(sj1.add(values(u"sj"_s, {{kName, u"外一"_s}, {kBorn, at(2022, 1, 2, 3, 4)}})));
        QVERIFY(sj1.add(values(u"sj"_s, {{kName, u"外二"_s}, {kVoid, true}})));
    }
    const QString template_ = m_dir->filePath(u"mr.kx"_s);
    QVERIFY(m_engine->create(template_, store::schema::模板字段()));

    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(addNamed(sj, {u"一"_s, u"二"_s}));
    // Moves away from the last record, so that an append that moved the cursor would show in the
    // number check below.
    sj.first();
    QVERIFY2(sj.appendFrom(theirs), qPrintable(sj.lastError()));
    QCOMPARE(sj.recordNumber(), 1);
    QVERIFY(!sj.appendFrom(template_)); // other fields
    QVERIFY(sj.lastError().contains(u"字段"_s));
    QVERIFY(!sj.appendFrom(m_dir->filePath(u"没有.kx"_s)));
    QVERIFY(reopen(u"sj"_s));
    // The two refused appends added nothing: two own records come first, then the two from the
    // other file in their order there.
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"二"_s, u"外一"_s, u"外二"_s}));
    sj.moveTo(3);
    QCOMPARE(sj.readDateTime(kBorn), at(2022, 1, 2, 3, 4));
    sj.moveTo(4);
    QCOMPARE(sj.readLogical(kVoid), true);
}

namespace {

constexpr int rangeCount = 620; // more than one of the server's batches

} // namespace

void TestStoreBackends::scanOfARange()
{
    QVERIFY(openEmpty(u"sj"_s));
    RecordHandle sj = file(u"sj"_s);
    for (int n = 1; n <= rangeCount; ++n) {
        // Even records get no birth time. The remainders keep each date valid, as the day is at
        // most 28: record 495 gets 2015-04-20 at 15:00, and since 495 divides by 3 it is also
        // marked void.
        const QVariant born = n % 2 ? QVariant(at(2000 + n % 20, 1 + n % 12, 1 + n % 28, n % 24)) : QVariant();
        QVERIFY(sj.add(values(u"sj"_s, {{kName, u"r%1"_s.arg(n)}, {kBorn, born}, {kVoid, n % 3 == 0}})));
    }
    sj.moveTo(3);
    // One register filled once, read in these ranges.
    struct Range
    {
        const char *name;
        int first;
        int count;
        // How many records should really arrive, which is less than count when the range runs over
        // the end.
        int read;
    };
    // A count of -1 reads to the end. "into the end" starts at 618 and asks for 10, but only 618,
    // 619 and 620 exist, so 3 come. A start past the end or a count of 0 is no error; the scan
    // succeeds and delivers nothing.
    const Range ranges[] = {
        {"start", 1, 3, 3},
        {"across a batch", 495, 10, 10},
        {"into the end", rangeCount - 2, 10, 3},
        {"everything", 1, -1, rangeCount},
        {"past the end", rangeCount + 1, 5, 0},
        {"nothing asked", 10, 0, 0},
    };
    for (const Range &range : ranges) {
        QStringList got;
        // The values arrive in the order the fields are asked for here: name, birth time, void
        // flag. An unset birth time has a null date, and the flag's text is 1 or 0.
        QVERIFY(sj.scan({kName, kBorn, kVoid}, range.first, range.count, [&](std::span<const store::ScanValue> values) {
            const QDate date = values[1].date;
            got << u"%1 %2 %3"_s.arg(values[0].text.toString(), date.isNull() ? u"-"_s : date.toString(Qt::ISODate),
                                     values[2].text.toString());
        }));
        QStringList expected;
        for (int n = range.first; n < range.first + range.read; ++n) {
            const QDate date = n % 2 ? QDate(2000 + n % 20, 1 + n % 12, 1 + n % 28) : QDate();
            expected << u"r%1 %2 %3"_s.arg(n).arg(date.isNull() ? u"-"_s : date.toString(Qt::ISODate),
                                                  n % 3 == 0 ? u"1"_s : u"0"_s);
        }
        QVERIFY2(got == expected, range.name);
    }
    // None of the scans moved the cursor from the record chosen before them.
    QCOMPARE(sj.recordNumber(), 3);
    QVERIFY(!sj.scan({u"无此字段"_s}, 1, 1, [](std::span<const store::ScanValue>) {}));
}

// Runs the tests without a GUI, so no display is needed. The moc file is included after it because
// the class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TestStoreBackends)
#include "test_store_backends.moc"
