/*
 * Exercises the record engine through its public interface against real files in a temporary
 * folder, so what a test checks is what reached the disk as well as what a handle reports. Tests
 * reach an open file by its alias, the file name without its suffix, and handles with the same
 * alias share one cursor, so a helper that walks a file moves it for the whole test. SQLite is
 * called directly where a test needs something the engine would not do itself: hold a lock, change
 * the journal mode, plant a foreign value or fill a long file. Many tests close and reopen the
 * file before the last checks, so that those read stored data. Refusals are checked twice over, by
 * the error reported and by the records and cursor being as before.
 */
#include "store/date_text.h"
#include "store/record_engine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using store::ConstRecordHandle;
using store::FieldList;
using store::FieldType;
using store::RecordEngine;
using store::RecordHandle;
using store::RecordRow;

// Test tables keep their cells as QVariant, so the enum has to be a known metatype before
// addColumn() and QFETCH can carry it.
Q_DECLARE_METATYPE(RecordEngine::OpenFailure)

namespace {

// The raw SQL in makeLongRegister() and in the appendFrom tests spells some of these names out
// again, as do the expected messages, so a name changed here has to be changed there too.
const QString kName = u"姓名"_s;
const QString kBorn = u"出生时间"_s;
const QString kVoid = u"是否作废"_s;
const QString kCount = u"次数"_s;

// The order is part of the contract: add() and write() with a plain list match values to fields by
// position, so {name, born, void, count} is the shape used throughout.
FieldList registerFields()
{
    // Width is counted in GBK bytes, so 8 holds four Chinese characters or eight ASCII ones. The
    // refusal tests quote this number in their messages.
    return {{kName, FieldType::Text, 8},
            {kBorn, FieldType::DateTime, 0},
            {kVoid, FieldType::Logical, 0},
            {kCount, FieldType::Integer, 0}};
}

// Gives local time. Omitted parts are zero, so at(2024, 2, 29) is midnight and equals what a bare
// QDate is stored as.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// Runs one statement on a file through a connection of its own, as another program would.
void execOn(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    // In a helper QCOMPARE leaves only the helper: the failure is recorded, but the calling test
    // runs on.
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    // Closing comes before the check on rc, because a failed QCOMPARE returns at once and would
    // leave the connection open on the file.
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// Holds an exclusive lock on a record file until destroyed.
class ForeignLock
{
public:
    // The outcome is only remembered here. A test has to assert isLocked() first, or a refusal it
    // sees later could come from something other than the lock.
    explicit ForeignLock(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_locked = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Rolling back ends the transaction and writes nothing. Tests put the lock in a block of its
    // own so that the lines after the block find the file free again.
    ~ForeignLock()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    bool isLocked() const { return m_locked; }

private:
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
};

// The handle is passed by value, but the cursor belongs to the file, so the caller's position is
// lost: after three records it stands at 4, past the end. Tests that care about the position move
// back afterwards.
QStringList namesInOrder(RecordHandle file)
{
    QStringList names;
    for (file.first(); !file.pastEnd(); file.skip())
        names << file.readText(kName);
    return names;
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a table. A slot ending in _data fills the table for the slot of the same name. No
// test therefore sees files or an engine left by another.
class TestRecordEngine : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileSwitchedToWalIsTakenBack();
    void createRefusesExistingFile();
    void createRefusesBadFieldNames_data();
    void createRefusesBadFieldNames();
    void openFailures_data();
    void openFailures();
    void openLockedFile();
    void eachFileKeepsItsOwnCursor();
    void handleToFileNotOpenReadsEmptyAndRefusesWrites();
    void workOnOneFileNeverMovesAnother();
    void navigation();
    void emptyFileReadsEmptyValues();
    void typedRoundTrip();
    void quotedFieldNamesAndDefaultWidth();
    void addFillsOmittedValues();
    void writeKeepsOmittedValues();
    void writeByFieldName();
    void writeRecordsIsAllOrNothing();
    void refusesValuesThatDoNotFit_data();
    void refusesValuesThatDoNotFit();
    void failedWriteToLockedFileChangesNothing();
    void committedAddSurvivesReopen();
    void purgeRenumbersAndKeepsIds();
    void readAtDoesNotMove();
    void findFromCurrentRecord();
    void copyMatchingLinksToSource();
    void copyMatchingReplacesOlderFile();
    void appendFrom();
    void appendFromRefusesDifferentFields();
    void appendFromRefusesOverWideText();
    void appendFromRefusesWhatTheFileCannotHold_data();
    void appendFromRefusesWhatTheFileCannotHold();
    void longFileIsReadOnlyAsFarAsNeeded();
    void longFileChangedBeforeItIsCounted();
    void longFileIsCountedWhileIdle();
    void scanOfARange_data();
    void scanOfARange();
    void scanOfChosenRecords();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Returns a handle even when nothing is open under the alias; such a handle comes to life once
    // a file with that alias is opened.
    RecordHandle file(const QString &alias) { return m_engine->file(alias); }
    // Creates name with the register fields, opens it and adds the given names.
    void makeRegister(const QString &name, const QStringList &names, const FieldList &fields = registerFields());
    // sj.kx with records r1 .. r10000 in order, those whose number divides by 7
    // deleted (8572 left): longer than one window of ids, with gaps in them.
    void makeLongRegister();

    // Members are destroyed in reverse order, so the engine goes before the folder that holds its
    // files even if cleanup() is not reached.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordEngine> m_engine;
};

void TestRecordEngine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_engine = std::make_unique<RecordEngine>();
}

void TestRecordEngine::cleanup()
{
    // The engine has to go first: QTemporaryDir deletes its contents when destroyed, and some
    // platforms refuse to delete a file that is still open.
    m_engine.reset();
    m_dir.reset();
}

// Record n gets the n-th name and the number n in the count field, with the same birth time for
// all of them. Tests use that number to tell which record they are looking at. The values are in
// the order of registerFields(), so a test with a different field order passes no names and adds
// its own records.
void TestRecordEngine::makeRegister(const QString &name, const QStringList &names, const FieldList &fields)
{
    // A failure here returns from the helper only, so the test that called it goes on and is
    // likely to report further failures; the first message is the one to read.
    QVERIFY2(m_engine->create(path(name), fields), qPrintable(m_engine->lastError()));
    QVERIFY2(m_engine->open(path(name)), qPrintable(m_engine->lastError()));
    // The alias keeps the case of the file name: "Sj.kx" is reached as "Sj" and not as "sj".
    RecordHandle made = file(QFileInfo(name).completeBaseName());
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY2(made.add({names.at(i), at(2003, 12, 13, 21, 3), false, int(i + 1)}), qPrintable(made.lastError()));
}

// A file a tool switched to write-ahead logging keeps its latest changes in a
// file beside it, which a backup does not take: opening folds them back in.
void TestRecordEngine::fileSwitchedToWalIsTakenBack()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    m_engine->closeAll();
    // SQLite records WAL mode in the file itself, so it outlasts this connection. The switch needs
    // the file to itself, which is why the engine closes it first.
    execOn(path(u"sj.kx"_s), "PRAGMA journal_mode = WAL");
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QVERIFY(file(u"sj"_s).add({u"乙"_s, at(2003, 12, 14), false, 2}));
    // Checked after a write and with the file still open: in WAL mode the side file would exist at
    // this point.
    QVERIFY(!QFile::exists(path(u"sj.kx-wal"_s)));
    sqlite3 *db = nullptr;
    // A second connection reads the mode from the file, so the check does not depend on what the
    // engine believes. "delete" is the name SQLite gives its ordinary rollback journal.
    QCOMPARE(sqlite3_open_v2(path(u"sj.kx"_s).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *mode = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
    QCOMPARE(sqlite3_step(mode), SQLITE_ROW);
    // The bytes are copied because SQLite frees the column text when the statement is finalized.
    const QByteArray journal(reinterpret_cast<const char *>(sqlite3_column_text(mode, 0)));
    sqlite3_finalize(mode);
    sqlite3_close(db);
    QCOMPARE(journal, QByteArray("delete"));
    QCOMPARE(namesInOrder(file(u"sj"_s)), (QStringList{u"甲"_s, u"乙"_s}));
}

void TestRecordEngine::createRefusesExistingFile()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    // The field list differs from the existing one, so a file that had been replaced would show it
    // when the names are read back below.
    QVERIFY(!m_engine->create(path(u"sj.kx"_s), {{u"别的"_s, FieldType::Text, 20}}));
    QVERIFY(m_engine->lastError().contains(u"sj.kx"_s));

    // Not a record file at all, to show that any existing file stops create(), whatever it
    // contains.
    QFile garbage(path(u"notes.kx"_s));
    QVERIFY(garbage.open(QIODevice::WriteOnly));
    garbage.write("keep me");
    garbage.close();
    QVERIFY(!m_engine->create(path(u"notes.kx"_s), registerFields()));

    QVERIFY(garbage.open(QIODevice::ReadOnly));
    QCOMPARE(garbage.readAll(), QByteArray("keep me"));
    // Closing first makes the names come from the file on disk and not from anything held since it
    // was made.
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(file(u"sj"_s)), QStringList{u"甲"_s});
    // The two are sj.kx and notes.kx. Hidden files are listed as well, so a temporary file with a
    // leading dot would be counted too.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no scratch left behind
}

void TestRecordEngine::createRefusesBadFieldNames_data()
{
    QTest::addColumn<FieldList>("fields");
    QTest::newRow("control character") << FieldList{{u"姓\n名"_s, FieldType::Text, 20}};
    QTest::newRow("empty name") << FieldList{{QString(), FieldType::Text, 20}};
    // The two entries differ in type, so the name alone has to be enough for the refusal.
    QTest::newRow("duplicate") << FieldList{{u"姓名"_s, FieldType::Text, 20}, {u"姓名"_s, FieldType::Integer, 0}};
    // SQLite compares column names without regard to ASCII case, so these two could not stand side
    // by side in one table.
    QTest::newRow("duplicate ignoring ascii case")
        << FieldList{{u"dyxz"_s, FieldType::Integer, 0}, {u"DYXZ"_s, FieldType::Integer, 0}};
    // The table has a key column of its own called kx_id, and a field may not take that name in
    // any case.
    QTest::newRow("hidden column name") << FieldList{{u"KX_ID"_s, FieldType::Integer, 0}};
    QTest::newRow("unknown type") << FieldList{{u"姓名"_s, FieldType(5), 20}};
}

void TestRecordEngine::createRefusesBadFieldNames()
{
    QFETCH(FieldList, fields);
    QVERIFY(!m_engine->create(path(u"bad.kx"_s), fields));
    QVERIFY(!m_engine->lastError().isEmpty());
    // The list is refused without leaving a file behind; otherwise a second try with a corrected
    // list would fail because the file exists.
    QVERIFY(!QFile::exists(path(u"bad.kx"_s)));
}

// The kind chooses which file openFailures() prepares, so a new row needs a matching branch there.
// "missing" has none because it prepares nothing.
void TestRecordEngine::openFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<RecordEngine::OpenFailure>("failure");

