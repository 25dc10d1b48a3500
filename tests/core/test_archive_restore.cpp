/*
 * Checks that restoring an archive swaps in the whole set of files or changes nothing, also when
 * the program stops halfway. init() builds two installations, packs `other` as other.cssj and
 * leaves `here` as the target; 恢复数据文件 then restores into it and the tests compare folder
 * snapshots. New files are prepared in a scratch folder, replaced ones move to data.restore-undo,
 * and commit() on RestoreSwap is the turning point: before it 完成中断的恢复 undoes the work, after it
 * the same call completes it. The last test covers database side files, which openDataFiles()
 * settles at start.
 */
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_restore.h"
#include "maintenance/core/data_unpack.h"
#include "maintenance/core/restore_swap.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "support/core/archive_builder.h"
#include "support/core/folder_snapshot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace maintenance;
using testing_support::readFile;
using testing_support::snapshotByValue;
using testing_support::snapshotFolder;
using testing_support::writeFile;

using Snapshot = QMap<QString, QByteArray>;

// Restoring data files: all of a checked archive or nothing, even across a crash.
class TestArchiveRestore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::passwords::useFastCostForTests(); }
    // Runs before each test and each data row, so every row starts from two fresh installations.
    void init();
    void restoreReplacesEverythingAndKeepsTheOldFiles();
    void filesTheArchiveLacksStay();
    void restoredRegisterKeepsIdsAndOrder();
    void nextRestoreReplacesTheUndoFolder();
    void failedRestoreChangesNothing_data();
    void failedRestoreChangesNothing();
    void hiddenEntriesNeverReachData();
    void emptyArchiveChangesNothing();
    void staleJournalMovesAsideWithItsFile();
    void crashBeforeTheMarkerRollsBack();
    void crashAfterTheMarkerFinishes_data();
    void crashAfterTheMarkerFinishes();
    void startWithoutRestoreDoesNothing();
    void relativeRootRestoresInPlace();
    void progressGoesForwardToTheEnd();
    void sideFilesOfAWriteCutShortAreSettledAtStart();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // Standing files with `extra` certificates added beyond the first-run one.
    void makeInstallation(const QString &root, int extra, const QString &tag);
    // Opens the register from disk with its own engine and gives -1 if that fails, a value no real
    // count can equal.
    static int certificates(const QString &root);
    static QByteArray damagedRecordsPage(const QString &file);

    QTemporaryDir m_dir;
};

void TestArchiveRestore::init()
{
    // Clears what the previous test left, then makes the folder itself again, since
    // removeRecursively() deletes that too.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    // Three added to the first-run record give 4 certificates here, against 1 + 10 = 11 in `here`,
    // so a count alone tells whose register is in place.
    makeInstallation(path(u"other"_s), 3, u"other"_s);
    QVERIFY(writeFile(path(u"other/data/bbdy.kx"_s), "other layout"));
    QCOMPARE(数据打包(path(u"other/data"_s), path(u"other.cssj"_s)), QString());
    makeInstallation(path(u"here"_s), 10, u"here"_s);
    // Both sides have a bbdy.kx, with different text, so a test can tell which one it finds. It is
    // plain text and not a record file, and a restore takes it all the same.
    QVERIFY(writeFile(path(u"here/data/bbdy.kx"_s), "our layout"));
}

void TestArchiveRestore::makeInstallation(const QString &root, int extra, const QString &tag)
{
    store::RecordEngine engine;
    const auto result = store::openDataFiles(engine, root, QDate(2024, 5, 6), tag);
    QVERIFY2(result.ok, qPrintable(result.message));
    store::RecordHandle sj = engine.file(u"sj"_s);
    for (int i = 0; i < extra; ++i) {
        QVariantList values;
        // The tag goes into the certificate numbers and the title in id.kx, so the two
        // installations differ in content as well as in size.
        values.append(tag + QString::number(i));
        QVERIFY(sj.add(values));
    }
    QVERIFY(engine.file(u"id"_s).write(QVariantMap{{u"标题"_s, tag}}));
    engine.closeAll();
}

