// Times backup, restore and merge of a data folder whose register holds
// generated certificates (200,000, or XIUHE_BENCH_RECORDS), each against the plain tools for the same
// work in the same run. Backup: the zstd command at the archive's level on the
// same files. Restore, which takes no record file from an archive as it is but
// copies its records into a file of its own: `zstd -d` of the same files plus
// one raw SQLite INSERT ... SELECT of the register's rows, ids and all, into a
// new empty record file. Merge: one raw INSERT ... SELECT of the same rows into
// the register. A backup read back after it is written (as every backup
// made in the program is), plain against the zstd command, and encrypted
// against plain. Prints `name: value` lines, the ratios last.
#include "maintenance/core/archive_layout.h"
#include "maintenance/core/data_backup.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_restore.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::fail;
using bench::print;
using bench::seconds;

constexpr int runs = 5;

// The best times of a baseline and of the work measured against it, run in
// turns: whatever else the disk is doing weighs on both alike, and the least
// disturbed run says most about the code.
std::pair<double, double> bestInTurns(const std::function<void()> &prepareBaseline,
                                      const std::function<void()> &baseline, const std::function<void()> &prepare,
                                      const std::function<void()> &work)
{
    std::vector<double> baselineTimes;
    std::vector<double> workTimes;
    for (int run = 0; run < runs; ++run) {
        prepareBaseline();
        baselineTimes.push_back(seconds(baseline));
        prepare();
        workTimes.push_back(seconds(work));
    }
    return {*std::min_element(baselineTimes.begin(), baselineTimes.end()),
            *std::min_element(workTimes.begin(), workTimes.end())};
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

void runZstd(const QStringList &arguments)
{
    QProcess zstd;
    zstd.start(u"zstd"_s, arguments);
    if (!zstd.waitForFinished(-1) || zstd.exitStatus() != QProcess::NormalExit || zstd.exitCode() != 0)
        fail(u"zstd %1 failed: %2"_s.arg(arguments.join(u' '), QString::fromLocal8Bit(zstd.readAllStandardError())));
}

void copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        fail(u"cannot copy %1"_s.arg(from));
}

