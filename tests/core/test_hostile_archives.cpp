#include "maintenance/core/data_backup.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_restore.h"
#include "maintenance/core/data_unpack.h"
#include "maintenance/core/directory_path.h"
#include "maintenance/core/restore_swap.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "support/core/archive_builder.h"
#include "support/core/folder_snapshot.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>
#include <zstd.h>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using namespace maintenance;
using testing_support::snapshotFolder;

// A backup may come from anywhere. A record file in it that the program
// would never have written (another schema, code in the schema, values the
// engine would refuse) is refused by restore and by merge alike, and the
// data folder stays exactly as it was.
class TestHostileArchives : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void init();
    void hostileRegisterIsRefused_data();
    void hostileRegisterIsRefused();
    void valueTheProgramShowsIsRestoredAsItIs_data();
    void valueTheProgramShowsIsRestoredAsItIs();
    void backupOfWhatTheProgramOpensRestores();
    void strayDatabaseFileIsRefused_data();
    void strayDatabaseFileIsRefused();
    void filesAreTheOwnersAloneWhateverTheUmask_data();
    void filesAreTheOwnersAloneWhateverTheUmask();
    void plantedLinkIsNeverFollowed_data();
    void plantedLinkIsNeverFollowed();
    void archiveBeyondTheBoundsIsRefusedUnread_data();
    void archiveBeyondTheBoundsIsRefusedUnread();
    void mergeDecodesOnlyTheRegister();

private:
    // Which operation a link row exercises. The value travels through the test table as an int.
    // StartAfterCommit differs from Start by first leaving a fully unpacked restore behind.
    enum Work { Restore, Start, StartAfterCommit, Sweep };

    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // Opening the data files leaves one record in sj, and extra more are added: other ends up with
    // 3 records, here with 6. Later counts rely on these numbers.
    void makeInstallation(const QString &root, int extra, const QString &tag);
    // other/data packed with its register changed by the statements, each
    // batch on a connection of its own (a rewritten schema is read afresh).
    bool packChangedRegister(const QStringList &batches, const QString &proof, const QString &archive);
    // Restore and merge must each refuse the archive, naming the file and
    // the reason, and leave here exactly as it was.
    void refusedByRestore(const QString &archive, const QString &file, const QString &reason);
    void refusedByMerge(const QString &archive, const QString &file, const QString &reason);

    QTemporaryDir m_dir;
};