// The file's bytes with the first page of its records table overwritten:
// header and fields still read, the records do not.
QByteArray TestArchiveRestore::damagedRecordsPage(const QString &file)
{
    qint64 root = 0;
    qint64 pageSize = 0;
    {
        // The inner block closes the database before the file is read as plain bytes. The
        // statements are declared after db and so are finalized before it closes.
        store::SqliteDatabase db;
        if (db.open(file, SQLITE_OPEN_READONLY) != SQLITE_OK)
            return {};
        store::SqliteStatement page(db.handle(), u"PRAGMA page_size"_s);
        store::SqliteStatement table(db.handle(), u"SELECT rootpage FROM sqlite_schema WHERE name = 'kx_records'"_s);
        if (page.step() != SQLITE_ROW || table.step() != SQLITE_ROW)
            return {};
        pageSize = page.columnInt64(0);
        root = table.columnInt64(0);
    }
    QByteArray bytes = readFile(file);
    // SQLite counts pages from 1, and page 1 holds the file header and the schema, which must stay
    // readable. The second test makes sure that the whole page lies inside the file.
    if (root < 2 || root * pageSize > bytes.size())
        return {};
    // Page n starts at (n - 1) * pageSize: with 4096-byte pages, root page 5 covers bytes 16384 to
    // 20479. The filler is exactly one page long, so no other page moves, and 0x55 is no valid
    // b-tree page type.
    bytes.replace((root - 1) * pageSize, pageSize, QByteArray(pageSize, '\x55'));
    return bytes;
}

int TestArchiveRestore::certificates(const QString &root)
{
    store::RecordEngine engine;
    if (!engine.open(store::dataFile(root, u"sj.kx"_s)))
        return -1;
    return engine.file(u"sj"_s).recordCount();
}

void TestArchiveRestore::restoreReplacesEverythingAndKeepsTheOldFiles()
{
    // The old files are compared by bytes, because they are only moved aside. The incoming ones
    // are compared by value, because a restored register is written afresh and its bytes may
    // differ from the source.
    const Snapshot old = snapshotFolder(path(u"here/data"_s));
    const Snapshot incoming = snapshotByValue(path(u"other/data"_s));

    const 恢复结果 result = 恢复数据文件(path(u"here"_s), path(u"other.cssj"_s));

    QVERIFY2(result.成功, qPrintable(result.原因));
    QCOMPARE(snapshotByValue(path(u"here/data"_s)), incoming);
    QCOMPARE(certificates(path(u"here"_s)), 4);
    QCOMPARE(result.恢复前数据, path(u"here/data.restore-undo"_s));
    QCOMPARE(snapshotFolder(result.恢复前数据), old);
    QVERIFY(!QFileInfo::exists(path(u"here/data.restore-new"_s)));
    // A finished restore leaves nothing for the next start to complete or undo.
    QCOMPARE(完成中断的恢复(path(u"here"_s)), 中断的恢复::没有);
}

void TestArchiveRestore::filesTheArchiveLacksStay()
{
    // init() has already packed the full set, so the folder without yh.kx needs an archive of its
    // own.
    QVERIFY(QFile::remove(path(u"other/data/yh.kx"_s)));
    QCOMPARE(数据打包(path(u"other/data"_s), path(u"no-users.cssj"_s)), QString());
    QVERIFY(writeFile(path(u"here/data/old/keep.txt"_s), "keep"));
    const QByteArray users = readFile(path(u"here/data/yh.kx"_s));

    const 恢复结果 result = 恢复数据文件(path(u"here"_s), path(u"no-users.cssj"_s));

    QVERIFY2(result.成功, qPrintable(result.原因));
    QCOMPARE(readFile(path(u"here/data/yh.kx"_s)), users);
    QCOMPARE(readFile(path(u"here/data/old/keep.txt"_s)), QByteArray("keep"));
    QCOMPARE(snapshotByValue(path(u"here/data"_s)).value(u"sj.kx"_s),
             snapshotByValue(path(u"other/data"_s)).value(u"sj.kx"_s));
    // The undo folder holds only files that were replaced. yh.kx stayed in place, so no copy of it
    // belongs there.
    QVERIFY(!QFileInfo::exists(path(u"here/data.restore-undo/yh.kx"_s)));
}

