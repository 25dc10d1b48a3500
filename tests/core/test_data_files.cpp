/*
 * Runs the start-up handling of the data folder against throwaway folders and checks both what it
 * reports and what it leaves on disk. Most tests bring a folder into some state (empty, prepared,
 * damaged, locked, read-only, older layout), take a snapshot of the file bytes, call
 * store::openDataFiles() with a new RecordEngine, then compare the result, the open records and
 * the bytes. Users, demonstration records and settings are read back through the engine by alias,
 * the file name without its extension. The helpers use QVERIFY, which returns from the helper
 * alone, so a test that relies on one has to ask QTest::currentTestFailed() before it goes on.
 */
#include "store/app_settings.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "store/scratch_file.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using store::RecordEngine;
using store::RecordHandle;
namespace passwords = store::passwords;

// Qt Test calls the private slots one by one; a slot ending in _data fills the table for the slot
// of the same name, which then runs once per row. The tests that touch the disk make their own
// QTemporaryDir, so they do not depend on one another's files or on the order they run in.
class TestDataFiles : public QObject
{
    Q_OBJECT

private slots:
    // Qt runs this before the first test. It has to come first because first-run users, legacy
    // users and plain secrets are all hashed in the tests below, many times over.
    void initTestCase() { passwords::useFastCostForTests(); }
    void firstRunCreatesTheFourFiles();
    void firstRunUsersHaveHashedInitialPassword();
    void secondStartAddsNothing();
    void missingFileIsRecreated_data();
    void missingFileIsRecreated();
    void fileThatDoesNotOpenIsNeverTouched_data();
    void fileThatDoesNotOpenIsNeverTouched();
    void damagedFileStopsBeforeLaterFilesAreMade();
    void damagedSettingsFileIsSetAsideAndMadeAfresh_data();
    void damagedSettingsFileIsSetAsideAndMadeAfresh();
    void settingsFileWithoutRecordGetsItsFirstRunRecord_data();
    void settingsFileWithoutRecordGetsItsFirstRunRecord();
    void checkingChangesNothing();
    void lockedFileIsReported();
    void dataFolderThatCannotBeMade();
    void readOnlyDataFolder();
    void legacyUsersFileIsWidened();
    void legacyUsersFileInReadOnlyFolderIsKept();
    void configuredInitialPasswordIsUsed();
    void plainSecretsAreHashedWhenUsersFileOpens();
    void failedHashingLeavesUsersFileAsItWas();
    void leftoverScratchFilesAreRemoved();

private:
    // A constant date, so that names built from the clock can be spelled out: with the time
    // 08:30:12 it gives the suffix 20250304-083012. It differs from the 2024-01-02 that
    // prepareStandingFiles() uses, so a second start falls on another day than the first.
    static const QDate today;
};

const QDate TestDataFiles::today(2025, 3, 4);

namespace {

// Gives empty bytes both for an empty file and for one that is missing or cannot be read. A test
// that has to tell these apart must also ask whether the file exists.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Replaces the whole contents, and makes the file if it is not there; the folder must exist
// already. A failed open marks the test as failed but returns from here alone, so the caller
// carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The bytes of the standing files by name, for comparing before and after. A missing file appears
// as empty bytes, and extra files such as journals or set-aside copies do not appear at all, which
// is why several tests also count the folder's entries.
QHash<QString, QByteArray> snapshot(const QString &root)
{
    QHash<QString, QByteArray> result;
    for (const QString &name : store::schema::standingFileNames())
        result.insert(name, bytesOf(store::dataFile(root, name)));
    return result;
}

// A file that is not open counts as -1, which no expected count equals, so the comparison fails
// with a readable number and file() is not asked for an alias that is not open.
int countOf(const RecordEngine &engine, const QString &alias)
{
    return engine.isOpen(alias) ? engine.file(alias).recordCount() : -1;
}

// A first start, then an added certificate so "untouched" has something to lose.
void prepareStandingFiles(const QString &root)
{
    // Local to this function, so the engine is gone before the caller takes a snapshot or opens
    // the same files again.
    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root, QDate(2024, 1, 2), u"kite"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    // Marked, so a register made again would show.
    QVERIFY2(engine.file(u"sj"_s).write(QVariantMap{{u"备注"_s, u"首次启动时建立"_s}}), qPrintable(engine.lastError()));
    QVariantList record = store::schema::示范记录();
    // Index 1 is the field 新生儿姓名: missingFileIsRecreated() reads this name back from the last
    // record.
    record[1] = u"后加一"_s;
    QVERIFY2(engine.file(u"sj"_s).add(record), qPrintable(engine.lastError()));
}

// In field order: user name, password, hint question, answer, type. Indexes 1 and 3 are the
// secrets that must end up hashed, the others must survive unchanged. The second user has empty
// secrets, and the third has a password of exactly 8 characters, the full width of the old field.
const QList<QVariantList> legacyUsers = {
    {u"超级用户"_s, u"abc"_s, u"宠物"_s, u"小黑"_s, u"管理员"_s},
    {u"张三"_s, QString(), QString(), QString(), u"普通用户"_s},
    {u"李四"_s, u"12345678"_s, u"问题"_s, u"答案"_s, u"普通用户"_s},
};

// The older layout: every users field text(8), passwords in plain text.
void writeLegacyUsersFile(const QString &path)
{
    store::FieldList narrow = store::schema::用户字段();
    // Takes today's field list and narrows it, so names, types and order stay those of the current
    // layout and the width is the one difference that start-up has to deal with.
    for (auto &field : narrow)
        field.width = 8;
    RecordEngine engine;
    QVERIFY2(engine.create(path, narrow), qPrintable(engine.lastError()));
    QVERIFY(engine.open(path));
    RecordHandle users = engine.file(QFileInfo(path).completeBaseName());
    for (const QVariantList &user : legacyUsers)
        QVERIFY2(users.add(user), qPrintable(users.lastError()));
    // Proves that the file really is the narrow kind: a hash does not fit in 8 characters, so the
    // write must be refused. Were it accepted, the widening tests would pass without testing
    // anything.
    QVERIFY(!users.write(QVariantMap{{u"密码"_s, passwords::hash(u"abc"_s)}}));
}

} // namespace