namespace {

// Through the plain C API, without the program's settings, so the test can
// write what a hostile tool would.
bool exec(const QString &file, const QString &sql, QString *error)
{
    sqlite3 *db = nullptr;
    // Opened without the create flag, so a wrong path is an error and not a new empty database.
    // SQLite may hand back a handle even when opening fails, which is why the error branch closes
    // it too.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return false;
    }
    char *message = nullptr;
    // sqlite3_exec runs all the statements in the string, so one batch can rename a table and
    // create a view in its place.
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        *error = QString::fromUtf8(message);
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

// The first column of the first row of a query, as an integer; -1 on error.
qint64 queryNumber(const QString &file, const QString &sql)
{
    // A query that gives no row also ends at -1, so a proof that expects 1 cannot pass by
    // accident. Finalizing a null statement does nothing, which covers a failed prepare.
    sqlite3 *db = nullptr;
    qint64 result = -1;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// Permission bits of the path itself, a link not followed; -1 when nothing is there.
int modeOf(const QString &path)
{
    struct stat status
    {
    };
    // The mask drops the file type but keeps the set-id and sticky bits, so a file with such a bit
    // set would not compare equal to 0600.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Copies files only, hidden ones included, and makes folders as files need them; an empty folder
// is not carried over. QFile::copy does not overwrite, so the target files must not exist yet.
bool copyFolder(const QString &from, const QString &to)
{
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + source.relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// One frame as the program writes them (content size and checksum) of
// `size` zero bytes, made a mebibyte at a time: a zstd bomb.
QByteArray zerosFrame(qint64 size)
{
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, 1);
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    // Announcing the size in advance is what puts it in the frame header, where a reader can see
    // it before decoding. The announced size must match the bytes fed in, or compression ends in
    // an error.
    ZSTD_CCtx_setPledgedSrcSize(context, quint64(size));
    const QByteArray zeros(1 << 20, '\0');
    QByteArray frame;
    QByteArray out(int(ZSTD_CStreamOutSize()), Qt::Uninitialized);
    for (qint64 left = size;;) {
        const qint64 chunk = std::min<qint64>(left, zeros.size());
        left -= chunk;
        ZSTD_inBuffer input{zeros.constData(), size_t(chunk), 0};
        // Only the chunk that uses up the input ends the frame. For 2 GiB that is the last of 2048
        // rounds; a size of 0 ends it in the first round with an empty chunk.
        const ZSTD_EndDirective mode = left == 0 ? ZSTD_e_end : ZSTD_e_continue;
        size_t remaining = 0;
        // A single call may not finish. While continuing, the loop runs until the chunk is
        // consumed; at the end it runs until zstd reports nothing left to flush, since the final
        // bytes may need more than one output buffer.
        do {
            ZSTD_outBuffer output{out.data(), size_t(out.size()), 0};
            remaining = ZSTD_compressStream2(context, &output, &input, mode);
            frame.append(out.constData(), qsizetype(output.pos));
        } while (mode == ZSTD_e_end ? remaining != 0 : input.pos < input.size);
        if (left == 0)
            break;
    }
    ZSTD_freeCCtx(context);
    return frame;
}

// A frame whose header declares `size` bytes with nothing behind them: only a
// reader that decoded it would find out.
QByteArray lyingFrame(qint64 size)
{
    // The declared size follows the fixed start, lowest byte first. 600 MiB is 0x25800000 and is
    // written as 00 00 80 25 00 00 00 00.
    QByteArray frame = QByteArrayLiteral("\x28\xb5\x2f\xfd\xc4\x58");
    for (int i = 0; i < 8; ++i)
        frame.append(char((quint64(size) >> (8 * i)) & 0xff));
    // The length is given because the tail contains zero bytes, at which the plain constructor
    // would stop.
    return frame + QByteArray("\x01\x00\x00\x00\x00\x00\x00", 7);
}

// An archive in the program's layout whose items are given as frames.
QByteArray archiveOfFrames(const QList<std::pair<QString, QByteArray>> &entries)
{
    // Writes a number with its lowest byte first in a fixed count of bytes: le(1, 2) gives 01 00.
    const auto le = [](quint64 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xff));
        return out;
    };
    // The number of items is stored as decimal text behind its own length: two items give 01 00 00
    // 00 and then the character 2.
    const QByteArray count = QByteArray::number(entries.size());
    QByteArray bytes = QByteArrayLiteral("CSSJ\r\n\x1a\n") + le(1, 2) + le(0, 2) + le(quint64(count.size()), 4) + count;
    // All the paths come first and all the contents after them, in the same order, since position
    // alone ties a content to its path. Path lengths take 4 bytes, content lengths 8.
    for (const auto &entry : entries) {
        const QByteArray path = testing_support::zstdFrame(entry.first.toLatin1());
        bytes += le(quint64(path.size()), 4) + path;
    }
    for (const auto &entry : entries)
        bytes += le(quint64(entry.second.size()), 8) + entry.second;
    return bytes;
}

} // namespace

void TestHostileArchives::init()
{
    // Deletes the temporary folder itself and makes it again under the same name, so no row sees
    // archives, links or records left by the one before.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    makeInstallation(path(u"other"_s), 2, u"other"_s);
    makeInstallation(path(u"here"_s), 5, u"here"_s);
}

void TestHostileArchives::makeInstallation(const QString &root, int extra, const QString &tag)
{
    store::RecordEngine engine;
    const auto opened = store::openDataFiles(engine, root, QDate(2024, 5, 6), tag);
    QVERIFY2(opened.ok, qPrintable(opened.message));
    for (int i = 0; i < extra; ++i)
        QVERIFY(engine.file(u"sj"_s).add(QVariantList{tag + QString::number(i)}));
    // The engine has to let go of the files here, because the tests go on to copy, pack and reopen
    // them.
    engine.closeAll();
}

bool TestHostileArchives::packChangedRegister(const QStringList &batches, const QString &proof, const QString &archive)
{
    const QString data = path(u"hostile/data"_s);
    // copyFolder() cannot overwrite, so any earlier copy has to go first. The changes are made in
    // this copy, and other stays as init() made it.
    QDir(path(u"hostile"_s)).removeRecursively();
    if (!copyFolder(path(u"other/data"_s), data))
        return false;
    for (const QString &sql : batches) {
        QString error;
        if (!exec(data + u"/sj.kx"_s, sql, &error)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(error));
            return false;
        }
    }
    // The file really is what the case says, or the refusal proves nothing.
    if (queryNumber(data + u"/sj.kx"_s, proof) != 1) {
        qWarning("not shown: %s", qPrintable(proof));
        return false;
    }
    // 数据打包 returns an empty text on success and a message on failure.
    return 数据打包(data, archive).isEmpty();
}