    QTest::newRow("missing") << u"missing"_s << RecordEngine::OpenFailure::Missing;
    QTest::newRow("garbage") << u"garbage"_s << RecordEngine::OpenFailure::Damaged;
    QTest::newRow("other sqlite database") << u"foreign"_s << RecordEngine::OpenFailure::NotRecordFile;
    // SQLite accepts a file of zero bytes as an empty database, so this one is readable but has no
    // record table, unlike the garbage row.
    QTest::newRow("empty file") << u"empty"_s << RecordEngine::OpenFailure::NotRecordFile;
    QTest::newRow("newer format") << u"newer"_s << RecordEngine::OpenFailure::NewerFormat;
    QTest::newRow("folder") << u"folder"_s << RecordEngine::OpenFailure::NotRecordFile;
}

void TestRecordEngine::openFailures()
{
    QFETCH(QString, kind);
    QFETCH(RecordEngine::OpenFailure, failure);

    const QString file = path(u"sj.kx"_s);
    // Stays empty for the missing file and the folder, which have no bytes to compare.
    QByteArray before;
    if (kind == u"garbage"_s) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // These bytes lack the header a SQLite file starts with. The QFile closes at the end of
        // the block, so they are on disk before the file is opened.
        out.write(QByteArray(4096, 'x'));
    } else if (kind == u"foreign"_s) {
        execOn(file, "CREATE TABLE t (a)");
    } else if (kind == u"empty"_s) {
        // Opening for writing is enough to create a file of zero bytes.
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
    } else if (kind == u"newer"_s) {
        QVERIFY(m_engine->create(file, registerFields()));
        // Only the version number in the header changes. Fields and records stay valid, so the
        // number alone must cause the refusal.
        execOn(file, "PRAGMA user_version = 2");
    } else if (kind == u"folder"_s) {
        QVERIFY(QDir(m_dir->path()).mkdir(u"sj.kx"_s));
    }
    // The bytes are taken after the preparation and before the engine touches the file, for the
    // comparison at the end.
    if (QFileInfo(file).isFile()) {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        before = in.readAll();
    }

    QVERIFY(!m_engine->open(file));
    QCOMPARE(m_engine->openFailure(), failure);
    // The message shows the path with the platform's own separators, so the expected text needs
    // the same conversion.
    QVERIFY2(m_engine->lastError().contains(QDir::toNativeSeparators(file)), qPrintable(m_engine->lastError()));
    QVERIFY(!m_engine->isOpen(u"sj"_s));
    QVERIFY(!m_engine->file(u"sj"_s).isOpen());

    if (kind == u"missing"_s) {
        // SQLite can create a missing file on opening. The engine must not, or a mistyped path
        // would turn into an empty file.
        QVERIFY(!QFileInfo::exists(file));
    } else if (QFileInfo(file).isFile()) {
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        // A refused file has to stay the same byte for byte, with no repair or conversion
        // attempted on it.
        QCOMPARE(in.readAll(), before);
    }
}

void TestRecordEngine::openLockedFile()
{
    // create() does not open the file, so the lock below meets no connection of the engine's.
    QVERIFY(m_engine->create(path(u"yh.kx"_s), registerFields()));
    {
        ForeignLock lock(path(u"yh.kx"_s));
        QVERIFY(lock.isLocked());
        QVERIFY(!m_engine->open(path(u"yh.kx"_s)));
        QCOMPARE(m_engine->openFailure(), RecordEngine::OpenFailure::Locked);
        QVERIFY(m_engine->lastError().contains(u"yh.kx"_s));
        QVERIFY(!m_engine->isOpen(u"yh"_s));
    }
    QVERIFY(m_engine->open(path(u"yh.kx"_s)));
    // A successful open clears the reason left by the failed one.
    QCOMPARE(m_engine->openFailure(), RecordEngine::OpenFailure::None);
}