// Starts in an empty folder and checks the files on disk as well as the records through the engine
// that made them, since openDataFiles() leaves all four open under their aliases.
void TestDataFiles::firstRunCreatesTheFourFiles()
{
    QTemporaryDir root;
    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    QVERIFY(result.message.isEmpty());

    for (const QString &name : store::schema::standingFileNames())
        QVERIFY2(QFileInfo(root.filePath(u"data/"_s + name)).isFile(), qPrintable(name));

    // Record numbers start at 1, so this is the first user, the administrator.
    QCOMPARE(engine.file(u"yh"_s).readAt(1, u"用户名"_s).toString(), u"超级用户"_s);

    QCOMPARE(countOf(engine, u"sj"_s), 1);
    const RecordHandle sj = engine.file(u"sj"_s);
    QCOMPARE(sj.readText(u"新生儿姓名"_s), u"示范一"_s);
    QCOMPARE(sj.readDateTime(u"出生时间"_s), QDateTime(QDate(2003, 12, 13), QTime(21, 3)));
    // A date without a time reads back as midnight, unlike the birth time above, which keeps its
    // 21:03.
    QCOMPARE(sj.readDateTime(u"签发日期"_s), QDateTime(QDate(2003, 12, 20), QTime(0, 0)));
    QCOMPARE(sj.readText(u"出生编号"_s), u"wh20031213"_s);
    QCOMPARE(sj.readText(u"该记录操作员"_s), u"超级用户"_s);
    QCOMPARE(sj.readLogical(u"是否作废"_s), false);
    // Empty on a first run. prepareStandingFiles() writes a text into this same field, and that is
    // how secondStartAddsNothing() can tell a kept register from one made again.
    QCOMPARE(sj.readText(u"备注"_s), QString());
    QCOMPARE(sj.readText(u"胞胎"_s), QString());
    QCOMPARE(sj.fields().size(), 48);

    QCOMPARE(countOf(engine, u"mr"_s), 1);
    QCOMPARE(engine.file(u"mr"_s).readText(u"接生机构名称"_s), u"样例市试点卫生院"_s);
    QCOMPARE(countOf(engine, u"id"_s), 1);
    const RecordHandle id = engine.file(u"id"_s);
    QCOMPARE(id.readText(u"横坐标"_s), u"220"_s);
    QCOMPARE(id.readInteger(u"标题字号"_s), 60);
    QCOMPARE(id.readText(u"标题"_s), u"请在系统设置里设置"_s);
    QCOMPARE(id.readInteger(u"yy"_s), 0);
    QCOMPARE(countOf(engine, u"yh"_s), 2);
}