void TestHostileArchives::refusedByRestore(const QString &archive, const QString &file, const QString &reason)
{
    // The snapshot comes before the call, so anything the refused restore adds, removes or changes
    // in here shows up in the last comparison. A failed check returns from this helper only, so
    // callers must ask currentTestFailed() before going on.
    const auto before = snapshotFolder(path(u"here"_s));
    const 恢复结果 restored = 恢复数据文件(path(u"here"_s), archive);
    QVERIFY(!restored.成功);
    QVERIFY(!restored.需要重新启动);
    QVERIFY2(restored.原因.contains(file) && restored.原因.contains(reason), qPrintable(restored.原因));
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

void TestHostileArchives::refusedByMerge(const QString &archive, const QString &file, const QString &reason)
{
    const auto before = snapshotFolder(path(u"here"_s));
    store::RecordEngine engine;
    // The merge works on a register that is already open, unlike the restore, which is given only
    // the folder.
    QVERIFY(engine.open(store::dataFile(path(u"here"_s), u"sj.kx"_s)));
    const 合并结果 merged = 合并数据(engine, path(u"here"_s), archive);
    QVERIFY(!merged.成功);
    QVERIFY2(merged.原因.contains(file) && merged.原因.contains(reason), qPrintable(merged.原因));
    // The count is read through the same engine, so records added but not yet written out would
    // show too. Six is the one record from setup plus five.
    QCOMPARE(engine.file(u"sj"_s).recordCount(), 6);
    // Closed before the second snapshot because the first was taken with no engine open; files
    // that exist only while it is open would otherwise count as a difference.
    engine.closeAll();
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

void TestHostileArchives::hostileRegisterIsRefused_data()
{
    QTest::addColumn<QStringList>("batches");
    QTest::addColumn<QString>("proof"); // gives 1 on the changed file
    QTest::addColumn<QString>("reason");

    const QString last = u" WHERE kx_id = (SELECT max(kx_id) FROM kx_records)"_s;
    // Still listed in the field table: read as a quoted name, the missing
    // column once gave its own name as every record's value.
    QTest::newRow("dropped column") << QStringList{uR"(ALTER TABLE kx_records DROP COLUMN "体重")"_s}
                                    << u"SELECT count(*) = 0 FROM pragma_table_info('kx_records') WHERE name = '体重'"_s
                                    << u"缺少字段“体重”"_s;
    QTest::newRow("view in place of the records")
        << QStringList{u"ALTER TABLE kx_records RENAME TO kx_kept; CREATE VIEW kx_records AS SELECT * FROM kx_kept"_s}
        << u"SELECT count(*) FROM sqlite_schema WHERE name = 'kx_records' AND type = 'view'"_s << u"视图"_s;
    // Endless rows: a reader that trusted it would never finish.
    QStringList columns;
    for (const store::字段定义 &field : store::schema::证明字段())
        columns << u"'' AS \"%1\""_s.arg(field.name);
    QTest::newRow("recursive view")
        << QStringList{u"DROP TABLE kx_records; CREATE VIEW kx_records AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
                       u"SELECT i + 1 FROM n) SELECT i AS kx_id, NULL AS kx_source_id, %1 FROM n"_s.arg(
                           columns.join(u", "_s))}
        << u"SELECT count(*) FROM sqlite_schema WHERE name = 'kx_records' AND type = 'view'"_s << u"视图"_s;
    // Would run inside the register at its first new record.
    QTest::newRow("trigger")
        << QStringList{u"CREATE TRIGGER kx_spill AFTER INSERT ON kx_records BEGIN DELETE FROM kx_records; END"_s}
        << u"SELECT count(*) FROM sqlite_schema WHERE type = 'trigger'"_s << u"触发器“kx_spill”"_s;
    QTest::newRow("index of its own") << QStringList{uR"(CREATE INDEX kx_by_name ON kx_records ("新生儿姓名"))"_s}
                                      << u"SELECT count(*) FROM sqlite_schema WHERE name = 'kx_by_name'"_s
                                      << u"索引“kx_by_name”"_s;
    // The schema word for word the program's own, the value text all the
    // same: written while the schema said TEXT for a moment.
    const QString declared =
        uR"(PRAGMA writable_schema = ON; UPDATE sqlite_schema SET sql = replace(sql, '"是否作废" %1',
                                 '"是否作废" %2') WHERE name = 'kx_records')"_s;
    QTest::newRow("INTEGER column holding 0012345")
        << QStringList{declared.arg(u"INTEGER"_s, u"TEXT"_s),
                       uR"(UPDATE kx_records SET "是否作废" = '0012345')"_s + last,
                       declared.arg(u"TEXT"_s, u"INTEGER"_s)}
        << uR"(SELECT count(*) FROM kx_records WHERE quote("是否作废") = '''0012345''')"_s
        << u"“是否作废”应当是逻辑值（整数），文件中却是文字“0012345”"_s;
    QTest::newRow("blob value") << QStringList{uR"(UPDATE kx_records SET "新生儿姓名" = x'e5bca0e4b889')"_s + last}
                                << uR"(SELECT count(*) FROM kx_records WHERE typeof("新生儿姓名") = 'blob')"_s
                                << u"“新生儿姓名”应当是文字，文件中却是6个字节的二进制数据"_s;
    QTest::newRow("date that reads as none")
        << QStringList{uR"(UPDATE kx_records SET "出生时间" = '某天')"_s + last}
        << uR"(SELECT count(*) FROM kx_records WHERE "出生时间" = '某天')"_s << u"日期时间"_s;
}