void TestArchiveRestore::restoredRegisterKeepsIdsAndOrder()
{
    // A gap in the ids, and the last id given and taken back: the register
    // written afresh keeps every id and never gives the removed ones again.
    QList<qint64> ids;
    qint64 highest = 0;
    {
        store::RecordEngine engine;
        QVERIFY(engine.open(path(u"other/data/sj.kx"_s)));
        store::RecordHandle sj = engine.file(u"sj"_s);
        // Suppose the four ids are 1 to 4: record 2 is removed, then 4, leaving 1 and 3 with
        // highest = 4. The id is read before deleteCurrent(), while the record is still the
        // current one.
        sj.moveTo(2);
        sj.deleteCurrent();
        sj.last();
        highest = sj.recordId();
        sj.deleteCurrent();
        QVERIFY(sj.purge());
        for (sj.first(); !sj.pastEnd(); sj.skip())
            ids << sj.recordId();
    }
    QCOMPARE(ids.size(), 2);
    QCOMPARE(数据打包(path(u"other/data"_s), path(u"gaps.cssj"_s)), QString());

    const 恢复结果 result = 恢复数据文件(path(u"here"_s), path(u"gaps.cssj"_s));

    QVERIFY2(result.成功, qPrintable(result.原因));
    store::RecordEngine engine;
    QVERIFY(engine.open(path(u"here/data/sj.kx"_s)));
    store::RecordHandle sj = engine.file(u"sj"_s);
    QList<qint64> restored;
    for (sj.first(); !sj.pastEnd(); sj.skip())
        restored << sj.recordId();
    QCOMPARE(restored, ids);
    // The table's largest id is now below `highest`. Choosing one above the largest present would
    // give 4 again in the example, so the expected 5 shows that the restore carried over the last
    // id given.
    QVERIFY(sj.add(QVariantList{u"after the restore"_s}));
    QCOMPARE(sj.recordId(), highest + 1);
}

void TestArchiveRestore::nextRestoreReplacesTheUndoFolder()
{
    QVERIFY(恢复数据文件(path(u"here"_s), path(u"other.cssj"_s)).成功);
    const Snapshot afterFirst = snapshotFolder(path(u"here/data"_s));
    QVERIFY(恢复数据文件(path(u"here"_s), path(u"other.cssj"_s)).成功);
    // The undo folder goes back one restore only: it now holds the result of the first restore,
    // and the installation's original files are gone.
    QCOMPARE(snapshotFolder(path(u"here/data.restore-undo"_s)), afterFirst);
}

void TestArchiveRestore::failedRestoreChangesNothing_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("reason");
    const QByteArray good = readFile(path(u"other.cssj"_s));
    QTest::newRow("truncated") << good.left(good.size() - 7) << u"读取文件"_s;
    QByteArray flipped = good;
    // Flips the lowest bit of the middle byte. The length stays right, so only a check of the
    // contents can notice.
    flipped[flipped.size() / 2] = char(flipped.at(flipped.size() / 2) ^ 0x01);
    QTest::newRow("bit flipped") << flipped << u"读取文件"_s;
    // The expected reason is the one for an unreadable archive, not one naming sj.kx: the path
    // that climbs out of the folder is refused while unpacking, before the register's contents
    // matter.
    QTest::newRow("path traversal")
        << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "x").add(u"data\\..\\..\\evil"_s, "x").bytes()
        << u"读取文件"_s;
    QTest::newRow("register that is no record file")
        << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "not sqlite").bytes() << u"sj.kx"_s;
    // This file opens and shows the right fields, so checking only those would let it through. The
    // records themselves have to be read before any file is moved.
    QTest::newRow("register with a damaged page")
        << testing_support::ArchiveBuilder()
               .add(u"data\\sj.kx"_s, damagedRecordsPage(path(u"other/data/sj.kx"_s)))
               .bytes()
        << u"sj.kx"_s;
    QTest::newRow("settings file as register")
        << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, readFile(path(u"other/data/id.kx"_s))).bytes()
        << u"字段"_s;
    // mr.kx is a good file, yet one entry outside data makes the whole archive fail; the good part
    // is not restored alone.
    QTest::newRow("file outside data") << testing_support::ArchiveBuilder()
                                              .add(u"data\\mr.kx"_s, readFile(path(u"other/data/mr.kx"_s)))
                                              .add(u"xiuhe-birthcert"_s, "a program")
                                              .bytes()
                                       << u"xiuhe-birthcert"_s;
    // The test body creates data/old as a folder, which a file of the same name cannot replace.
    QTest::newRow("file where data has a folder")
        << testing_support::ArchiveBuilder().add(u"data\\old"_s, "file").bytes() << u"文件夹"_s;
}