// The initial password goes into three fields for both users: hashed as password and as answer,
// but readable as the hint question, because the question has to be shown to the user.
void TestDataFiles::firstRunUsersHaveHashedInitialPassword()
{
    QTemporaryDir root;
    RecordEngine engine;
    QVERIFY(store::openDataFiles(engine, root.path(), today, u"kite"_s).ok);

    const QStringList names = {u"超级用户"_s, u"普通用户"_s};
    const QStringList types = {u"管理员"_s, u"普通用户"_s};
    RecordHandle yh = engine.file(u"yh"_s);
    // Records count from 1 and the lists from 0, hence number - 1: record 2 is compared with
    // names.at(1), 普通用户.
    for (int number = 1; number <= 2; ++number) {
        yh.moveTo(number);
        QCOMPARE(yh.readText(u"用户名"_s), names.at(number - 1));
        QCOMPARE(yh.readText(u"类型"_s), types.at(number - 1));
        QCOMPARE(yh.readText(u"密码提示问题"_s), u"kite"_s);
        for (const QString &field : {u"密码"_s, u"密码回答问题"_s}) {
            const QString stored = yh.readText(field);
            QVERIFY2(passwords::isHash(stored), qPrintable(field));
            QVERIFY(passwords::matches(u"kite"_s, stored));
            // One letter in another case must not match, so the text is hashed as typed, without
            // folding case.
            QVERIFY(!passwords::matches(u"kitE"_s, stored));
        }
    }
}

// Opens prepared files a second time. A start that added its first-run records again would give 3
// in sj, 2 in mr and id, and 4 in yh.
void TestDataFiles::secondStartAddsNothing()
{
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    // Each file opened, hashed or not, is left at its first record.
    for (const QString &alias : {u"sj"_s, u"mr"_s, u"id"_s, u"yh"_s})
        QCOMPARE(engine.file(alias).recordNumber(), 1);
    // The demonstration record plus the one added by prepareStandingFiles().
    QCOMPARE(countOf(engine, u"sj"_s), 2);
    QCOMPARE(engine.file(u"sj"_s).readText(u"备注"_s), u"首次启动时建立"_s);
    QCOMPARE(countOf(engine, u"mr"_s), 1);
    QCOMPARE(countOf(engine, u"id"_s), 1);
    QCOMPARE(countOf(engine, u"yh"_s), 2);
}

void TestDataFiles::missingFileIsRecreated_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("firstRunCount");
    // The second column is the number of records a newly made file starts with: one each, but two
    // users in yh.
    QTest::newRow("sj") << u"sj.kx"_s << 1;
    QTest::newRow("mr") << u"mr.kx"_s << 1;
    QTest::newRow("id") << u"id.kx"_s << 1;
    QTest::newRow("yh") << u"yh.kx"_s << 2;
}

// Removes one of the four files and starts again: that file must come back with its first-run
// records while the other three keep their exact bytes.
void TestDataFiles::missingFileIsRecreated()
{
    QFETCH(QString, name);
    QFETCH(int, firstRunCount);
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::remove(store::dataFile(root.path(), name)));
    // Taken after the removal, so the entry for the removed file is empty; the loop at the end
    // leaves that name out.
    const QHash<QString, QByteArray> before = snapshot(root.path());

    {
        // The inner block destroys the engine before the files are read again, so the bytes
        // compared are those left once it has finished with them.
        RecordEngine engine;
        const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
        QVERIFY2(result.ok, qPrintable(result.message));
        const QString alias = QFileInfo(name).completeBaseName();
        QCOMPARE(countOf(engine, alias), firstRunCount);
        if (name == u"id.kx"_s) {
            QCOMPARE(engine.file(u"id"_s).readText(u"纵坐标"_s), u"240"_s);
            QCOMPARE(engine.file(u"id"_s).readInteger(u"报表字号"_s), 40);
        }
        // When sj itself was removed the added record is gone with it, and the count of 1 above
        // covers that case. For the other rows the register must still hold both records.
        if (name != u"sj.kx"_s) {
            QCOMPARE(countOf(engine, u"sj"_s), 2);
            RecordHandle sj = engine.file(u"sj"_s);
            sj.last();
            QCOMPARE(sj.readText(u"新生儿姓名"_s), u"后加一"_s);
        }
    }

    const QHash<QString, QByteArray> after = snapshot(root.path());
    for (const QString &other : store::schema::standingFileNames())
        if (other != name)
            QVERIFY2(after.value(other) == before.value(other), qPrintable(other));
}

// The contents column holds either the bytes to write or one of two marker words, "sqlite" and
// "newer", which tell the test to build the file through SQLite instead. The last column is what
// result.restorable must say.
void TestDataFiles::fileThatDoesNotOpenIsNeverTouched_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("restorable");
    // Made by a formula and not at random, so a failing run can be repeated: the bytes begin 7,
    // 138, 18, since (2 * 131 + 7) % 251 = 18. They do not begin with the text that opens an
    // SQLite file.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) % 251);
    QTest::newRow("sj garbage") << u"sj.kx"_s << garbage << true;
    QTest::newRow("yh empty") << u"yh.kx"_s << QByteArray() << true;
    QTest::newRow("yh text") << u"yh.kx"_s << QByteArray("用户名,密码\n超级用户,kite\n") << true;
    // A real SQLite database, but not one of ours.
    QTest::newRow("sj foreign database") << u"sj.kx"_s << QByteArray("sqlite") << true;
    // Made by a newer program: only that program can say what it holds.
    QTest::newRow("sj newer version") << u"sj.kx"_s << QByteArray("newer") << false;
    // These two are settings files, which are set aside and made afresh when damaged. A newer
    // version is not damage: the file has to stay in place and the start has to be refused, as for
    // the register.
    QTest::newRow("mr newer version") << u"mr.kx"_s << QByteArray("newer") << false;
    QTest::newRow("id newer version") << u"id.kx"_s << QByteArray("newer") << false;
}

