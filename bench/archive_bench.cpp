// Times backup, restore and merge of a data folder whose register holds
// 200,000 generated certificates, each against the plain tool for the same
// work in the same run: the zstd command at the archive's level on the same
// files, and one raw SQLite INSERT ... SELECT of the same rows. Prints
// `name: value` lines, the ratios last.
#include "maintenance/core/archive_layout.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_restore.h"
#include "store/data_files.h"
#include "store/field_value.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int recordCount = 200'000;
constexpr int runs = 3;

void print(const char *name, double value, int decimals = 3)
{
    std::printf("%s: %.*f\n", name, decimals, value);
    std::fflush(stdout);
}

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "xiuhe-archive-bench: %s\n", what.toLocal8Bit().constData());
    std::exit(1);
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The best of a few runs: the machine is shared, and the least disturbed run
// says most about the code.
double best(const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        prepare();
        times.push_back(seconds(work));
    }
    return *std::min_element(times.begin(), times.end());
}

QString generatedName(QRandomGenerator &random)
{
    static const QString surnames = u"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡"_s;
    static const QString given = u"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红娥玲芬燕彩春菊凤洁梅琳素云莲真环雪"_s;
    QString name = surnames.at(random.bounded(int(surnames.size())));
    for (int i = random.bounded(100) < 70 ? 2 : 1; i > 0; --i)
        name += given.at(random.bounded(int(given.size())));
    return name;
}

// A register of generated certificates written in bulk with the store's own
// value conversions.
void writeRegister(const QString &path)
{
    const store::FieldList fields = store::schema::证明字段();
    store::RecordEngine engine;
    if (!engine.create(path, fields))
        fail(engine.lastError());
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        fail(db.errorMessage());
    store::SqliteTransaction transaction(db);
    QStringList parameters;
    for (qsizetype i = 0; i < fields.size(); ++i)
        parameters << u"?%1"_s.arg(i + 1);
    store::SqliteStatement insert(db.handle(), u"INSERT INTO kx_records (%1) VALUES (%2)"_s.arg(
                                                       store::kx::columnList(fields), parameters.join(u", "_s)));
    if (!transaction.isActive() || !insert.isValid())
        fail(db.errorMessage());
    QRandomGenerator random(20031213);
    QVariantList values = store::schema::示范记录(QDate(2025, 1, 1));
    const QDateTime firstBirth(QDate(1995, 1, 1), QTime(0, 0));
    QString error;
    for (int record = 1; record <= recordCount; ++record) {
        values[0] = u"Q%1"_s.arg(record, 9, 10, QChar(u'0'));
        values[1] = generatedName(random);
        values[2] = random.bounded(2) ? u"男"_s : u"女"_s;
        values[3] = firstBirth.addSecs(60 * random.bounded(qint64(30) * 365 * 24 * 60));
        values[9] = QString::number(2500 + random.bounded(2000));
        values[20] = generatedName(random);
        values[24] = u"%1"_s.arg(random.bounded(Q_INT64_C(999999999999999999)), 18, 10, QChar(u'0'));
        values[28] = generatedName(random);
        values[43] = u"BH%1"_s.arg(record);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const auto stored = store::values::toStored(fields.at(i), values.at(i), &error);
            if (!stored)
                fail(error);
            store::values::bind(insert, int(i + 1), *stored);
        }
        if (insert.step() != SQLITE_DONE)
            fail(db.errorMessage());
        insert.reset();
    }
    if (!transaction.commit())
        fail(db.errorMessage());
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

// The raw side of a merge: every row of the source appended by SQLite itself.
void rawInsertSelect(const QString &target, const QString &source)
{
    store::SqliteDatabase db;
    if (db.open(target, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        fail(db.errorMessage());
    db.exec("PRAGMA synchronous = FULL");
    const QString columns = store::kx::columnList(store::schema::证明字段());
    const QByteArray sql = (u"ATTACH DATABASE %1 AS src; BEGIN; INSERT INTO kx_records (%2) SELECT %2 FROM "
                            u"src.kx_records ORDER BY kx_id; COMMIT; DETACH DATABASE src;"_s
                                .arg(store::kx::quoteIdentifier(source).replace(u'"', u'\''), columns))
                               .toUtf8();
    char *message = nullptr;
    if (sqlite3_exec(db.handle(), sql.constData(), nullptr, nullptr, &message) != SQLITE_OK)
        fail(QString::fromUtf8(message));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    store::passwords::useFastCostForTests();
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
        writeRegister(data + u"/sj.kx"_s);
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
    const double zstdPack = best([] {}, [&] {
        for (const QString &file : files)
            runZstd({level, u"-q"_s, u"-f"_s, file, u"-o"_s, zstdOut + u'/' + QFileInfo(file).fileName() + u".zst"_s});
    });
    const double pack = best([] {}, [&] {
        if (const QString failure = maintenance::数据打包(data, archive); !failure.isEmpty())
            fail(failure);
    });
    print("archive_mb", QFileInfo(archive).size() / 1e6);
    print("zstd_compress_s", zstdPack);
    print("backup_s", pack);

    // Restore against `zstd -d` of the same files.
    const QString target = dir.filePath(u"target"_s);
    {
        store::RecordEngine engine;
        if (!store::openDataFiles(engine, target, QDate(2025, 1, 1), u"kite"_s).ok)
            fail(u"cannot make the target"_s);
    }
    const QString zstdBack = dir.filePath(u"zstd-back"_s);
    QDir().mkpath(zstdBack);
    const double zstdUnpack = best([] {}, [&] {
        for (const QString &file : files)
            runZstd({u"-d"_s, u"-q"_s, u"-f"_s, zstdOut + u'/' + QFileInfo(file).fileName() + u".zst"_s, u"-o"_s,
                     zstdBack + u'/' + QFileInfo(file).fileName()});
    });
    const double restore = best([] {}, [&] {
        const maintenance::恢复结果 result = maintenance::恢复数据文件(target, archive);
        if (!result.成功)
            fail(result.原因);
    });
    print("zstd_decompress_s", zstdUnpack);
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
    const double raw = best([&] { copyFile(small, rawTarget); },
                            [&] { rawInsertSelect(rawTarget, data + u"/sj.kx"_s); });
    store::RecordEngine mergeEngine;
    const double merge = best(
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
    print("restore_ratio", restore / zstdUnpack);
    print("merge_ratio", merge / raw);
    return 0;
}