void TestHostileArchives::hostileRegisterIsRefused()
{
    QFETCH(QStringList, batches);
    QFETCH(QString, proof);
    QFETCH(QString, reason);
    QVERIFY(packChangedRegister(batches, proof, path(u"hostile.cssj"_s)));
    // Messages name the file by its path inside the archive, which is written with backslashes.
    refusedByRestore(path(u"hostile.cssj"_s), u"data\\sj.kx"_s, reason);
    // A failed check inside the helper does not end this function. Without this test the merge
    // would run on a folder the restore may have changed.
    if (QTest::currentTestFailed())
        return;
    refusedByMerge(path(u"hostile.cssj"_s), u"data\\sj.kx"_s, reason);
}

// Values another tool wrote that the program opens and shows as they are:
// its own restore carries them over as they are (the data check names them),
// while a merge into this register takes only what the engine writes.
void TestHostileArchives::valueTheProgramShowsIsRestoredAsItIs_data()
{
    QTest::addColumn<QStringList>("batches");
    QTest::addColumn<QString>("proof"); // gives 1 on the changed file, and on the restored one
    QTest::addColumn<QString>("mergeReason");
    const QString last = u" WHERE kx_id = (SELECT max(kx_id) FROM kx_records)"_s;
    QTest::newRow("over-wide value")
        << QStringList{uR"(UPDATE kx_records SET "出生证编号" = '一二三四五六七八九十一')"_s + last}
        << uR"(SELECT count(*) FROM kx_records WHERE "出生证编号" = '一二三四五六七八九十一')"_s
        << u"“出生证编号”最多能存20个字节"_s;
    QTest::newRow("character GBK lacks") << QStringList{uR"(UPDATE kx_records SET "母亲姓名" = '한')"_s + last}
                                         << uR"(SELECT count(*) FROM kx_records WHERE "母亲姓名" = '한')"_s
                                         << u"GBK编码中没有这个字符"_s;
    QTest::newRow("emoji in a remark") << QStringList{uR"(UPDATE kx_records SET "备注" = '早产' || char(128512))"_s +
                                                      last}
                                       << uR"(SELECT count(*) FROM kx_records WHERE "备注" = '早产' || char(128512))"_s
                                       << u"GBK编码中没有这个字符"_s;
    QTest::newRow("a date without its time")
        << QStringList{uR"(UPDATE kx_records SET "出生时间" = '2003-12-13')"_s + last}
        << uR"(SELECT count(*) FROM kx_records WHERE "出生时间" = '2003-12-13')"_s << u"日期时间"_s;
    QTest::newRow("date in another form")
        << QStringList{uR"(UPDATE kx_records SET "出生时间" = '2003年12月13日')"_s + last}
        << uR"(SELECT count(*) FROM kx_records WHERE "出生时间" = '2003年12月13日')"_s << u"日期时间"_s;
    QTest::newRow("voided = 2") << QStringList{uR"(UPDATE kx_records SET "是否作废" = 2)"_s + last}
                                << uR"(SELECT count(*) FROM kx_records WHERE "是否作废" = 2)"_s << u"逻辑值（0或1）"_s;
}