// Whatever the reason a file does not open here, the start must fail, name the file, and leave all
// four files as they were, with nothing added next to them.
void TestDataFiles::fileThatDoesNotOpenIsNeverTouched()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(bool, restorable);
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    const QString path = store::dataFile(root.path(), name);
    if (contents == "sqlite") {
        // Removed first because sqlite3_open() would otherwise open the existing file, and the new
        // table would simply join the program's own data.
        QVERIFY(QFile::remove(path));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "CREATE TABLE t (a TEXT); INSERT INTO t VALUES ('x')", nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
    } else if (contents == "newer") {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // Changes the version number kept in the database header and leaves the records alone, so
        // the version is the sole reason for refusing the file.
        QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 999", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        writeBytes(path, contents);
    }
    // Taken after the damage is done: what must survive the start is the damaged file, not the one
    // that was prepared.
    const QHash<QString, QByteArray> before = snapshot(root.path());

    {
        RecordEngine engine;
        const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
        QVERIFY(!result.ok);
        QCOMPARE(result.restorable, restorable);
        QVERIFY(result.notices.isEmpty());
        QVERIFY2(result.message.contains(QDir::toNativeSeparators(path)), qPrintable(result.message));
        // The advice follows the flag: a restorable file leads to a message about a backup (备份), a
        // newer one to a message about a newer version (新版本).
        QVERIFY2(result.message.contains(restorable ? u"备份"_s : u"新版本"_s), qPrintable(result.message));
    }

    QCOMPARE(snapshot(root.path()), before);
    // Hidden files are counted too, so a leftover journal, dot-named scratch file or set-aside
    // copy would make this more than 4.
    QCOMPARE(QDir(store::dataDir(root.path())).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// Here sj.kx alone exists, and it is damaged. The start has to stop at it: mr, id and yh are
// missing and would be made if it went on, leaving new files beside a register that still has to
// be restored.
void TestDataFiles::damagedFileStopsBeforeLaterFilesAreMade()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"data"_s));
    const QString sj = store::dataFile(root.path(), u"sj.kx"_s);
    writeBytes(sj, QByteArray(2048, 'x'));

    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY(!result.ok);
    QVERIFY(result.restorable);
    QVERIFY(result.message.contains(u"sj.kx"_s));
    QCOMPARE(bytesOf(sj), QByteArray(2048, 'x'));
    for (const QString &name : {u"mr.kx"_s, u"id.kx"_s, u"yh.kx"_s})
        QVERIFY2(!QFileInfo::exists(store::dataFile(root.path(), name)), qPrintable(name));
}

// Each row gives the file, its damaged contents and the full notice the user must see, word for
// word, including the new name of the old file.
void TestDataFiles::damagedSettingsFileIsSetAsideAndMadeAfresh_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("notice");

    // Another repeatable pattern, this time over all 256 byte values; it begins 3, 200, 141.
    QByteArray garbage(4096, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 197 + 3) % 256);
    const QString templateFile =
        u"模板文件“%1”%2，不能打开。系统已把它改名为“mr.kx.损坏-20250304-083012”，留在同一文件夹中，"
        u"并建立了新的模板文件，其中是首次使用时的内容。请在 设置 → 参数设置 中重新设置。"_s;
    const QString settingsFile =
        u"打印和报表设置文件“%1”%2，不能打开。系统已把它改名为“id.kx.损坏-20250304-083012”，留在同一文件夹中，"
        u"并建立了新的打印和报表设置文件，其中是首次使用时的内容。请在 设置 → 定位设置 和 报表 → 参数设置 中"
        u"重新设置。"_s;
    // The path is not known until the test has its folder, so %1 is replaced by itself and %2 by
    // the reason. The arg() call with two texts fills both in one pass, so the %1 put back is not
    // filled again and waits for the path.
    QTest::newRow("mr overwritten") << u"mr.kx"_s << garbage << templateFile.arg(u"%1"_s, u"已损坏"_s);
    QTest::newRow("id overwritten") << u"id.kx"_s << garbage << settingsFile.arg(u"%1"_s, u"已损坏"_s);
    // An empty file gets another reason than an overwritten one: it is called not a data file of
    // this system instead of damaged.
    QTest::newRow("id empty") << u"id.kx"_s << QByteArray() << settingsFile.arg(u"%1"_s, u"不是本系统的数据文件"_s);
}

