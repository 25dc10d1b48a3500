// libFuzzer target: a record file from elsewhere, its bytes mutated, packed
// as data\sj.kx into an archive and fed to restore and merge, which must read
// it by value or refuse it. A refused restore or merge leaves the data folder
// byte for byte as it was; an accepted restore leaves a folder the program
// starts on; a refused merge leaves the register's records as they were.
// Built only with -DXIUHE_FUZZ=ON and clang; run through run_archive_fuzz.sh.
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_restore.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/record_file_import.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Every file below folder with the hash of its bytes, links not followed.
QStringList snapshot(const QString &folder)
{
    QStringList lines;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        QString line = base.relativeFilePath(info.filePath());
        if (info.isFile() && !info.isSymLink()) {
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly))
                line += u' ' + QString::fromLatin1(
                                   QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
        lines.append(line);
    }
    lines.sort();
    return lines;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

[[noreturn]] void broken(const char *what, const QString &detail = {})
{
    std::fprintf(stderr, "record_file_fuzzer: %s %s\n", what, detail.toLocal8Bit().constData());
    std::abort();
}

struct World
{
    QTemporaryDir dir;
    QString pristine; // an installation to start each run from
    QStringList pristineFiles;

    World()
    {
        store::passwords::useFastCostForTests();
        pristine = dir.filePath(u"pristine"_s);
        store::RecordEngine engine;
        const auto opened = store::openDataFiles(engine, pristine, QDate(2024, 5, 6), u"fuzz"_s);
        if (!opened.ok)
            broken("no installation", opened.message);
        for (int i = 0; i < 3; ++i)
            engine.file(u"sj"_s).add(QVariantList{u"甲%1"_s.arg(i)});
        engine.closeAll();
        pristineFiles = snapshot(pristine);
    }

    // A fresh copy of the pristine installation at root.
    void reset(const QString &root) const
    {
        QDir(root).removeRecursively();
        const QDir base(pristine);
        QDirIterator it(pristine, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = root + u'/' + base.relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(file, target))
                broken("cannot copy", file);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const World world;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString incoming = world.dir.filePath(u"incoming"_s);
    const QString archive = world.dir.filePath(u"incoming.cssj"_s);
    const QString here = world.dir.filePath(u"here"_s);
    QDir(incoming).removeRecursively();
    if (!writeFile(incoming + u"/data/sj.kx"_s, bytes))
        broken("cannot write the input");

    // The copy restore and merge make, on its own.
    const QString copy = world.dir.filePath(u"copy.kx"_s);
    const QString copied = store::kx::copyFromElsewhere(incoming + u"/data/sj.kx"_s, copy, store::schema::证明字段(),
                                                        store::kx::Copy::Scratch);
    if (copied.isEmpty()) {
        store::RecordEngine engine;
        if (!engine.open(copy))
            broken("a copy that does not open", engine.lastError());
    }
    QFile::remove(copy);

    if (!maintenance::数据打包(incoming + u"/data"_s, archive).isEmpty())
        broken("cannot pack");

    world.reset(here);
    {
        store::RecordEngine engine;
        if (!engine.open(store::dataFile(here, u"sj.kx"_s)))
            broken("no register", engine.lastError());
        const auto before = snapshot(here);
        const int count = engine.file(u"sj"_s).recordCount();
        const maintenance::合并结果 merged = maintenance::合并数据(engine, here, archive);
        if (!engine.file(u"sj"_s).isOpen())
            broken("merge left the register closed");
        if (!merged.成功) {
            if (engine.file(u"sj"_s).recordCount() != count)
                broken("a refused merge changed the register", merged.原因);
            engine.closeAll();
            if (snapshot(here) != before)
                broken("a refused merge changed data", merged.原因);
        } else if (engine.file(u"sj"_s).recordCount() != count + merged.合并记录数) {
            broken("merge miscounted");
        }
    }

    world.reset(here);
    const auto before = snapshot(here);
    const maintenance::恢复结果 restored = maintenance::恢复数据文件(here, archive);
    if (!restored.成功) {
        if (restored.需要重新启动)
            broken("a restore left half done", restored.原因);
        if (snapshot(here) != before)
            broken("a refused restore changed data", restored.原因);
    } else {
        store::RecordEngine engine;
        const auto opened = store::openDataFiles(engine, here, QDate(2024, 5, 6), u"fuzz"_s);
        if (!opened.ok)
            broken("the program does not start after a restore", opened.message);
    }
    return 0;
}