// Every row of the source added by SQLite itself, in one transaction: appended
// with new ids (the raw side of a merge), or with their own ids (the raw side
// of the copy a restore makes).
void rawInsertSelect(const QString &target, const QString &source, bool keepIds = false)
{
    store::SqliteDatabase db;
    if (db.open(target, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        fail(db.errorMessage());
    db.exec("PRAGMA synchronous = FULL");
    const QString columns =
        (keepIds ? u"kx_id, kx_source_id, "_s : QString()) + store::kx::columnList(store::schema::证明字段());
    const QByteArray sql = (u"ATTACH DATABASE %1 AS src; BEGIN; INSERT INTO kx_records (%2) SELECT %2 FROM "
                            u"src.kx_records ORDER BY kx_id; COMMIT; DETACH DATABASE src;"_s.arg(
                                store::kx::quoteIdentifier(source).replace(u'"', u'\''), columns))
                               .toUtf8();
    char *message = nullptr;
    if (sqlite3_exec(db.handle(), sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
        fail(QString::fromUtf8(message));
}

// The register's rows with their ids into a new, empty record file.
void rawCopyIntoNewFile(const QString &target, const QString &source)
{
    QFile::remove(target);
    store::RecordEngine engine;
    if (!engine.create(target, store::schema::证明字段()))
        fail(engine.lastError());
    rawInsertSelect(target, source, true);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    store::passwords::useFastCostForTests();
    const int recordCount = bench::registerRecords();
    // An optional folder to work in keeps the generated files for a closer look.
    QTemporaryDir temporary;
    const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
    if ((argc > 1 && !QDir().mkpath(dir.path())) || (argc <= 1 && !temporary.isValid()))
        fail(u"no folder to work in"_s);
    const QString source = dir.filePath(u"source"_s);
    const QString data = source + u"/data"_s;

    double generate = seconds([&] {
        store::RecordEngine engine;
        const auto opened = store::openDataFiles(engine, source, QDate(2025, 1, 1), u"kite"_s);
        if (!opened.ok)
            fail(opened.message);
        engine.closeAll();
        QFile::remove(data + u"/sj.kx"_s);
        QString error;
        if (!bench::writeGeneratedRegister(data + u"/sj.kx"_s, recordCount, &error))
            fail(error);
    });
    print("records", recordCount, 0);
    print("generate_s", generate);
    print("data_mb", QFileInfo(data + u"/sj.kx"_s).size() / 1e6);

    // Backup against `zstd -3` writing one compressed file per data file.
    const QString archive = dir.filePath(u"backup.cssj"_s);
    const QString zstdOut = dir.filePath(u"zstd"_s);
    QDir().mkpath(zstdOut);
    const QStringList files = filesBelow(data);
    const QString level = u"-%1"_s.arg(maintenance::archive::compressionLevel);
    const auto [zstdPack, pack] =
        bestInTurns([] {},
                    [&] {
                        for (const QString &file : files)
                            runZstd({level, u"-q"_s, u"-f"_s, file, u"-o"_s,
                                     zstdOut + u'/' + QFileInfo(file).fileName() + u".zst"_s});
                    },
                    [] {},
                    [&] {
                        if (const QString failure = maintenance::数据打包(data, archive); !failure.isEmpty())
                            fail(failure);
                    });
    print("archive_mb", QFileInfo(archive).size() / 1e6);
    print("zstd_compress_s", zstdPack);
    print("backup_s", pack);

    // A backup as the window makes it, read back before it counts: plain
    // against the zstd command alone, encrypted against plain.
    const QString dataRoot = QFileInfo(data).path();
    const QString verified = dir.filePath(u"verified.cssj"_s);
    const QString encrypted = dir.filePath(u"encrypted.cssj"_s);
    const platform::口令 passphrase = platform::口令::从文字(u"bench-passphrase-2025"_s);
    const auto [plainVerified, encryptedVerified] =
        bestInTurns([] {},
                    [&] {
                        if (const QString failure = maintenance::数据备份(dataRoot, data, verified); !failure.isEmpty())
                            fail(failure);
                    },
                    [] {},
                    [&] {
                        if (const QString failure = maintenance::数据备份(dataRoot, data, encrypted, &passphrase);
                            !failure.isEmpty())
                            fail(failure);
                    });
    print("backup_verified_s", plainVerified);
    print("backup_encrypted_s", encryptedVerified);

    // Restore against `zstd -d` of the same files and a raw copy of the
    // decompressed register's rows into a new record file.
    const QString target = dir.filePath(u"target"_s);
    {
        store::RecordEngine engine;
        if (!store::openDataFiles(engine, target, QDate(2025, 1, 1), u"kite"_s).ok)
            fail(u"cannot make the target"_s);
    }
    const QString zstdBack = dir.filePath(u"zstd-back"_s);
    QDir().mkpath(zstdBack);
    const auto [rawRestore, restore] =
        bestInTurns([] {},
                    [&] {
                        for (const QString &file : files)
                            runZstd({u"-d"_s, u"-q"_s, u"-f"_s, zstdOut + u'/' + QFileInfo(file).fileName() + u".zst"_s,
                                     u"-o"_s, zstdBack + u'/' + QFileInfo(file).fileName()});
                        rawCopyIntoNewFile(zstdBack + u"/sj-copy.kx"_s, zstdBack + u"/sj.kx"_s);
                    },
                    [] {},
                    [&] {
                        const maintenance::恢复结果 result = maintenance::恢复数据文件(target, archive);
                        if (!result.成功)
                            fail(result.原因);
                    });
    print("zstd_decompress_and_copy_s", rawRestore);
    print("restore_s", restore);

    // Merge of the whole archive into a register of one record, against one
    // INSERT ... SELECT from the unpacked register.
    const QString mergeRoot = dir.filePath(u"merge"_s);
    const QString small = dir.filePath(u"small.kx"_s);
    {
        store::RecordEngine engine;
        if (!store::openDataFiles(engine, mergeRoot, QDate(2025, 1, 1), u"kite"_s).ok)
            fail(u"cannot make the merge target"_s);
        engine.closeAll();
        copyFile(mergeRoot + u"/data/sj.kx"_s, small);
    }
    const QString rawTarget = dir.filePath(u"raw.kx"_s);
    store::RecordEngine mergeEngine;
    const auto [raw, merge] =
        bestInTurns([&] { copyFile(small, rawTarget); }, [&] { rawInsertSelect(rawTarget, data + u"/sj.kx"_s); },
                    [&] {
                        mergeEngine.closeAll();
                        copyFile(small, mergeRoot + u"/data/sj.kx"_s);
                        if (!mergeEngine.open(mergeRoot + u"/data/sj.kx"_s))
                            fail(mergeEngine.lastError());
                    },
                    [&] {
                        const maintenance::合并结果 result = maintenance::合并数据(mergeEngine, mergeRoot, archive);
                        if (!result.成功 || result.合并记录数 != recordCount)
                            fail(u"merge: %1"_s.arg(result.原因));
                    });
    print("raw_insert_select_s", raw);
    print("merge_s", merge);

    print("backup_ratio", pack / zstdPack);
    print("backup_verified_ratio", plainVerified / zstdPack);
    print("backup_encrypted_ratio", encryptedVerified / plainVerified);
    print("restore_ratio", restore / rawRestore);
    print("merge_ratio", merge / raw);
    return 0;
}