void TestRecordEngine::eachFileKeepsItsOwnCursor()
{
    // The capital letter is deliberate: aliases are matched with their case, as the two checks
    // below show.
    makeRegister(u"Sj.kx"_s, {u"甲"_s, u"乙"_s, u"丙"_s});
    makeRegister(u"mr.kx"_s, {u"模板"_s, u"样板"_s});
    QVERIFY(m_engine->isOpen(u"Sj"_s));
    QVERIFY(!m_engine->isOpen(u"sj"_s));
    QCOMPARE(m_engine->pathOf(u"Sj"_s), path(u"Sj.kx"_s));

    RecordHandle sj = file(u"Sj"_s);
    RecordHandle mr = file(u"mr"_s);
    QCOMPARE(sj.alias(), u"Sj"_s);
    QCOMPARE(sj.path(), path(u"Sj.kx"_s));
    QVERIFY(sj.isOpen());
    QVERIFY(!file(u"sj"_s).isOpen());

    sj.moveTo(2);
    mr.first();
    QCOMPARE(mr.readText(kName), u"模板"_s);
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(sj.readText(kName), u"乙"_s);
    mr.skip();
    QCOMPARE(sj.readText(kName), u"乙"_s);

    // Handles are views of the file, not cursors of their own.
    RecordHandle again = file(u"Sj"_s);
    // Moves from 2 to 3, and the handle taken earlier reports 3 as well.
    again.skip();
    QCOMPARE(sj.recordNumber(), 3);
    // A const engine picks the overload of file() that returns the read-only handle; it shows the
    // same cursor as the writable ones.
    const RecordEngine &readOnly = *m_engine;
    const ConstRecordHandle seen = readOnly.file(u"Sj"_s);
    QCOMPARE(seen.readText(kName), u"丙"_s);
    QCOMPARE(seen.readAt(1, kName).toString(), u"甲"_s);
    QCOMPARE(seen.recordCount(), 3);
    QCOMPARE(readOnly.file(u"mr"_s).recordNumber(), 2);

    // Opening an alias again starts over at the first record, and a handle taken
    // before sees the file opened anew; the other file stays where it was.
    QVERIFY(m_engine->open(path(u"Sj.kx"_s)));
    QCOMPARE(sj.recordNumber(), 1);
    QCOMPARE(sj.readText(kName), u"甲"_s);
    QCOMPARE(mr.recordNumber(), 2);
    QCOMPARE(mr.readText(kName), u"样板"_s);

    m_engine->close(u"cx"_s); // not open: nothing happens
    QVERIFY(sj.isOpen());
    QVERIFY(mr.isOpen());
    m_engine->close(u"Sj"_s);
    QVERIFY(!sj.isOpen());
    QCOMPARE(mr.readText(kName), u"样板"_s);
    m_engine->closeAll();
    QVERIFY(!m_engine->isOpen(u"mr"_s));
    QVERIFY(!mr.isOpen());
}

void TestRecordEngine::handleToFileNotOpenReadsEmptyAndRefusesWrites()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s});
    makeRegister(u"mr.kx"_s, {u"模板"_s});
    RecordHandle sj = file(u"sj"_s);
    RecordHandle mr = file(u"mr"_s);
    sj.moveTo(2);
    QCOMPARE(sj.readText(kName), u"乙"_s);
    m_engine->close(u"sj"_s);        // after the handle was taken
    // With sj this gives both ways to hold a handle to nothing: closed after the handle was taken,
    // and not opened at all. The loop expects the same behaviour from both.
    RecordHandle cx = file(u"cx"_s); // never opened

    using Attempt = std::function<bool(RecordHandle &)>;
    const QString out = path(u"out.kx"_s);
    // These operations report success as a bool, and each must return false and name the alias.
    // Moves and reads have no such result, so the loop checks them by the empty values they give.
    const QList<std::pair<const char *, Attempt>> attempts = {
        {"add", [](RecordHandle &h) { return h.add({u"无处可加"_s}); }},
        {"write in field order", [](RecordHandle &h) { return h.write({u"无处可写"_s}); }},
        {"write by field name",
         [](RecordHandle &h) {
             return h.write(QVariantMap{{kName, u"无处可写"_s}});
         }},
        {"writeRecords",
         [](RecordHandle &h) {
             return h.writeRecords({{1, {{kName, u"无处可写"_s}}}});
         }},
        {"purge", [](RecordHandle &h) { return h.purge(); }},
        {"scan", [](RecordHandle &h) { return h.scan({kName}, [](auto) {}); }},
        {"copyMatching",
         [out](RecordHandle &h) { return h.copyMatching(out, [](const RecordRow &) { return true; }); }},
        {"copyMatching by field",
         [out](RecordHandle &h) { return h.copyMatching(out, kName, [](const QVariant &) { return true; }); }},
        {"appendFrom", [this](RecordHandle &h) { return h.appendFrom(path(u"mr.kx"_s)); }},
    };

    for (RecordHandle *handle : {&sj, &cx}) {
        RecordHandle &h = *handle;
        const QByteArray alias = h.alias().toUtf8();
        QVERIFY2(!h.isOpen(), alias.constData());
        QCOMPARE(h.path(), QString());
        QVERIFY(h.fields().isEmpty());
        QCOMPARE(h.recordCount(), 0);
        h.first();
        h.moveTo(1);
        h.last();
        h.skip();
        h.deleteCurrent();
        // With no file open the number is 0 and pastEnd() is true, the same answer as for an open
        // file without records.
        QCOMPARE(h.recordNumber(), 0);
        QVERIFY(h.pastEnd());
        QCOMPARE(h.readText(kName), QString());
        // With no file there are no fields to give a type, so the value is invalid. An open but
        // empty file gives the field's empty value instead, such as 0 for an integer.
        QVERIFY(!h.read(kName).isValid());
        QVERIFY(h.currentRow().isEmpty());
        QCOMPARE(h.readInteger(kCount), 0);
        QCOMPARE(h.readLogical(kVoid), false);
        QVERIFY(!h.readAt(1, kName).isValid());
        QCOMPARE(h.recordId(), 0);
        QCOMPARE(h.recordNumberOfId(1), 0);
        QCOMPARE(h.sourceRecordId(), 0);
        QCOMPARE(h.sourcePath(), QString());
        QVERIFY(!h.find([](const RecordRow &) { return true; }));

        for (const auto &[name, attempt] : attempts) {
            // A refusal of another file first, so a message left over cannot pass for this one.
            QVERIFY(!mr.write(QVariantMap{{u"体重"_s, 1}}));
            QVERIFY2(!attempt(h), name);
            QVERIFY2(h.lastError().contains(u"“%1”"_s.arg(h.alias())), qPrintable(h.lastError()));
            // The engine and its handles report the same last message, which is why a stale one
            // could be mistaken for a new one.
            QCOMPARE(m_engine->lastError(), h.lastError());
        }
    }
    // Neither form of copyMatching() may leave a file behind when it had nothing to copy from.
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(!m_engine->isOpen(u"cx"_s));
    QCOMPARE(mr.recordCount(), 1);
    QCOMPARE(mr.readText(kName), u"模板"_s);

    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    // The handle taken before the close works again without being fetched anew, and it starts at
    // the first record, not at 2 where it stood.
    QCOMPARE(sj.recordNumber(), 1);
    QCOMPARE(namesInOrder(sj), (QStringList{u"甲"_s, u"乙"_s}));
}