void TestArchiveRestore::failedRestoreChangesNothing()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);
    QVERIFY(writeFile(path(u"here/data/old/keep.txt"_s), "keep"));
    // An earlier restore's undo folder must survive a failed one too.
    QVERIFY(writeFile(path(u"here/data.restore-undo/sj.kx"_s), "earlier"));
    QVERIFY(writeFile(path(u"bad.cssj"_s), archive));
    // Taken of the whole installation and not just data, so a scratch folder left behind or a
    // changed undo folder also fails the comparison. bad.cssj lies outside it.
    const Snapshot before = snapshotFolder(path(u"here"_s));

    const 恢复结果 result = 恢复数据文件(path(u"here"_s), path(u"bad.cssj"_s));

    QVERIFY(!result.成功);
    // A refused archive has not begun to swap files, so 需要重新启动 must stay false as well.
    QVERIFY(!result.需要重新启动);
    QVERIFY2(result.原因.contains(reason), qPrintable(result.原因));
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

void TestArchiveRestore::hiddenEntriesNeverReachData()
{
    QVERIFY(writeFile(path(u"here/data/.xiuhe-birthcert.lock"_s), "ours"));
    // Two hidden entries, one a file that exists here too and one inside a hidden folder, beside
    // an ordinary file. The hidden ones are passed over without failing the restore, and bbdy.kx
    // still arrives.
    QVERIFY(testing_support::ArchiveBuilder()
                .add(u"data\\.xiuhe-birthcert.lock"_s, "theirs")
                .add(u"data\\.svn\\x"_s, "svn")
                .add(u"data\\bbdy.kx"_s, "their layout")
                .writeTo(path(u"hidden.cssj"_s)));
    const 恢复结果 result = 恢复数据文件(path(u"here"_s), path(u"hidden.cssj"_s));
    QVERIFY2(result.成功, qPrintable(result.原因));
    QCOMPARE(readFile(path(u"here/data/.xiuhe-birthcert.lock"_s)), QByteArray("ours"));
    QVERIFY(!QFileInfo::exists(path(u"here/data/.svn"_s)));
    QCOMPARE(readFile(path(u"here/data/bbdy.kx"_s)), QByteArray("their layout"));
}