// Unlike sj and yh, the files mr and id hold settings that can be entered again, so damage does
// not stop the start: the old file is renamed, a new one takes its place, and a notice says so
// while result.ok stays true.
void TestDataFiles::damagedSettingsFileIsSetAsideAndMadeAfresh()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    QFETCH(QString, notice);
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    const QString path = store::dataFile(root.path(), name);
    writeBytes(path, contents);
    const QHash<QString, QByteArray> before = snapshot(root.path());
    const QString aside = path + u".损坏-20250304-083012"_s;

    {
        RecordEngine engine;
        // Passes a time as well as the date, because the new name ends in both: 2025-03-04
        // 08:30:12 becomes 20250304-083012.
        const store::DataFilesResult result =
            store::openDataFiles(engine, root.path(), QDateTime(today, QTime(8, 30, 12)), u"kite"_s);
        QVERIFY2(result.ok, qPrintable(result.message));
        QCOMPARE(result.notices, QStringList{notice.arg(QDir::toNativeSeparators(path))});
        const QString alias = QFileInfo(name).completeBaseName();
        const RecordHandle made = engine.file(alias);
        QCOMPARE(made.recordCount(), 1);
        QCOMPARE(made.recordNumber(), 1);
        const QVariantList firstRun =
            name == u"mr.kx"_s ? store::schema::首次模板记录() : store::schema::首次设置记录();
        // Compared as text, so that a value the file hands back in another type than the first-run
        // list uses still counts as equal.
        for (int i = 0; i < firstRun.size(); ++i)
            QCOMPARE(made.currentRow().values().at(i).toString(), firstRun.at(i).toString());
        QCOMPARE(countOf(engine, u"sj"_s), 2);
    }

    QCOMPARE(bytesOf(aside), contents);
    // Needed beside the byte comparison: in the "id empty" row the contents are empty, and
    // bytesOf() gives the same for a file that does not exist.
    QVERIFY(QFileInfo(aside).isFile());
    const QHash<QString, QByteArray> after = snapshot(root.path());
    for (const QString &other : store::schema::standingFileNames())
        if (other != name)
            QVERIFY2(after.value(other) == before.value(other), qPrintable(other));

    // Once made afresh, the file is one like any other: the next start says nothing.
    RecordEngine again;
    const store::DataFilesResult next = store::openDataFiles(again, root.path(), today, u"kite"_s);
    QVERIFY2(next.ok, qPrintable(next.message));
    QVERIFY(next.notices.isEmpty());
}

void TestDataFiles::settingsFileWithoutRecordGetsItsFirstRunRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notice");
    QTest::newRow("mr") << u"mr.kx"_s
                        << u"模板文件“%1”中没有记录，已写入首次使用时的内容。请在 设置 → 参数设置 中重新设置。"_s;
    QTest::newRow("id") << u"id.kx"_s
                        << u"打印和报表设置文件“%1”中没有记录，已写入首次使用时的内容。"
                           u"请在 设置 → 定位设置 和 报表 → 参数设置 中重新设置。"_s;
}

// A settings file that opens but holds no record is a third case, between missing and damaged: it
// keeps its place and gets the first-run record, with a notice because the user's settings are
// gone.
void TestDataFiles::settingsFileWithoutRecordGetsItsFirstRunRecord()
{
    QFETCH(QString, name);
    QFETCH(QString, notice);
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    const QString path = store::dataFile(root.path(), name);
    const QString alias = QFileInfo(name).completeBaseName();
    {
        RecordEngine engine;
        QVERIFY(engine.open(path));
        RecordHandle emptied = engine.file(alias);
        emptied.deleteCurrent();
        // Emptied through the engine, so the file stays a valid one with its fields intact and
        // lacks nothing but records.
        QVERIFY(emptied.purge());
        QCOMPARE(emptied.recordCount(), 0);
    }
    const QHash<QString, QByteArray> before = snapshot(root.path());

    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    QCOMPARE(result.notices, QStringList{notice.arg(QDir::toNativeSeparators(path))});
    const RecordHandle filled = engine.file(alias);
    QCOMPARE(filled.recordCount(), 1);
    QCOMPARE(filled.recordNumber(), 1);
    if (name == u"id.kx"_s) {
        QCOMPARE(filled.readText(u"横坐标"_s), u"220"_s);
        QCOMPARE(filled.readInteger(u"yy"_s), 0);
    } else {
        QCOMPARE(filled.readText(u"接生机构名称"_s), u"样例市试点卫生院"_s);
    }
    // Filled where it is: nothing was set aside.
    QCOMPARE(QDir(store::dataDir(root.path())).entryList(QDir::Files | QDir::Hidden).size(), 4);
    const QHash<QString, QByteArray> after = snapshot(root.path());
    for (const QString &other : store::schema::standingFileNames())
        if (other != name)
            QVERIFY2(after.value(other) == before.value(other), qPrintable(other));
}