void TestRecordEngine::workOnOneFileNeverMovesAnother()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s, u"四"_s});
    makeRegister(u"mr.kx"_s, {u"模板"_s, u"样板"_s});
    RecordHandle sj = file(u"sj"_s);
    RecordHandle mr = file(u"mr"_s);
    // Taken before cx.kx exists. It becomes usable when the file is opened below.
    RecordHandle cx = file(u"cx"_s);
    sj.moveTo(3);
    mr.moveTo(2);
    // A failed comparison returns from the lambda only. It still marks the test as failed, but the
    // following steps run.
    const auto staysPut = [&] {
        QCOMPARE(sj.recordNumber(), 3);
        QCOMPARE(sj.readText(kName), u"三"_s);
        QCOMPARE(mr.recordNumber(), 2);
    };

    QVERIFY(sj.copyMatching(path(u"cx.kx"_s), [](const RecordRow &row) { return row.integer(kCount) % 2 == 0; }));
    staysPut();
    QVERIFY(m_engine->open(path(u"cx.kx"_s)));
    staysPut();
    QCOMPARE(cx.recordNumber(), 1);

    cx.last();
    cx.skip();
    QVERIFY(cx.pastEnd());
    cx.first();
    // The copy begins as 二, 四. Writing makes it 改, 四 and adding makes it 改, 四, 新; deleting record
    // 1 and purging leaves 四, 新. Appending mr.kx then brings 模板 and 样板, which gives the order
    // checked below.
    QVERIFY(cx.write({u"改"_s}));
    QVERIFY(cx.add({u"新"_s}));
    cx.moveTo(1);
    cx.deleteCurrent();
    QVERIFY(cx.purge());
    QVERIFY(cx.writeRecords({{1, {{kCount, 9}}}}));
    QVERIFY(cx.find([](const RecordRow &row) { return row.text(kName) == u"新"_s; }));
    QVERIFY(cx.scan({kName}, [](auto) {}));
    QVERIFY(cx.appendFrom(path(u"mr.kx"_s)));
    QVERIFY(cx.copyMatching(path(u"cx1.kx"_s), kName, [](const QVariant &) { return true; }));
    // Checked once after the whole run of operations, so a failure here does not tell which of
    // them moved the cursor.
    staysPut();
    QCOMPARE(namesInOrder(cx), (QStringList{u"四"_s, u"新"_s, u"模板"_s, u"样板"_s}));

    // And the other way round: the source's work leaves the copy's cursor alone.
    cx.moveTo(2);
    QVERIFY(sj.add({u"五"_s}));
    sj.first();
    QVERIFY(sj.write({u"壹"_s}));
    QVERIFY(sj.copyMatching(path(u"cx2.kx"_s), [](const RecordRow &) { return true; }));
    QCOMPARE(cx.recordNumber(), 2);
    QCOMPARE(cx.readText(kName), u"新"_s);
    QCOMPARE(mr.recordNumber(), 2);
}

void TestRecordEngine::navigation()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s});
    RecordHandle sj = file(u"sj"_s);
    sj.first();
    QCOMPARE(sj.recordNumber(), 1);
    QCOMPARE(sj.readText(kName), u"一"_s);
    sj.skip();
    QCOMPARE(sj.readText(kName), u"二"_s);
    sj.last();
    QCOMPARE(sj.recordNumber(), 5);
    QVERIFY(!sj.pastEnd());
    sj.skip();
    QVERIFY(sj.pastEnd());
    // Past the end is one more than the count, here 6 for five records, and skipping further does
    // not go beyond it.
    QCOMPARE(sj.recordNumber(), 6);
    sj.skip();
    QCOMPARE(sj.recordNumber(), 6);
    QCOMPARE(sj.readText(kName), QString());
    QCOMPARE(sj.readInteger(kCount), 0);
    QVERIFY(sj.currentRow().isEmpty());
    QCOMPARE(sj.recordId(), 0);

    sj.moveTo(3);
    QCOMPARE(sj.readText(kName), u"三"_s);
    QCOMPARE(sj.readInteger(kCount), 3);
    // Any number that is not a record leads to the same place past the end. Zero and negative
    // numbers do not stop at the first record.
    for (int outside : {0, -1, 6, 100}) {
        sj.moveTo(outside);
        QVERIFY(sj.pastEnd());
        QCOMPARE(sj.recordNumber(), 6);
    }
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s}));
}

void TestRecordEngine::emptyFileReadsEmptyValues()
{
    makeRegister(u"cx.kx"_s, {});
    RecordHandle cx = file(u"cx"_s);
    QCOMPARE(cx.recordCount(), 0);
    // The number is 0 here and not 1, so the rule of count plus one holds only for a file that has
    // records.
    QCOMPARE(cx.recordNumber(), 0);
    QVERIFY(cx.pastEnd());
    cx.last();
    cx.skip();
    QVERIFY(cx.pastEnd());
    QCOMPARE(cx.readText(kName), QString());
    QVERIFY(store::dates::isUnset(cx.readDateTime(kBorn)));
    QCOMPARE(cx.readLogical(kVoid), false);
    QCOMPARE(cx.readInteger(kCount), 0);
    // The field exists, so reading it without a record gives a typed zero. The unknown field in
    // the next check gives an invalid value, and that is how a caller can tell the two apart.
    QCOMPARE(cx.read(kCount), QVariant(0));
    QVERIFY(!cx.read(u"没有的字段"_s).isValid());
    QCOMPARE(cx.readAt(1, kName).toString(), QString());
    // There is no current record to change, and write() does not add one in its place.
    QVERIFY(!cx.write({u"甲"_s}));
    QVERIFY(!cx.lastError().isEmpty());
}

void TestRecordEngine::typedRoundTrip()
{
    makeRegister(u"sj.kx"_s, {});
    RecordHandle sj = file(u"sj"_s);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not
    // give an int literal. With the next record this covers both ends of the 32-bit range.
    QVERIFY(sj.add({u"示范一"_s, at(2003, 12, 13, 21, 3, 5), true, -2147483647 - 1}));
    QVERIFY(sj.add({u""_s, store::dates::unset(), false, 2147483647}));
    // Values of other types are converted: a date becomes midnight of that day, a missing logical
    // becomes false and the text "42" becomes the number 42.
    QVERIFY(sj.add({u"日期"_s, QDate(2024, 2, 29), QVariant(), u"42"_s}));
    // The date text is parsed to the minute and 1 counts as true. Text that is no number is stored
    // as 0 and is not refused, unlike a number that is out of range.
    QVERIFY(sj.add({u"文本"_s, u"2003年12月13日21时3分"_s, 1, u"不是数"_s}));
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));

    sj.moveTo(1);
    QCOMPARE(sj.read(kName), QVariant(u"示范一"_s));
    QCOMPARE(sj.readDateTime(kBorn), at(2003, 12, 13, 21, 3, 5));
    QCOMPARE(sj.read(kVoid), QVariant(true));
    QCOMPARE(sj.read(kCount), QVariant(-2147483647 - 1));
    sj.moveTo(2);
    QCOMPARE(sj.readText(kName), QString());
    // An unset date is a real, valid QDateTime lying before 1900, so isValid() cannot be used to
    // recognise it; isUnset() is there for that.
    QVERIFY(sj.readDateTime(kBorn).isValid());
    QVERIFY(sj.readDateTime(kBorn).date().year() < 1900);
    QCOMPARE(sj.readLogical(kVoid), false);
    QCOMPARE(sj.readInteger(kCount), 2147483647);
    sj.moveTo(3);
    QCOMPARE(sj.readDateTime(kBorn), at(2024, 2, 29));
    QCOMPARE(sj.readLogical(kVoid), false);
    QCOMPARE(sj.readInteger(kCount), 42);
    sj.moveTo(4);
    QCOMPARE(sj.readDateTime(kBorn), at(2003, 12, 13, 21, 3));
    QCOMPARE(sj.readLogical(kVoid), true);
    QCOMPARE(sj.readInteger(kCount), 0);

    const FieldList fields = sj.fields();
    QCOMPARE(fields.size(), 4);
    QCOMPARE(fields.at(1).name, kBorn);
    QCOMPARE(fields.at(1).type, FieldType::DateTime);
    QCOMPARE(fields.at(0).width, 8);
}