void TestHostileArchives::valueTheProgramShowsIsRestoredAsItIs()
{
    QFETCH(QStringList, batches);
    QFETCH(QString, proof);
    QFETCH(QString, mergeReason);
    QVERIFY(packChangedRegister(batches, proof, path(u"shown.cssj"_s)));
    refusedByMerge(path(u"shown.cssj"_s), u"data\\sj.kx"_s, mergeReason);
    if (QTest::currentTestFailed())
        return;
    const 恢复结果 restored = 恢复数据文件(path(u"here"_s), path(u"shown.cssj"_s));
    QVERIFY2(restored.成功, qPrintable(restored.原因));
    QCOMPARE(queryNumber(store::dataFile(path(u"here"_s), u"sj.kx"_s), proof), 1);
}

// A ward whose register sqlite3 changed: the program opens it and works, so
// its own backup passes its read-back check, and its restore takes it.
void TestHostileArchives::backupOfWhatTheProgramOpensRestores()
{
    const QString sj = store::dataFile(path(u"here"_s), u"sj.kx"_s);
    QString error;
    QVERIFY2(
        exec(
            sj,
            uR"(UPDATE kx_records SET "是否作废" = 2, "出生时间" = '2003-12-13', "新生儿姓名" = '一二三四五六七八九十一',
                     "备注" = '早产' || char(128512) WHERE kx_id = (SELECT max(kx_id) FROM kx_records))"_s,
            &error),
        qPrintable(error));
    {
        store::RecordEngine engine;
        QVERIFY(engine.open(sj));
        store::RecordHandle records = engine.file(u"sj"_s);
        records.last();
        QCOMPARE(records.readText(u"备注"_s), u"早产😀"_s);
        QVERIFY(records.readLogical(u"是否作废"_s));
    }
    const QString archive = path(u"own.cssj"_s);
    QCOMPARE(数据备份(path(u"here"_s), store::dataDir(path(u"here"_s)), archive, nullptr), QString());
    const 恢复结果 restored = 恢复数据文件(path(u"other"_s), archive);
    QVERIFY2(restored.成功, qPrintable(restored.原因));
    store::RecordEngine engine;
    QVERIFY(engine.open(store::dataFile(path(u"other"_s), u"sj.kx"_s)));
    store::RecordHandle records = engine.file(u"sj"_s);
    records.last();
    QCOMPARE(records.readText(u"新生儿姓名"_s), u"一二三四五六七八九十一"_s);
    QCOMPARE(records.readText(u"备注"_s), u"早产😀"_s);
    QCOMPARE(records.readDateTime(u"出生时间"_s), QDateTime(QDate(2003, 12, 13), QTime(0, 0)));
}

void TestHostileArchives::strayDatabaseFileIsRefused_data()
{
    QTest::addColumn<QString>("name");
    // False where only the restore has to refuse the file; the merge is then not tried.
    QTest::addColumn<bool>("mergeReadsIt");
    QTest::addColumn<QString>("reason");
    // SQLite would play a journal back into the register the restore wrote.
    QTest::newRow("journal beside the register") << u"sj.kx-journal"_s << true << u"日志"_s;
    QTest::newRow("database under another name") << u"old/notes.kx"_s << false << u"数据库文件"_s;
}

void TestHostileArchives::strayDatabaseFileIsRefused()
{
    QFETCH(QString, name);
    QFETCH(bool, mergeReadsIt);
    QFETCH(QString, reason);
    // Called without changes, just to get a fresh copy of other in hostile/data; SELECT 1
    // satisfies the proof, and plain.cssj is not used again.
    QVERIFY(packChangedRegister({}, u"SELECT 1"_s, path(u"plain.cssj"_s)));
    QVERIFY(QDir().mkpath(QFileInfo(path(u"hostile/data/"_s + name)).path()));
    // Both rows plant a copy of a real register. The one named as a journal is therefore a
    // database by content, and must still be reported as a journal.
    QVERIFY(QFile::copy(path(u"other/data/sj.kx"_s), path(u"hostile/data/"_s + name)));
    QCOMPARE(数据打包(path(u"hostile/data"_s), path(u"hostile.cssj"_s)), QString());
    // Turns the name into its archive form: old/notes.kx becomes data\old\notes.kx.
    const QString file = u"data\\"_s + QString(name).replace(u'/', u'\\');

    refusedByRestore(path(u"hostile.cssj"_s), file, reason);
    if (QTest::currentTestFailed() || !mergeReadsIt)
        return;
    refusedByMerge(path(u"hostile.cssj"_s), file, reason);
}