void TestArchiveRestore::emptyArchiveChangesNothing()
{
    QVERIFY(testing_support::ArchiveBuilder().writeTo(path(u"empty.cssj"_s)));
    const Snapshot before = snapshotFolder(path(u"here"_s));
    const 恢复结果 result = 恢复数据文件(path(u"here"_s), path(u"empty.cssj"_s));
    QVERIFY(result.成功);
    // With no file replaced there is no undo folder to point to, so the path stays empty although
    // the restore counts as successful.
    QVERIFY(result.恢复前数据.isEmpty());
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

void TestArchiveRestore::staleJournalMovesAsideWithItsFile()
{
    // SQLite ties a journal to a database by name alone. Left in data, this one would lie beside
    // the new sj.kx and could be taken for its journal, so it has to move to the undo folder with
    // the old register.
    QVERIFY(writeFile(path(u"here/data/sj.kx-journal"_s), "a journal of the old register"));
    const 恢复结果 result = 恢复数据文件(path(u"here"_s), path(u"other.cssj"_s));
    QVERIFY2(result.成功, qPrintable(result.原因));
    QVERIFY(!QFileInfo::exists(path(u"here/data/sj.kx-journal"_s)));
    QCOMPARE(readFile(path(u"here/data.restore-undo/sj.kx-journal"_s)), QByteArray("a journal of the old register"));
    QCOMPARE(certificates(path(u"here"_s)), 4);
}

void TestArchiveRestore::crashBeforeTheMarkerRollsBack()
{
    const Snapshot before = snapshotFolder(path(u"here"_s));
    RestoreSwap swap(path(u"here"_s));
    // Unpacking without calling commit() is the state a crash leaves before the turning point. The
    // scratch folder on disk is enough to make the swap pending.
    QCOMPARE(数据解包(path(u"other.cssj"_s), swap.scratchFolder()), QString());
    QVERIFY(swap.isPending());

    // Recovery is given only the root, so it must work from what is on disk, as a newly started
    // program would.
    QCOMPARE(完成中断的恢复(path(u"here"_s)), 中断的恢复::已撤销);
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

void TestArchiveRestore::crashAfterTheMarkerFinishes_data()
{
    QTest::addColumn<int>("movesDone");
    // Each file takes two moves (old aside, new in); stop after any of them.
    for (int moves = 0; moves <= 10; ++moves)
        QTest::newRow(qPrintable(u"%1 moves"_s.arg(moves))) << moves;
}

void TestArchiveRestore::crashAfterTheMarkerFinishes()
{
    QFETCH(int, movesDone);
    // Compared by bytes here: this test unpacks straight into the scratch folder and does not go
    // through 恢复数据文件.
    const Snapshot incoming = snapshotFolder(path(u"other/data"_s));
    RestoreSwap swap(path(u"here"_s));
    QCOMPARE(数据解包(path(u"other.cssj"_s), swap.scratchFolder()), QString());
    QString why;
    // From here on the new set counts as decided, and recovery must go forward however few files
    // have been moved.
    QVERIFY(swap.commit(&why));
    int moves = 0;
    const auto move = [](const QString &from, const QString &to) {
        // rename() does not create folders, and the undo folder may not exist before the first
        // move.
        QDir().mkpath(QFileInfo(to).path());
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    };
    for (const QString &file : swap.newFiles()) {
        // Repeats the swap by hand and stops after movesDone moves. With 3, the first file is
        // fully exchanged and the second only moved aside, so its name is missing from data; with
        // 0, the crash comes right after commit().
        if (moves < movesDone && QFileInfo::exists(swap.dataFolder() + u'/' + file)) {
            QVERIFY(move(swap.dataFolder() + u'/' + file, swap.undoFolder() + u'/' + file));
            ++moves;
        }
        // The limit is tested again because moving the old file aside may have used up the last
        // move.
        if (moves < movesDone) {
            QVERIFY(move(swap.newSetFolder() + u'/' + file, swap.dataFolder() + u'/' + file));
            ++moves;
        }
    }

    QCOMPARE(完成中断的恢复(path(u"here"_s)), 中断的恢复::已完成);
    QCOMPARE(snapshotFolder(path(u"here/data"_s)), incoming);
    // Whichever move was the last, our old file must end up in the undo folder and not be lost or
    // overwritten by the new one.
    QCOMPARE(readFile(path(u"here/data.restore-undo/bbdy.kx"_s)), QByteArray("our layout"));
    QVERIFY(!QFileInfo::exists(swap.scratchFolder()));
}

void TestArchiveRestore::startWithoutRestoreDoesNothing()
{
    const Snapshot before = snapshotFolder(path(u"here"_s));
    QCOMPARE(完成中断的恢复(path(u"here"_s)), 中断的恢复::没有);
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

// A root given relative to the current folder (as a script or a driver may
// pass it) restores the same folder and leaves no scratch behind.
void TestArchiveRestore::relativeRootRestoresInPlace()
{
    const Snapshot incoming = snapshotByValue(path(u"other/data"_s));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir.path()));
    const 恢复结果 result = 恢复数据文件(u"here"_s, u"other.cssj"_s);
    // Set back before the checks, since a failing QVERIFY2 returns at once and would leave the
    // later tests running in the temporary folder.
    QDir::setCurrent(before);

    QVERIFY2(result.成功, qPrintable(result.原因));
    QCOMPARE(snapshotByValue(path(u"here/data"_s)), incoming);
    QVERIFY(!QFileInfo::exists(path(u"here/data.restore-new"_s)));
    // These paths would appear if the relative root were joined to itself or resolved from inside
    // the data folder.
    QVERIFY(!QFileInfo::exists(path(u"here/here"_s)));
    QVERIFY(!QFileInfo::exists(path(u"here/data/here"_s)));
    QCOMPARE(完成中断的恢复(path(u"here"_s)), 中断的恢复::没有);
}

QTEST_GUILESS_MAIN(TestArchiveRestore)
// The window's bar: every figure at least the one before, some on the way,
// 100 at the end; backup and merge alike.
void TestArchiveRestore::progressGoesForwardToTheEnd()
{
    QList<int> restoreFigures;
    QList<int> packFigures;
    int keptAlive = 0;
    // The returned callback keeps the list pointer by value, because the parameter is gone once
    // collect() returns. Both callbacks share one counter for negative figures, which are signs of
    // life without a percentage and stay out of the lists.
    const auto collect = [&keptAlive](QList<int> *figures) {
        return [figures, &keptAlive](int percent) {
            if (percent < 0)
                ++keptAlive;
            else
                figures->append(percent);
        };
    };
    QCOMPARE(数据打包(path(u"other/data"_s), path(u"again.cssj"_s), collect(&packFigures)), QString());
    const 恢复结果 restored = 恢复数据文件(path(u"here"_s), path(u"again.cssj"_s), collect(&restoreFigures));
    QVERIFY2(restored.成功, qPrintable(restored.原因));
    for (const QList<int> *figures : {&packFigures, &restoreFigures}) {
        QVERIFY(figures->size() >= 3);
        QCOMPARE(figures->back(), 100);
        // is_sorted() accepts equal neighbours, so a figure may repeat but not fall.
        QVERIFY(std::is_sorted(figures->cbegin(), figures->cend()));
        QVERIFY(std::any_of(figures->cbegin(), figures->cend(), [](int p) { return p > 0 && p < 100; }));
    }
    QVERIFY(keptAlive > 0);
}

// A program killed in the middle of a write (a merge into the register)
// leaves the register with a hot journal beside it, perhaps a super-journal
// and stale journals. The next start plays the hot one back, so the register
// holds what it held before the write, and removes the rest.
void TestArchiveRestore::sideFilesOfAWriteCutShortAreSettledAtStart()
{
    const QString data = path(u"here/data"_s);
    // Counted before the crash is staged; the same number must come back after the journal is
    // played back.
    const int before = certificates(path(u"here"_s));
    // The crash, frozen: a copy of the register and its journal taken while a
    // large write is half on the disk.
    const QString crashed = path(u"crashed"_s);
    QVERIFY(QDir().mkpath(crashed));
    {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(data + u"/sj.kx"_s).constData(), &db), SQLITE_OK);
        // With a cache of two pages, 2000 rows of 100 characters (some 200,000 bytes) cannot wait
        // in memory. SQLite has to write changed pages into the file before the commit, after
        // saving the old ones in the journal.
        QCOMPARE(sqlite3_exec(db,
                              "PRAGMA cache_size = 2; BEGIN; WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                              "SELECT i + 1 FROM n WHERE i < 2000) "
                              "INSERT INTO kx_records (\"新生儿姓名\") SELECT printf('%0100d', i) FROM n",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFileInfo::exists(data + u"/sj.kx-journal"_s));
        // Both copies are made while the transaction is open. After the rollback neither the
        // half-written register nor its journal would be there to copy.
        QVERIFY(QFile::copy(data + u"/sj.kx"_s, crashed + u"/sj.kx"_s));
        QVERIFY(QFile::copy(data + u"/sj.kx-journal"_s, crashed + u"/sj.kx-journal"_s));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    QVERIFY(readFile(crashed + u"/sj.kx"_s) != readFile(data + u"/sj.kx"_s)); // the write reached the file
    // QFile::rename() does not overwrite, so the intact register has to be removed before the
    // crashed copy can take its name.
    QVERIFY(QFile::remove(data + u"/sj.kx"_s));
    QVERIFY(QFile::rename(crashed + u"/sj.kx"_s, data + u"/sj.kx"_s));
    QVERIFY(QFile::rename(crashed + u"/sj.kx-journal"_s, data + u"/sj.kx-journal"_s));
    QVERIFY(writeFile(data + u"/mr.kx-journal"_s, QByteArray(512, '\0'))); // zeroed: not hot
    QVERIFY(writeFile(data + u"/cx.kx-journal"_s, "a journal without its file"));
    QVERIFY(writeFile(data + u"/sj.kx-mj0123ABCD"_s, "super-journal"));
    // Contains "-journal" but does not end in it, so it must survive the clearing of side files.
    QVERIFY(writeFile(data + u"/notes-journal.txt"_s, "the clerk's own file"));

    store::RecordEngine engine;
    const auto opened = store::openDataFiles(engine, path(u"here"_s), QDate(2024, 1, 1), u"kite"_s);
    QVERIFY2(opened.ok, qPrintable(opened.message));
    QCOMPARE(engine.file(u"sj"_s).recordCount(), before);
    engine.closeAll();
    for (const QString &gone : {u"sj.kx-journal"_s, u"mr.kx-journal"_s, u"cx.kx-journal"_s, u"sj.kx-mj0123ABCD"_s})
        QVERIFY2(!QFileInfo::exists(data + u'/' + gone), qPrintable(gone));
    QVERIFY(QFileInfo::exists(data + u"/notes-journal.txt"_s));
    // A separate read-only connection looks at the file after the engine has closed. On a sound
    // database integrity_check gives a single row reading ok, which shows that the pages are whole
    // and not just that the count is right.
    store::SqliteDatabase db;
    QCOMPARE(db.open(data + u"/sj.kx"_s, SQLITE_OPEN_READONLY), SQLITE_OK);
    store::SqliteStatement check(db.handle(), u"PRAGMA integrity_check"_s);
    QCOMPARE(check.step(), SQLITE_ROW);
    QCOMPARE(check.columnText(0), u"ok"_s);
}

#include "test_archive_restore.moc"