void TestRecordEngine::quotedFieldNamesAndDefaultWidth()
{
    // Each name holds characters that would end a wrongly quoted SQL identifier: a double quote in
    // the first, a closing bracket and semicolon in the second. Both must come back unchanged as
    // plain names.
    const FieldList fields{{u"备\"注"_s, FieldType::Text, 0},
                           {u"a]; DROP TABLE kx_records; --"_s, FieldType::Integer, 0}};
    makeRegister(u"odd.kx"_s, {}, fields);
    RecordHandle odd = file(u"odd"_s);
    // A text field declared with width 0 gets 20 bytes.
    QCOMPARE(odd.fields().at(0).width, 20);
    // Ten characters of 2 bytes fill the 20 exactly. The eleventh in the next line would make 22,
    // so that record is refused and the count stays 1.
    QVERIFY(odd.add({u"一二三四五六七八九十"_s, 7}));
    QVERIFY(!odd.add({u"一二三四五六七八九十一"_s, 7}));
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"odd.kx"_s)));
    QCOMPARE(odd.recordCount(), 1);
    QCOMPARE(odd.readText(u"备\"注"_s), u"一二三四五六七八九十"_s);
    QCOMPARE(odd.readInteger(fields.at(1).name), 7);
}

void TestRecordEngine::addFillsOmittedValues()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(sj.add({u"乙"_s}));
    // add() leaves the cursor on the new record, so the reads below see it without a move.
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(sj.readText(kName), u"乙"_s);
    QVERIFY(store::dates::isUnset(sj.readDateTime(kBorn)));
    QCOMPARE(sj.readLogical(kVoid), false);
    QCOMPARE(sj.readInteger(kCount), 0);
    // An empty list still adds a record, one in which each field has its empty value.
    QVERIFY(sj.add({}));
    QCOMPARE(sj.recordCount(), 3);
    QCOMPARE(sj.readText(kName), QString());
    // Five values for four fields: the surplus refuses the whole record and is not dropped
    // silently.
    QVERIFY(!sj.add({u"甲"_s, QVariant(), false, 1, u"多余"_s}));
    QCOMPARE(sj.recordCount(), 3);
}

void TestRecordEngine::writeKeepsOmittedValues()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s});
    RecordHandle sj = file(u"sj"_s);
    sj.moveTo(1);
    // In write() an invalid QVariant keeps the stored value, and so does a field beyond the end of
    // the list. In add() the same gaps are filled with empty values.
    QVERIFY(sj.write({QVariant(), QVariant(), true}));
    QCOMPARE(sj.readText(kName), u"甲"_s);
    QCOMPARE(sj.readDateTime(kBorn), at(2003, 12, 13, 21, 3));
    QCOMPARE(sj.readLogical(kVoid), true);
    QCOMPARE(sj.readInteger(kCount), 1);
    // To clear a date, unset() has to be passed explicitly, since leaving the value out would keep
    // the old date.
    QVERIFY(sj.write({u"丁"_s, store::dates::unset()}));

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(sj.readText(kName), u"丁"_s);
    QVERIFY(store::dates::isUnset(sj.readDateTime(kBorn)));
    QCOMPARE(sj.readLogical(kVoid), true);
    sj.skip();
    QCOMPARE(sj.readText(kName), u"乙"_s); // the other record untouched
    QCOMPARE(sj.readLogical(kVoid), false);
}

void TestRecordEngine::writeByFieldName()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(sj.write(QVariantMap{{kCount, 9}, {kVoid, true}}));
    QCOMPARE(sj.readText(kName), u"甲"_s);
    QCOMPARE(sj.readInteger(kCount), 9);

    // The name would fit, but the unknown field next to it refuses the whole map, so the record
    // keeps its old name.
    QVERIFY(!sj.write(QVariantMap{{kName, u"乙"_s}, {u"体重"_s, u"3500"_s}}));
    QVERIFY(sj.lastError().contains(u"体重"_s));
    QCOMPARE(sj.readText(kName), u"甲"_s);
}

void TestRecordEngine::refusesValuesThatDoNotFit_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("message");

    // Five characters of 2 bytes make 10, over the 8 allowed. The messages in this table are
    // compared word for word, so they change with the engine's wording and with the width in
    // registerFields().
    QTest::newRow("over-wide chinese") << QVariantList{u"一二三四五"_s}
                                       << u"“姓名”最多能存8个字节（一个汉字占2个字节），输入的内容有10个字节。"_s;
    QTest::newRow("over-wide ascii") << QVariantList{u"abcdefghi"_s}
                                     << u"“姓名”最多能存8个字节（一个汉字占2个字节），输入的内容有9个字节。"_s;
    QTest::newRow("not gbk") << QVariantList{u"小😀"_s} << u"“姓名”中的字符“😀”无法保存：GBK编码中没有这个字符。"_s;
    // One more than the largest 32-bit integer. It is passed as a qint64 so that it reaches the
    // engine whole.
    QTest::newRow("integer too big") << QVariantList{u"甲"_s, QVariant(), false, qint64(2147483648LL)}
                                     << u"“次数”只能存-2147483648到2147483647之间的整数，输入的是“2147483648”。"_s;
}

void TestRecordEngine::refusesValuesThatDoNotFit()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, message);

    makeRegister(u"sj.kx"_s, {u"甲"_s});
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(!sj.add(values));
    QCOMPARE(sj.lastError(), message);
    QCOMPARE(sj.recordCount(), 1);
    // A refused add() leaves the cursor where it was.
    QCOMPARE(sj.recordNumber(), 1);

    // A write that would also change a field that fits changes nothing at all.
    QVariantList rewrite = values;
    // Resizing pads the list with invalid values, which write() takes as "keep". Apart from the
    // value that does not fit, only the logical field would change, so a partial write would show
    // up there.
    rewrite.resize(4);
    rewrite[2] = true;
    QVERIFY(!sj.write(rewrite));
    QCOMPARE(sj.lastError(), message);

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(sj.recordCount(), 1);
    QCOMPARE(sj.readText(kName), u"甲"_s);
    QCOMPARE(sj.readLogical(kVoid), false);
    QCOMPARE(sj.readInteger(kCount), 1);
}

void TestRecordEngine::failedWriteToLockedFileChangesNothing()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s});
    RecordHandle sj = file(u"sj"_s);
    sj.moveTo(1);
    // This only marks the record; the file is not changed until purge(). The mark is set before
    // the lock so that the purge inside the block has something to do.
    sj.deleteCurrent();
    {
        ForeignLock lock(path(u"sj.kx"_s));
        // This also shows that the engine, which has the file open, holds no lock between calls:
        // an exclusive transaction cannot begin while another connection has one.
        QVERIFY(lock.isLocked());
        QVERIFY(!sj.add({u"丙"_s}));
        QVERIFY2(sj.lastError().contains(u"sj.kx"_s), qPrintable(sj.lastError()));
        QVERIFY(!sj.write({u"丁"_s}));
        QVERIFY(!sj.purge());
        QCOMPARE(sj.recordCount(), 2);
        QCOMPARE(sj.recordNumber(), 1);
    }
    QCOMPARE(namesInOrder(sj), (QStringList{u"甲"_s, u"乙"_s}));
    // The failed delete is not carried out later by the purge of another record.
    QVERIFY(sj.purge());
    QCOMPARE(namesInOrder(sj), (QStringList{u"甲"_s, u"乙"_s}));
    // A newly set mark is honoured as usual: record 2 goes and 甲, whose earlier mark was dropped,
    // stays.
    sj.moveTo(2);
    sj.deleteCurrent();
    QVERIFY(sj.purge());
    QCOMPARE(namesInOrder(sj), QStringList{u"甲"_s});
}