void TestHostileArchives::filesAreTheOwnersAloneWhateverTheUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::newRow("umask 000") << 0;
    QTest::newRow("umask 022") << 022;
    // This mask also takes away the owner's write permission: a file asked for as 0600 would come
    // out as 0400 and a folder asked for as 0700 as 0500. The modes checked below therefore have
    // to be set explicitly.
    QTest::newRow("umask 277") << 0277;
}

void TestHostileArchives::filesAreTheOwnersAloneWhateverTheUmask()
{
    QFETCH(int, mask);
    QVERIFY(testing_support::writeFile(path(u"other/data/old/notes.txt"_s), "notes"));
    const QDir incoming(path(u"other/data"_s));
    // The list is made from the source before the restore, so a file missing from here afterwards
    // fails too: modeOf() gives -1 for it.
    QStringList files;
    QDirIterator it(incoming.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << incoming.relativeFilePath(it.next());
    const mode_t saved = ::umask(mode_t(mask));
    // The umask belongs to the whole process. The guard puts it back even when a failed check
    // returns early; otherwise later tests would run under the changed mask.
    const auto restoreMask = qScopeGuard([saved] { ::umask(saved); });
    // The scratch folders beside data, looked at while the work goes on.
    QStringList seen;
    // Handed to both restore and merge as their callback, because the scratch folders may be gone
    // by the time the calls return. It notes each folder as name and octal mode, such as
    // "data.restore-new 700".
    const auto look = [&] {
        for (const QString &name : QDir(path(u"here"_s)).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (name != u"data"_s)
                seen << name + u' ' + QString::number(modeOf(path(u"here/"_s + name)), 8);
        }
    };

    QCOMPARE(数据打包(incoming.path(), path(u"private.cssj"_s)), QString());
    QCOMPARE(modeOf(path(u"private.cssj"_s)), 0600);

    const 恢复结果 restored = 恢复数据文件(path(u"here"_s), path(u"private.cssj"_s), look);
    QVERIFY2(restored.成功, qPrintable(restored.原因));
    for (const QString &file : std::as_const(files))
        QVERIFY2(modeOf(path(u"here/data/"_s + file)) == 0600, qPrintable(file));
    QCOMPARE(modeOf(path(u"here/data/old"_s)), 0700);
    // The folder that keeps the data from before the restore holds the same records, so it is
    // closed to others as well.
    QCOMPARE(modeOf(restored.恢复前数据), 0700);

    store::RecordEngine engine;
    QVERIFY(engine.open(store::dataFile(path(u"here"_s), u"sj.kx"_s)));
    const 合并结果 merged = 合并数据(engine, path(u"here"_s), path(u"private.cssj"_s), look);
    QVERIFY2(merged.成功, qPrintable(merged.原因));
    // A register file newly created by the engine must follow the same rule, not just the files
    // that come out of an archive.
    QVERIFY(engine.create(path(u"here/data/new.kx"_s), store::schema::证明字段()));
    QCOMPARE(modeOf(path(u"here/data/new.kx"_s)), 0600);

    // Makes sure the callback really saw a scratch folder of each kind; the loop below would pass
    // on an empty list.
    QVERIFY(!seen.filter(u"data.restore-new "_s).isEmpty());
    QVERIFY(!seen.filter(u".merge-"_s).isEmpty());
    // The space before 700 matters: a mode such as 1700 also ends in 700 but must not pass.
    for (const QString &entry : std::as_const(seen))
        QVERIFY2(entry.endsWith(u" 700"_s), qPrintable(entry));
}

void TestHostileArchives::plantedLinkIsNeverFollowed_data()
{
    QTest::addColumn<QString>("link"); // below here, pointing at elsewhere
    QTest::addColumn<bool>("dangling");
    QTest::addColumn<int>("work");
    QTest::addColumn<QString>("reason"); // what the refusal names; empty for the leftover sweep
    // elsewhere holds a finished restore's marker and a register: a start
    // that followed the link would move them into data.
    QTest::newRow("restore scratch, restore")
        << u"data.restore-new"_s << false << int(Restore) << u"data.restore-new"_s;
    QTest::newRow("restore scratch, start") << u"data.restore-new"_s << false << int(Start) << u"data.restore-new"_s;
    QTest::newRow("restore scratch dangling") << u"data.restore-new"_s << true << int(Restore) << u"data.restore-new"_s;
    QTest::newRow("undo folder, restore") << u"data.restore-undo"_s << false << int(Restore) << u"data.restore-undo"_s;
    // The scratch folder is complete here, so the start would normally finish the restore; the
    // link standing where the undo folder belongs has to stop it.
    QTest::newRow("undo folder, start after commit")
        << u"data.restore-undo"_s << false << int(StartAfterCommit) << u"data.restore-undo"_s;
    // Here the link lies inside the data folder, under a name that the archive also contains, so
    // writing old/notes.txt through it would land in elsewhere.
    QTest::newRow("folder in data") << u"data/old"_s << false << int(Restore) << u"链接"_s;
    QTest::newRow("merge leftover") << u".merge-a1B2c3"_s << false << int(Sweep) << QString();
}

void TestHostileArchives::plantedLinkIsNeverFollowed()
{
    QFETCH(QString, link);
    QFETCH(bool, dangling);
    QFETCH(int, work);
    QFETCH(QString, reason);
    QVERIFY(testing_support::writeFile(path(u"other/data/old/notes.txt"_s), "their notes"));
    QCOMPARE(数据打包(path(u"other/data"_s), path(u"other.cssj"_s)), QString());
    QVERIFY(testing_support::writeFile(path(u"elsewhere/keep.txt"_s), "not the program's"));
    QVERIFY(testing_support::writeFile(path(u"elsewhere/.complete"_s), {}));
    QVERIFY(testing_support::writeFile(path(u"elsewhere/data/sj.kx"_s),
                                       testing_support::readFile(path(u"other/data/sj.kx"_s))));
    if (work == StartAfterCommit) {
        // A restore cut short after its point of no return.
        RestoreSwap swap(path(u"here"_s));
        // The marker is written only after unpacking has succeeded, since it says that the scratch
        // folder is complete. The inner scope destroys the swap object before the link is planted.
        QCOMPARE(数据解包(path(u"other.cssj"_s), swap.scratchFolder()), QString());
        QVERIFY(testing_support::writeFile(swap.scratchFolder() + u"/.complete"_s, {}));
    }
    // The dangling link points to nowhere, which is not created by this test, so the check at the
    // end can tell whether something made it through the link.
    QVERIFY(QFile::link(path(dangling ? u"nowhere"_s : u"elsewhere"_s), path(u"here/"_s + link)));
    // Both snapshots are taken after the link is planted. The link has to survive as well:
    // removing it counts as a change to here.
    const auto here = snapshotFolder(path(u"here"_s));
    const auto elsewhere = snapshotFolder(path(u"elsewhere"_s));

    QString why;
    switch (work) {
    case Restore: {
        const 恢复结果 result = 恢复数据文件(path(u"here"_s), path(u"other.cssj"_s));
        QVERIFY(!result.成功);
        QVERIFY(!result.需要重新启动);
        why = result.原因;
        break;
    }
    case Start:
    case StartAfterCommit:
        // Not a restore cut short: the clerk is told what stands there and
        // that nothing was touched.
        QCOMPARE(完成中断的恢复(path(u"here"_s), &why), 中断的恢复::外来的链接);
        // The text has to say both that a link or file stands there and that it was not used,
        // emptied or changed.
        QVERIFY2(why.contains(u"链接或文件"_s) && why.contains(u"没有使用、清空或改动它"_s), qPrintable(why));
        break;
    case Sweep:
        // The sweep gives no message, so only the snapshots judge it: the link has to stay,
        // although its name looks like a merge leftover.
        清除合并残留(path(u"here"_s));
        break;
    }

    QVERIFY2(why.contains(reason), qPrintable(why));
    QCOMPARE(snapshotFolder(path(u"here"_s)), here);
    QCOMPARE(snapshotFolder(path(u"elsewhere"_s)), elsewhere);
    QVERIFY(!existsAtAll(path(u"nowhere"_s)));
}

void TestHostileArchives::archiveBeyondTheBoundsIsRefusedUnread_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("mergeReason"); // merge decodes the register alone
    // 2 GiB of zeros in 70 KB: refused from the sizes the frames declare,
    // before a byte is decoded.
    QTest::newRow("2 GiB of zeros") << archiveOfFrames({{u"data\\sj.kx"_s, zerosFrame(qint64(2) << 30)}})
                                    << u"解开后共有2048.0 MB，超过了本系统数据备份的上限1024.0 MB"_s << u"上限"_s;
    // Each item declares 600 MiB, below the bound of 1024, but together they declare 1200. The
    // restore refuses the sum. The merge counts the register alone, gets as far as decoding it and
    // fails there, hence the different reason.
    QTest::newRow("sizes that add up beyond the bound")
        << archiveOfFrames({{u"data\\sj.kx"_s, lyingFrame(qint64(600) << 20)},
                            {u"data\\old\\sj.kx"_s, lyingFrame(qint64(600) << 20)}})
        << u"超过了本系统数据备份的上限"_s << u"读取文件"_s;
    testing_support::ArchiveBuilder many;
    // One file more than the 1000 allowed. The contents are a single byte each, so only the number
    // of files can be the reason.
    for (int i = 0; i < 1001; ++i)
        many.add(u"data\\many\\%1.txt"_s.arg(i), "x");
    QTest::newRow("1001 tiny files") << many.bytes()
                                     << u"有1001个文件，本系统的数据文件夹不会有这么多文件（最多1000个）"_s
                                     << u"有1001个文件"_s;
}