void TestDataFiles::checkingChangesNothing()
{
    QTemporaryDir root;
    // With no data folder yet the check succeeds, and it must not make the folder either. Opening
    // would do both, which is the difference between the two calls.
    QVERIFY(store::checkDataFiles(root.path()).ok);
    QVERIFY(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    QVERIFY(store::checkDataFiles(root.path()).ok);
    const QString yh = store::dataFile(root.path(), u"yh.kx"_s);
    // A damaged users file must be reported in the same way as by openDataFiles(), with the path
    // and the restorable flag, and stay where it is.
    writeBytes(yh, "not a users file");
    const QHash<QString, QByteArray> before = snapshot(root.path());
    const store::DataFilesResult result = store::checkDataFiles(root.path());
    QVERIFY(!result.ok);
    QVERIFY(result.restorable);
    QVERIFY2(result.message.contains(QDir::toNativeSeparators(yh)), qPrintable(result.message));
    QCOMPARE(snapshot(root.path()), before);
    QCOMPARE(QDir(store::dataDir(root.path())).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

void TestDataFiles::lockedFileIsReported()
{
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    const QString id = store::dataFile(root.path(), u"id.kx"_s);
    // Taken before the lock, and compared after it is released. With POSIX file locks, closing any
    // descriptor of a file drops the locks this process holds on it, so reading id.kx here during
    // the transaction could let the lock go.
    const QHash<QString, QByteArray> before = snapshot(root.path());

    // Another program holding the file in an exclusive transaction.
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(id).constData(), &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        RecordEngine engine;
        const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(QDir::toNativeSeparators(id)), qPrintable(result.message));
        QVERIFY2(result.message.contains(u"正被其他程序使用"_s), qPrintable(result.message));
        // Another program's file is not damaged: it stays, and the start waits for it.
        QVERIFY(!result.restorable);
        QVERIFY(result.notices.isEmpty());
    }
    // Nothing was written in the transaction, so rolling it back leaves the bytes as they were,
    // and any difference found below comes from the start.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(snapshot(root.path()), before);
}

// The folder itself cannot be made, so there is no file to name: the message has to speak of the
// data folder, and the plain file in its place must keep its contents.
void TestDataFiles::dataFolderThatCannotBeMade()
{
    QTemporaryDir root;
    // A plain file in the folder's place: creating the folder fails even for root.
    writeBytes(root.filePath(u"data"_s), "keep me");

    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(u"数据文件夹"_s), qPrintable(result.message));
    QCOMPARE(bytesOf(root.filePath(u"data"_s)), QByteArray("keep me"));
}

// The folder exists but takes no new files. The start has to fail at the first file it would make,
// sj.kx, and leave nothing behind, not even a hidden scratch file.
void TestDataFiles::readOnlyDataFolder()
{
    QTemporaryDir root;
    const QString dir = root.filePath(u"data"_s);
    QVERIFY(QDir(root.path()).mkpath(u"data"_s));
    QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Declared after root and so destroyed before it: the folder can be written to again when
    // QTemporaryDir removes it, also when a check fails and the test returns early.
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    // Root may write whatever the permission bits say, so the failure this test expects would not
    // come. The check asks the system instead of comparing user numbers.
    if (::access(QFile::encodeName(dir).constData(), W_OK) == 0)
        QSKIP("This user can write to a read-only folder (running as root).");

    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY(!result.ok);
    QVERIFY2(result.message.contains(u"sj.kx"_s), qPrintable(result.message));
    QVERIFY(QDir(dir).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Opens a users file in the older layout: its secret fields must be widened first, as a hash does
// not fit in 8 characters, and then hold hashes. The names, questions, types and order of the
// users must not change.
void TestDataFiles::legacyUsersFileIsWidened()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"data"_s));
    writeLegacyUsersFile(store::dataFile(root.path(), u"yh.kx"_s));
    if (QTest::currentTestFailed())
        return;
    const QList<QVariantList> &users = legacyUsers;

    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    RecordHandle yh = engine.file(u"yh"_s);
    QCOMPARE(yh.recordNumber(), 1);
    const store::FieldList fields = yh.fields();
    QCOMPARE(fields.size(), 5);
    // The password and answer fields grow to 128; the other three stay at 8.
    const QList<int> widths = {8, 128, 8, 128, 8};
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields.at(i).width, widths.at(i));

    QCOMPARE(yh.recordCount(), users.size());
    for (int number = 1; number <= users.size(); ++number) {
        yh.moveTo(number);
        const QVariantList values = yh.currentRow().values();
        const QVariantList &before = users.at(number - 1);
        for (int field : {0, 2, 4})
            QCOMPARE(values.at(field), before.at(field));
        // The secrets now as hashes that the old texts still match.
        for (int field : {1, 3}) {
            QVERIFY(passwords::isHash(values.at(field).toString()));
            // Holds for the second user too, whose empty password and answer are hashed like any
            // other text and still match the empty text.
            QVERIFY(passwords::matches(before.at(field).toString(), values.at(field).toString()));
        }
    }
    // The three missing files were made in the same start. The exact list also shows that widening
    // left no second copy of the users file behind.
    QCOMPARE(QDir(store::dataDir(root.path())).entryList(QDir::Files | QDir::Hidden),
             (QStringList{u"id.kx"_s, u"mr.kx"_s, u"sj.kx"_s, u"yh.kx"_s}));
}