void TestRecordEngine::writeRecordsIsAllOrNothing()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s, u"丙"_s});
    RecordHandle sj = file(u"sj"_s);
    sj.moveTo(2);
    QVERIFY(sj.writeRecords({{1, {{kName, u"一"_s}}}, {3, {{kCount, 7}}}}));
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"乙"_s, u"丙"_s}));
    QCOMPARE(sj.readAt(3, kCount).toInt(), 7);
    // namesInOrder() has left the cursor at 4, so it is put back for the check after the refusals.
    sj.moveTo(2);

    // One value that does not fit: nothing is written.
    QVERIFY(!sj.writeRecords({{1, {{kName, u"二"_s}}}, {3, {{kName, u"太长太长太长"_s}}}}));
    QVERIFY2(sj.lastError().contains(kName), qPrintable(sj.lastError()));
    // Record 4 does not exist in a file of three. The next call fails on a field name the file
    // does not have.
    QVERIFY(!sj.writeRecords({{1, {{kName, u"二"_s}}}, {4, {{kName, u"四"_s}}}}));
    QVERIFY(!sj.writeRecords({{1, {{u"没有"_s, u"二"_s}}}}));
    {
        ForeignLock lock(path(u"sj.kx"_s));
        QVERIFY(lock.isLocked());
        QVERIFY(!sj.writeRecords({{1, {{kName, u"二"_s}}}, {2, {{kName, u"三"_s}}}}));
    }
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"乙"_s, u"丙"_s}));
}

void TestRecordEngine::committedAddSurvivesReopen()
{
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    // No closeAll() follows, so the record has to be in the file once add() returns.
    QVERIFY(file(u"sj"_s).add({u"乙"_s, at(2024, 5, 6, 7, 8)}));
    m_engine.reset(); // no orderly close

    RecordEngine later;
    QVERIFY(later.open(path(u"sj.kx"_s)));
    RecordHandle sj = later.file(u"sj"_s);
    QCOMPARE(namesInOrder(sj), (QStringList{u"甲"_s, u"乙"_s}));
    sj.last();
    QCOMPARE(sj.readDateTime(kBorn), at(2024, 5, 6, 7, 8));
}

void TestRecordEngine::purgeRenumbersAndKeepsIds()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s});
    RecordHandle sj = file(u"sj"_s);
    sj.moveTo(5);
    // Ids stay with their record while record numbers close up, so this one is used to find the
    // fifth record after the purge.
    const qint64 fifth = sj.recordId();
    sj.moveTo(2);
    sj.deleteCurrent();
    sj.moveTo(4);
    sj.deleteCurrent();
    QCOMPARE(sj.recordCount(), 5); // marked only
    QVERIFY(sj.purge());
    QCOMPARE(sj.recordCount(), 3);
    QVERIFY(!sj.pastEnd());
    // The cursor stood on record 4, which is gone. The next surviving record, 五, becomes current
    // and now has number 3.
    QCOMPARE(sj.readText(kName), u"五"_s); // took the deleted record's place
    QCOMPARE(sj.recordId(), fifth);
    QCOMPARE(sj.recordNumberOfId(fifth), 3);
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"三"_s, u"五"_s}));

    sj.last();
    sj.deleteCurrent();
    QVERIFY(sj.purge());
    // The purged record was the last, so none can move up; the cursor falls back to the new last
    // one.
    QCOMPARE(sj.readText(kName), u"三"_s);
    QCOMPARE(sj.recordNumberOfId(fifth), 0);
    QVERIFY(sj.add({u"六"_s}));
    // The purged record had the highest id, so taking the highest remaining id plus one would hand
    // out its id again. A copy that links to its source by id would then point at the wrong
    // record.
    QVERIFY(sj.recordId() > fifth); // ids are never handed out again

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(sj), (QStringList{u"一"_s, u"三"_s, u"六"_s}));

    // Each purge brings the next record to the front, so three rounds empty the file.
    for (int i = 0; i < 3; ++i) {
        sj.first();
        sj.deleteCurrent();
        QVERIFY(sj.purge());
    }
    QCOMPARE(sj.recordCount(), 0);
    QVERIFY(sj.pastEnd());
}

void TestRecordEngine::readAtDoesNotMove()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s});
    RecordHandle sj = file(u"sj"_s);
    sj.moveTo(2);
    QCOMPARE(sj.readAt(3, kName).toString(), u"三"_s);
    QCOMPARE(sj.readAt(1, kCount).toInt(), 1);
    QCOMPARE(sj.readAt(2, kName).toString(), u"二"_s);
    // A number beyond the last record gives an empty value, not the last record's.
    QCOMPARE(sj.readAt(4, kName).toString(), QString());
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(sj.readText(kName), u"二"_s);

    QVERIFY(sj.write({u"改"_s}));
    // The written value must be seen at once, so a row held from an earlier read may not be used
    // here.
    QCOMPARE(sj.readAt(2, kName).toString(), u"改"_s);
}

void TestRecordEngine::findFromCurrentRecord()
{
    makeRegister(u"yh.kx"_s, {u"超级用户"_s, u"普通用户"_s, u"超级用户"_s, u"张三"_s});
    RecordHandle yh = file(u"yh"_s);
    const auto named = [](const QString &name) {
        return [name](const RecordRow &row) { return row.text(kName) == name; };
    };
    yh.first();
    // The search starts with the current record itself, which is why it finds record 1 here and
    // why a skip() is needed before looking for the next match.
    QVERIFY(yh.find(named(u"超级用户"_s)));
    QCOMPARE(yh.recordNumber(), 1);
    yh.skip();
    QVERIFY(yh.find(named(u"超级用户"_s)));
    QCOMPARE(yh.recordNumber(), 3);
    QCOMPARE(yh.readInteger(kCount), 3);

    // The record under test is current, so reads through the handle see it too.
    yh.first();
    QVERIFY(yh.find([&yh](const RecordRow &) { return yh.readText(kName) == u"张三"_s; }));
    QCOMPARE(yh.recordNumber(), 4);

    yh.moveTo(2);
    QVERIFY(!yh.find(named(u"没有的人"_s)));
    // A search without a result ends past the end, so the next one has no records left to test and
    // fails too, although 1 and 3 would match.
    QVERIFY(yh.pastEnd());
    QVERIFY(!yh.find(named(u"超级用户"_s)));
}

void TestRecordEngine::copyMatchingLinksToSource()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s, u"四"_s});
    RecordHandle sj = file(u"sj"_s);
    QList<qint64> evenIds;
    for (int n : {2, 4}) {
        sj.moveTo(n);
        evenIds << sj.recordId();
    }
    // Put on a record that does not match, so that a cursor moved by the copying would be noticed.
    sj.moveTo(3);
    QVERIFY(sj.copyMatching(path(u"cx.kx"_s), [](const RecordRow &row) { return row.integer(kCount) % 2 == 0; }));
    QVERIFY(!m_engine->isOpen(u"cx"_s)); // made, not opened
    QCOMPARE(sj.recordNumber(), 3);
    QCOMPARE(sj.readText(kName), u"三"_s);
    // A file that is no copy has no source, which reads as 0.
    QCOMPARE(sj.sourceRecordId(), 0);

    QVERIFY(m_engine->open(path(u"cx.kx"_s)));
    RecordHandle cx = file(u"cx"_s);
    QCOMPARE(cx.fields().size(), registerFields().size());
    QCOMPARE(cx.fields().at(0).width, 8);
    QCOMPARE(namesInOrder(cx), (QStringList{u"二"_s, u"四"_s}));
    QCOMPARE(cx.sourcePath(), QFileInfo(path(u"sj.kx"_s)).absoluteFilePath());
    for (int n : {1, 2}) {
        cx.moveTo(n);
        // The copy numbers its own records from 1, so its records 1 and 2 must lead back to
        // records 2 and 4 of the source by id.
        QCOMPARE(cx.sourceRecordId(), evenIds.at(n - 1));
        QCOMPARE(cx.readDateTime(kBorn), at(2003, 12, 13, 21, 3));
    }

    // Matching nothing is a success and makes a file with fields but no records.
    QVERIFY(sj.copyMatching(path(u"cx1.kx"_s), [](const RecordRow &) { return false; }));
    QVERIFY(m_engine->open(path(u"cx1.kx"_s)));
    RecordHandle cx1 = file(u"cx1"_s);
    QCOMPARE(cx1.recordCount(), 0);
    // Copying a file onto itself is refused and leaves it open.
    QVERIFY(!cx1.copyMatching(path(u"cx1.kx"_s), [](const RecordRow &) { return true; }));
    QVERIFY(cx1.isOpen());
}