void TestHostileArchives::archiveBeyondTheBoundsIsRefusedUnread()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, reason);
    QFETCH(QString, mergeReason);
    QVERIFY(testing_support::writeFile(path(u"bound.cssj"_s), archive));
    // The message names the archive itself here, because no single entry is at fault.
    refusedByRestore(path(u"bound.cssj"_s), u"bound.cssj"_s, reason);
    if (QTest::currentTestFailed())
        return;
    const auto before = snapshotFolder(path(u"here"_s));
    store::RecordEngine engine;
    QVERIFY(engine.open(store::dataFile(path(u"here"_s), u"sj.kx"_s)));
    const 合并结果 merged = 合并数据(engine, path(u"here"_s), path(u"bound.cssj"_s));
    // Checked here and not through refusedByMerge() because this failure must also be marked as
    // one of unpacking, and its reason is not expected to name a file.
    QVERIFY(!merged.成功 && merged.解包失败);
    QVERIFY2(merged.原因.contains(mergeReason), qPrintable(merged.原因));
    QCOMPARE(engine.file(u"sj"_s).recordCount(), 6);
    engine.closeAll();
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

// Merge takes the register alone: another entry, here one whose content is
// damaged, is never decoded, while a restore, which takes everything, refuses it.
void TestHostileArchives::mergeDecodesOnlyTheRegister()
{
    QByteArray archive = testing_support::ArchiveBuilder()
                             .add(u"data\\sj.kx"_s, testing_support::readFile(path(u"other/data/sj.kx"_s)))
                             .add(u"data\\old\\notes.txt"_s, QByteArray(5000, 'n'))
                             .bytes();
    // Contents are stored in the order they were added, so the last byte belongs to notes.txt and
    // the register stays intact. XOR with a value other than zero is certain to change the byte.
    archive[archive.size() - 1] = char(archive.back() ^ 0x55); // the last frame's checksum
    QVERIFY(testing_support::writeFile(path(u"partly.cssj"_s), archive));

    // The restore goes first and must leave here as it was; the counts after the merge depend on
    // starting from the original six records.
    const auto before = snapshotFolder(path(u"here"_s));
    const 恢复结果 restored = 恢复数据文件(path(u"here"_s), path(u"partly.cssj"_s));
    QVERIFY(!restored.成功);
    QVERIFY2(restored.原因.contains(u"读取文件"_s), qPrintable(restored.原因));
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);

    store::RecordEngine engine;
    QVERIFY(engine.open(store::dataFile(path(u"here"_s), u"sj.kx"_s)));
    const 合并结果 merged = 合并数据(engine, path(u"here"_s), path(u"partly.cssj"_s));
    QVERIFY2(merged.成功, qPrintable(merged.原因));
    // All 3 records of other are taken over, and 6 + 3 gives the 9 checked next.
    QCOMPARE(merged.合并记录数, 3);
    QCOMPARE(engine.file(u"sj"_s).recordCount(), 9);
    // A successful merge must not bring along the archive's other entries, not even as an empty
    // folder.
    QVERIFY(!QFileInfo::exists(path(u"here/data/old"_s)));
}

QTEST_GUILESS_MAIN(TestHostileArchives)
#include "test_hostile_archives.moc"