// The users file has to be widened, but the folder does not allow new files. The start must fail,
// name the file, and leave its old bytes whole instead of half converted.
void TestDataFiles::legacyUsersFileInReadOnlyFolderIsKept()
{
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    const QString dir = store::dataDir(root.path());
    const QString yh = store::dataFile(root.path(), u"yh.kx"_s);
    // Makes way for the older layout while the folder can still be written to; the permissions
    // change after that.
    QVERIFY(QFile::remove(yh));
    writeLegacyUsersFile(yh);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The folder is not empty here, and removing its files needs write permission on it, so the
    // permissions must be back before root is destroyed.
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    if (::access(QFile::encodeName(dir).constData(), W_OK) == 0)
        QSKIP("This user can write to a read-only folder (running as root).");
    const QHash<QString, QByteArray> before = snapshot(root.path());

    {
        RecordEngine engine;
        const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(QDir::toNativeSeparators(yh)), qPrintable(result.message));
    }
    QCOMPARE(snapshot(root.path()), before);
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

// The initial password comes from the settings file when one is there: it is written first,
// loaded, and handed to openDataFiles() in place of the "kite" used elsewhere.
void TestDataFiles::configuredInitialPasswordIsUsed()
{
    QTemporaryDir root;
    QFile ini(store::AppSettings::filePath(root.path()));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[users]\ninitialPassword=dove\n");
    ini.close();

    const store::AppSettings settings = store::AppSettings::load(root.path());
    RecordEngine engine;
    QVERIFY(store::openDataFiles(engine, root.path(), today, settings.初始密码).ok);
    RecordHandle yh = engine.file(u"yh"_s);
    for (int number = 1; number <= 2; ++number) {
        yh.moveTo(number);
        QVERIFY(passwords::matches(u"dove"_s, yh.readText(u"密码"_s)));
        QVERIFY(!passwords::matches(u"kite"_s, yh.readText(u"密码"_s)));
        QVERIFY(passwords::matches(u"dove"_s, yh.readText(u"密码回答问题"_s)));
        QCOMPARE(yh.readText(u"密码提示问题"_s), u"dove"_s);
    }
}

void TestDataFiles::plainSecretsAreHashedWhenUsersFileOpens()
{
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    // Plain texts in the current layout, as an older program or a hand-made file leaves them.
    const QList<std::pair<QString, QString>> plain = {{u"Secret1"_s, u"小黑"_s}, {QString(), QString()}};
    {
        // Written through a bare RecordEngine, which stores the texts as given. Hashing is part of
        // openDataFiles(), so going through that would leave no plain text to find.
        RecordEngine engine;
        QVERIFY(engine.open(store::dataFile(root.path(), u"yh.kx"_s)));
        RecordHandle yh = engine.file(u"yh"_s);
        for (int number = 1; number <= 2; ++number) {
            yh.moveTo(number);
            QVERIFY(yh.write(QVariantMap{{u"密码"_s, plain.at(number - 1).first},
                                         {u"密码回答问题"_s, plain.at(number - 1).second}}));
        }
    }

    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    RecordHandle yh = engine.file(u"yh"_s);
    QCOMPARE(yh.recordNumber(), 1);
    for (int number = 1; number <= 2; ++number) {
        yh.moveTo(number);
        const QString password = yh.readText(u"密码"_s);
        const QString answer = yh.readText(u"密码回答问题"_s);
        QVERIFY(passwords::isHash(password));
        QVERIFY(passwords::isHash(answer));
        QVERIFY(passwords::matches(plain.at(number - 1).first, password));
        QVERIFY(passwords::matches(plain.at(number - 1).second, answer));
        // Differs from the stored password in the first letter's case. For the second user it
        // checks that the hash of an empty password does not accept some other text.
        QVERIFY(!passwords::matches(u"secret1"_s, password));
    }
    // Hashes already there are left as they are.
    yh.first();
    // The stored text itself is compared after another start, not merely whether it matches:
    // hashing the hash again would lock the user out.
    const QString hashed = yh.readText(u"密码"_s);
    RecordEngine again;
    QVERIFY(store::openDataFiles(again, root.path(), today, u"kite"_s).ok);
    QCOMPARE(again.file(u"yh"_s).readText(u"密码"_s), hashed);
}