void TestRecordEngine::copyMatchingReplacesOlderFile()
{
    makeRegister(u"sj.kx"_s, {u"一"_s, u"二"_s, u"三"_s});
    RecordHandle sj = file(u"sj"_s);
    // One handle serves for both versions of the file, since it follows the alias and not a
    // particular opening.
    RecordHandle cx = file(u"cx"_s);
    const auto numbered = [](int wanted) {
        return [wanted](const RecordRow &row) { return row.integer(kCount) == wanted; };
    };
    QVERIFY(sj.copyMatching(path(u"cx.kx"_s), numbered(1)));
    QVERIFY(m_engine->open(path(u"cx.kx"_s)));
    QCOMPARE(namesInOrder(cx), QStringList{u"一"_s});

    sj.moveTo(2);
    QVERIFY(sj.copyMatching(path(u"cx.kx"_s), numbered(3)));
    QVERIFY(!m_engine->isOpen(u"cx"_s)); // the older file was closed before being replaced
    QCOMPARE(cx.recordCount(), 0);
    QCOMPARE(cx.readText(kName), QString());
    QVERIFY(sj.isOpen());
    QCOMPARE(sj.recordNumber(), 2);
    QVERIFY(m_engine->open(path(u"cx.kx"_s)));
    QCOMPARE(namesInOrder(cx), QStringList{u"三"_s});

    // A copy that cannot be made leaves the older file as it was.
    QVERIFY(!sj.copyMatching(path(u"no-such-folder/cx.kx"_s), numbered(2)));
    QVERIFY(!sj.lastError().isEmpty());
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden);
    // The listing is sorted by name, so the two can be compared in a fixed order. A temporary file
    // left by the failed copy would appear as a third.
    QCOMPARE(left, (QStringList{u"cx.kx"_s, u"sj.kx"_s}));
}

void TestRecordEngine::appendFrom()
{
    makeRegister(u"back.kx"_s, {u"丙"_s, u"丁"_s});
    makeRegister(u"sj.kx"_s, {u"甲"_s, u"乙"_s});
    RecordHandle sj = file(u"sj"_s);
    sj.moveTo(2);
    QVERIFY2(sj.appendFrom(path(u"back.kx"_s)), qPrintable(sj.lastError()));
    QCOMPARE(sj.recordCount(), 4);
    QCOMPARE(sj.recordNumber(), 2);
    sj.moveTo(4);
    // The record comes over with its own values: 丁 was number 2 in back.kx and keeps that in the
    // count field, although it is record 4 here.
    QCOMPARE(sj.readInteger(kCount), 2);
    QCOMPARE(sj.readDateTime(kBorn), at(2003, 12, 13, 21, 3));

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(sj), (QStringList{u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s}));
    // A file cannot be appended to itself, and the record count below shows that nothing was
    // doubled.
    QVERIFY(!sj.appendFrom(path(u"sj.kx"_s)));
    QVERIFY(!sj.appendFrom(path(u"missing.kx"_s)));
    QVERIFY(sj.lastError().contains(u"missing.kx"_s));
    QCOMPARE(sj.recordCount(), 4);
}

void TestRecordEngine::appendFromRefusesDifferentFields()
{
    FieldList reordered = registerFields();
    // Same names and types, but the count now comes first and the name last. Copying by position
    // would mix up the fields.
    reordered.swapItemsAt(0, 3);
    makeRegister(u"other.kx"_s, {}, reordered);
    // Adds one record, so the refusal cannot be put down to an empty source.
    QVERIFY(file(u"other"_s).add({1}));
    FieldList retyped = registerFields();
    retyped[3].type = FieldType::Text;
    makeRegister(u"retyped.kx"_s, {u"外"_s}, retyped);
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    RecordHandle sj = file(u"sj"_s);

    for (const QString &other : {u"other.kx"_s, u"retyped.kx"_s}) {
        QVERIFY(!sj.appendFrom(path(other)));
        QVERIFY2(sj.lastError().contains(other), qPrintable(sj.lastError()));
        QCOMPARE(sj.recordCount(), 1);
    }
    // The last file tried was retyped.kx, so this message has to name the one field whose type
    // differs.
    QVERIFY(sj.lastError().contains(kCount));
}

void TestRecordEngine::appendFromRefusesOverWideText()
{
    FieldList wide = registerFields();
    // A different width alone does not refuse the source; what counts is whether the texts in it
    // fit. Seven characters make 14 bytes, within 20 but over 8. The short name before it would
    // fit, so the count below shows that it was not left behind.
    wide[0].width = 20;
    makeRegister(u"wide.kx"_s, {u"短"_s, u"太长太长的名字"_s}, wide);
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    RecordHandle sj = file(u"sj"_s);

    QVERIFY(!sj.appendFrom(path(u"wide.kx"_s)));
    QVERIFY2(sj.lastError().contains(u"“姓名”最多能存8个字节"_s), qPrintable(sj.lastError()));
    QCOMPARE(sj.recordCount(), 1);
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QCOMPARE(namesInOrder(sj), QStringList{u"甲"_s});
}

void TestRecordEngine::appendFromRefusesWhatTheFileCannotHold_data()
{
    QTest::addColumn<QByteArray>("assignment");
    QTest::addColumn<QString>("problem");
    QTest::newRow("no GBK form") << QByteArray("\"姓名\" = 'a' || char(128512)") << u"GBK编码中没有这个字符"_s;
    // This is 2 to the power of 32, which would turn into 0 if it were simply cut to 32 bits.
    QTest::newRow("integer beyond 32 bits")
        << QByteArray("\"次数\" = 4294967296") << u"“次数”应当是-2147483648到2147483647之间的整数"_s;
    // Nine digits make nine bytes of text, one more than the field holds.
    QTest::newRow("number in a text field, too wide")
        << QByteArray("\"姓名\" = 123456789") << u"“姓名”最多能存8个字节"_s;
}

void TestRecordEngine::appendFromRefusesWhatTheFileCannotHold()
{
    QFETCH(QByteArray, assignment);
    QFETCH(QString, problem);
    // A file written by something other than this engine: the second of its
    // three records holds a value no record file of ours may hold.
    makeRegister(u"foreign.kx"_s, {u"丙"_s, u"丁"_s, u"戊"_s});
    // Closed first so that the direct connection changes the file without the engine having it
    // open.
    m_engine->closeAll();
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path(u"foreign.kx"_s).toUtf8().constData(), &db), SQLITE_OK);
    // Ids in a new file start at 1, so id 2 is the second record. The sound record before it must
    // not be kept when the append fails.
    const QByteArray sql = "UPDATE kx_records SET " + assignment + " WHERE kx_id = 2";
    QCOMPARE(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    makeRegister(u"sj.kx"_s, {u"甲"_s});
    RecordHandle sj = file(u"sj"_s);

    QVERIFY(!sj.appendFrom(path(u"foreign.kx"_s)));
    QVERIFY2(sj.lastError().contains(u"第2条记录"_s), qPrintable(sj.lastError()));
    QVERIFY2(sj.lastError().contains(problem), qPrintable(sj.lastError()));
    QCOMPARE(sj.recordCount(), 1);
    // The source stays readable and the register usable: another append works.
    makeRegister(u"good.kx"_s, {u"己"_s});
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QVERIFY2(sj.appendFrom(path(u"good.kx"_s)), qPrintable(sj.lastError()));
    QCOMPARE(namesInOrder(sj), (QStringList{u"甲"_s, u"己"_s}));
}

namespace {

// Integer division gives 1428 multiples of 7, which leaves 8572 records.
constexpr int longCount = 10000 - 10000 / 7;

// The number of the long register's record n: every seventh is gone.
int longNumber(int recordNumber)
{
    // Six numbers survive out of each seven, so one is skipped after every sixth record. Record 6
    // is number 6, record 7 is 7 + 6/6 = 8 and record 8572 is 8572 + 8571/6 = 10000.
    return recordNumber + (recordNumber - 1) / 6;
}

} // namespace

void TestRecordEngine::makeLongRegister()
{
    // The file is made but not opened, so each test decides when opening, and with it the
    // counting, begins.
    QVERIFY(m_engine->create(path(u"sj.kx"_s), registerFields()));
    // One statement fills the file at once, where ten thousand calls to add() would each have to
    // be committed. The file is new, so ids run along with the numbers, and the final delete
    // leaves gaps in both.
    execOn(path(u"sj.kx"_s), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                             "INSERT INTO kx_records (\"姓名\", \"次数\", \"是否作废\") SELECT 'r' || i, i, 0 FROM n; "
                             "DELETE FROM kx_records WHERE \"次数\" % 7 = 0");
}

void TestRecordEngine::longFileIsReadOnlyAsFarAsNeeded()
{
    makeLongRegister();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    RecordHandle sj = file(u"sj"_s);
    // Opened without walking it: no event loop ran, so nothing counted it yet.
    QVERIFY(!sj.isCounted());
    QCOMPARE(sj.recordNumber(), 1);
    QCOMPARE(sj.readText(kName), u"r1"_s);
    // Reaches far ahead without moving the cursor: record 5000 is 5000 + 4999/6 = 5833.
    QCOMPARE(sj.readAt(5000, kCount).toInt(), longNumber(5000));

    // Record numbers follow the order of entry across the gaps.
    for (const int number : {6, 7, 4096, 4097, 6000, longCount}) {
        // Records 6 and 7 lie on either side of the first gap and longCount is the last record.
        // The id has to lead back to the same number each time.
        sj.moveTo(number);
        QCOMPARE(sj.recordNumber(), number);
        QCOMPARE(sj.readInteger(kCount), longNumber(number));
        QCOMPARE(sj.recordNumberOfId(sj.recordId()), number);
    }
    sj.skip();
    QVERIFY(sj.pastEnd());
    // Asking for the count has to give the full number, however far the file has been read, and it
    // leaves the file counted.
    QCOMPARE(sj.recordCount(), longCount);
    QVERIFY(sj.isCounted());
    sj.last();
    QCOMPARE(sj.readInteger(kCount), 10000);
    // Ids match the original numbers here, so id 7 belonged to one of the deleted records.
    QCOMPARE(sj.recordNumberOfId(7), 0); // deleted
}

void TestRecordEngine::longFileChangedBeforeItIsCounted()
{
    makeLongRegister();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    RecordHandle sj = file(u"sj"_s);
    QVERIFY(!sj.isCounted());
    // A record added before the count is known comes last, once.
    QVERIFY(sj.add({u"新"_s, QVariant(), false, 10001}));
    // Exactly one more: the new record must not be met a second time when the rest of the file is
    // walked.
    QCOMPARE(sj.recordCount(), longCount + 1);
    QCOMPARE(sj.recordNumber(), longCount + 1);
    QCOMPARE(sj.readText(kName), u"新"_s);

    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    QVERIFY(!sj.isCounted());
    sj.moveTo(2);
    sj.deleteCurrent();
    QVERIFY(sj.purge());
    // The file had longCount + 1 records with the one added above, and one was purged. Number 2
    // now belongs to r3, so its count field reads 3.
    QCOMPARE(sj.recordCount(), longCount);
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(sj.readInteger(kCount), 3);
    sj.last();
    QCOMPARE(sj.readText(kName), u"新"_s);
}

void TestRecordEngine::longFileIsCountedWhileIdle()
{
    makeLongRegister();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    // A read-only handle is enough to watch the count arrive, so nothing done through it can
    // change the file.
    const ConstRecordHandle sj = std::as_const(*m_engine).file(u"sj"_s);
    QVERIFY(!sj.isCounted());
    // The macro runs the event loop while it waits, and that is what gives the idle counting its
    // turn.
    QTRY_VERIFY(sj.isCounted());
    QCOMPARE(sj.recordCount(), longCount);
    // A file closed while it is being counted leaves nothing behind that runs.
    m_engine->closeAll();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    m_engine->closeAll();
    // Lets pending events run once after the close, so a counting step still queued would be
    // carried out here, with its file gone.
    QTest::qWait(0);
    QVERIFY(!sj.isOpen());
}

void TestRecordEngine::scanOfARange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    // The number of records the scan should deliver, which is less than asked when the range runs
    // past the end.
    QTest::addColumn<int>("read");
    QTest::newRow("start") << 1 << 3 << 3;
    QTest::newRow("across a window of ids") << 4090 << 10 << 10;
    // Begins two before the last record, so only 3 of the 10 asked for exist.
    QTest::newRow("into the end") << longCount - 2 << 10 << 3;
    // A count of -1 means up to the last record, here the final 5.
    QTest::newRow("to the end") << longCount - 4 << -1 << 5;
    // Starting beyond the file is no error: the scan succeeds and delivers nothing.
    QTest::newRow("past the end") << longCount + 1 << 5 << 0;
    QTest::newRow("nothing asked") << 10 << 0 << 0;
}

void TestRecordEngine::scanOfARange()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(int, read);
    makeLongRegister();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    RecordHandle sj = file(u"sj"_s);
    // Any position but the first would do; it is checked at the end, since a scan must not move
    // the cursor.
    sj.moveTo(3);
    QStringList names;
    // The span is only a view of the engine's values, so the text is copied into a string of its
    // own before the callback returns.
    QVERIFY(sj.scan({kName}, first, count,
                    [&](std::span<const store::ScanValue> values) { names << values[0].text.toString(); }));
    QStringList expected;
    for (int number = first; number < first + read; ++number)
        expected << u"r%1"_s.arg(longNumber(number));
    QCOMPARE(names, expected);
    QCOMPARE(sj.recordNumber(), 3);
    // The range is valid, so the unknown field alone has to make the scan fail.
    QVERIFY(!sj.scan({u"无此字段"_s}, 1, 1, [](std::span<const store::ScanValue>) {}));
}

void TestRecordEngine::scanOfChosenRecords()
{
    makeLongRegister();
    QVERIFY(m_engine->open(path(u"sj.kx"_s)));
    RecordHandle sj = file(u"sj"_s);
    sj.moveTo(3);
    // Numbers that are no record are passed over; the others come in the order asked.
    const std::vector<int> numbers{0, 1, 4090, 4097, longCount, longCount + 1};
    QList<int> visited;
    QStringList names;
    // The callback also gets the record number, because with some numbers passed over its position
    // in the list no longer tells which record it is.
    QVERIFY(sj.scanRecords({kName}, numbers, [&](int number, std::span<const store::ScanValue> values) {
        visited << number;
        names << values[0].text.toString();
    }));
    QCOMPARE(visited, (QList<int>{1, 4090, 4097, longCount}));
    QStringList expected;
    for (int number : visited)
        expected << u"r%1"_s.arg(longNumber(number));
    QCOMPARE(names, expected);
    QCOMPARE(sj.recordNumber(), 3);
    QVERIFY(!sj.scanRecords({u"无此字段"_s}, numbers, [](int, std::span<const store::ScanValue>) {}));
}

// Sets up a QCoreApplication without a GUI, enough for the event loop that the idle counting
// needs. The moc output is included after it because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_GUILESS_MAIN(TestRecordEngine)
#include "test_record_engine.moc"