// Makes hashing fail while a legacy users file is being opened. The start must fail and name the
// file, and afterwards the old plain secrets must all still be there, so that no user loses a
// password to a half-finished change.
void TestDataFiles::failedHashingLeavesUsersFileAsItWas()
{
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(u"data"_s));
    writeLegacyUsersFile(store::dataFile(root.path(), u"yh.kx"_s));
    if (QTest::currentTestFailed())
        return;
    {
        RecordEngine engine;
        passwords::failHashingForTests(true);
        // Switches hashing back on however the block is left. A failed QVERIFY returns early, and
        // without this guard later tests could fail for no reason of their own.
        const auto restore = qScopeGuard([] { passwords::failHashingForTests(false); });
        const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(QDir::toNativeSeparators(store::dataFile(root.path(), u"yh.kx"_s))),
                 qPrintable(result.message));
    }
    RecordEngine engine;
    // Opened directly and not through openDataFiles(), which would hash the secrets now that
    // hashing works again and hide what the failed start had left.
    QVERIFY(engine.open(store::dataFile(root.path(), u"yh.kx"_s)));
    RecordHandle yh = engine.file(u"yh"_s);
    QCOMPARE(yh.recordCount(), legacyUsers.size());
    for (int number = 1; number <= legacyUsers.size(); ++number) {
        yh.moveTo(number);
        QCOMPARE(yh.readText(u"密码"_s), legacyUsers.at(number - 1).at(1).toString());
        QCOMPARE(yh.readText(u"密码回答问题"_s), legacyUsers.at(number - 1).at(3).toString());
    }
}

void TestDataFiles::leftoverScratchFilesAreRemoved()
{
    QTemporaryDir root;
    prepareStandingFiles(root.path());
    if (QTest::currentTestFailed())
        return;
    const QDir data(store::dataDir(root.path()));
    // A crash while a query result was being made: the scratch file and its
    // journal stay (the object is never destroyed, as in a crash).
    auto *crashed = new store::ScratchFile(data.filePath(u"cx.kx"_s));
    QVERIFY(crashed->isValid());
    const QString scratch = crashed->path();
    writeBytes(scratch + u"-journal"_s, "journal");
    // The names that must go have a leading dot, a data file name ending in .kx, six characters,
    // then .tmp, with or without -journal.
    const QStringList leftovers = {u".sj.kx.AbCdEf.tmp"_s, u".sj.kx.AbCdEf.tmp-journal"_s, u".cx1.kx.qWeRtY.tmp"_s};
    for (const QString &name : leftovers)
        writeBytes(data.filePath(name), "scratch");
    // Names close to them that are not this program's scratch files.
    const QStringList others = {u"sj.kx.AbCdEf.tmp"_s, u".sj.kx.AbCdEf.tmp.bak"_s,
                                u".sj.kx.AbC.tmp"_s,   u".sj.cssj.AbCdEf.tmp"_s,
                                u".notes.tmp"_s,       u"备份.kx"_s};
    for (const QString &name : others)
        writeBytes(data.filePath(name), "keep me");
    // Has a fitting name but is a folder, so it must stay. The file in sub below has a fitting
    // name too, but lies outside the data folder's own level, which is as far as the clearing may
    // reach.
    QVERIFY(data.mkpath(u".sj.kx.ZZZZZZ.tmp"_s));
    QVERIFY(data.mkpath(u"sub"_s));
    writeBytes(data.filePath(u"sub/.sj.kx.AbCdEf.tmp"_s), "keep me");

    RecordEngine engine;
    const store::DataFilesResult result = store::openDataFiles(engine, root.path(), today, u"kite"_s);
    QVERIFY2(result.ok, qPrintable(result.message));
    QVERIFY(!QFileInfo::exists(scratch));
    QVERIFY(!QFileInfo::exists(scratch + u"-journal"_s));
    for (const QString &name : leftovers)
        QVERIFY2(!QFileInfo::exists(data.filePath(name)), qPrintable(name));
    for (const QString &name : others)
        QCOMPARE(bytesOf(data.filePath(name)), QByteArray("keep me"));
    QVERIFY(QFileInfo(data.filePath(u".sj.kx.ZZZZZZ.tmp"_s)).isDir());
    QCOMPARE(bytesOf(data.filePath(u"sub/.sj.kx.AbCdEf.tmp"_s)), QByteArray("keep me"));
    // The register is still whole: clearing .sj.kx.AbCdEf.tmp did not touch sj.kx, whose name it
    // contains.
    QCOMPARE(countOf(engine, u"sj"_s), 2);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included after
// it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDataFiles)
#include "test_data_files.moc"
