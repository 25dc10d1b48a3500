// The pieces of bench/restore_kill.sh: it prepares a data folder and a backup
// of another one, runs the program's restore (the same call the restore
// window makes) so the script can kill it, runs the start-up's recovery, and
// checks what data holds afterwards.
//
//   restore_kill_driver prepare <work folder> <records>
//   restore_kill_driver restore <root> <archive>
//   restore_kill_driver recover <root>
//   restore_kill_driver manifest <data folder>            (to stdout)
//   restore_kill_driver check <data folder> <old manifest> <new manifest>
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_restore.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/sqlite_database.h"
#include "support/generated_register.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Returns 2 for main to hand back, which keeps a step that could not run apart from the 1 that
// check returns for a folder in the wrong state.
int fail(const QString &why)
{
    std::fprintf(stderr, "restore_kill_driver: %s\n", why.toLocal8Bit().constData());
    return 2;
}

// Builds one data folder whose id record and report layout carry the tag, so two installations
// differ in more than their registers. The inner block closes and destroys the engine before the
// register file is replaced underneath it.
bool makeInstallation(const QString &root, int records, const QString &tag, QString *error)
{
    {
        store::RecordEngine engine;
        const auto opened = store::openDataFiles(engine, root, QDate(2025, 1, 1), tag);
        if (!opened.ok) {
            *error = opened.message;
            return false;
        }
        engine.file(u"id"_s).write(QVariantMap{{u"标题"_s, tag}});
        engine.closeAll();
    }
    QFile::remove(store::dataFile(root, u"sj.kx"_s));
    if (!bench::writeGeneratedRegister(store::dataFile(root, u"sj.kx"_s), records, error))
        return false;
    QFile layout(store::dataFile(root, u"bbdy.kx"_s));
    // The tags "old" and "new" both give 3000 bytes here, so the two layouts have the same size
    // and only their contents, hence their hashes, tell them apart.
    return layout.open(QIODevice::WriteOnly) && layout.write(tag.toUtf8().repeated(1000)) > 0;
}

// path and SHA-256 of every file the restore may touch, sorted.
QStringList manifest(const QString &data)
{
    QStringList lines;
    const QDir base(data);
    QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // A file that cannot be opened still gets its line, with the digest of no data, so its
        // name stays in the comparison.
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        // Paths are relative to the data folder, so the manifest of the packed folder can equal
        // that of another folder restored from it.
        lines << base.relativeFilePath(path) + u' ' + QString::fromLatin1(hash.result().toHex());
    }
    // QDirIterator promises no order, and check compares whole lists, so the lines need a fixed
    // one.
    lines.sort();
    return lines;
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    // The placeholder can equal no manifest, whose lines end in a space and 64 hex digits, so
    // check never takes an unreadable manifest for a match.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {u"<unreadable manifest>"_s};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

bool integrityOk(const QString &path)
{
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        return false;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
        return false;
    // A sound database answers with the single row "ok"; otherwise the first row already describes
    // a problem, so one step is enough. The text belongs to the statement and has to be compared
    // before the finalize.
    const bool ok = sqlite3_step(statement) == SQLITE_ROW &&
                    QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) == "ok";
    sqlite3_finalize(statement);
    return ok;
}

} // namespace

// Each command also tests its argument count, so a known command with too few or too many
// arguments falls through to the last line and ends with 2.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    const QString command = args.value(0);

    if (command == u"prepare"_s && args.size() == 3) {
        store::passwords::useFastCostForTests();
        const QString work = args.at(1);
        const int records = args.at(2).toInt();
        QString error;
        // With 1000 records the old register gets 1000 and the other 1100, so the registers differ
        // in length as well.
        if (!makeInstallation(work + u"/old"_s, records, u"old"_s, &error) ||
            !makeInstallation(work + u"/other"_s, records + records / 10, u"new"_s, &error))
            return fail(error);
        // The returned text is the reason for a failure; empty means the archive was written.
        const QString packed = maintenance::数据打包(work + u"/other/data"_s, work + u"/new.cssj"_s);
        return packed.isEmpty() ? 0 : fail(packed);
    }
    if (command == u"restore"_s && args.size() == 3) {
        const maintenance::恢复结果 result = maintenance::恢复数据文件(args.at(1), args.at(2));
        return result.成功 ? 0 : fail(result.原因);
    }
    if (command == u"recover"_s && args.size() == 2) {
        QString why;
        const auto outcome = maintenance::完成中断的恢复(args.at(1), &why);
        if (outcome == maintenance::中断的恢复::未能完成 || outcome == maintenance::中断的恢复::外来的链接)
            return fail(why);
        std::printf("%s\n", outcome == maintenance::中断的恢复::已完成   ? "finished"
                            : outcome == maintenance::中断的恢复::已撤销 ? "rolled back"
                                                                         : "nothing pending");
        return 0;
    }
    if (command == u"manifest"_s && args.size() == 2) {
        QTextStream(stdout) << manifest(args.at(1)).join(u'\n') << '\n';
        return 0;
    }
    if (command == u"check"_s && args.size() == 4) {
        const QStringList found = manifest(args.at(1));
        // Whole lists are compared, so one missing, extra or changed file makes the folder neither
        // old nor new.
        const bool old = found == readLines(args.at(2));
        const bool restored = found == readLines(args.at(3));
        bool intact = true;
        QDirIterator it(args.at(1), {u"*.kx"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(u"bbdy.kx"_s))
                continue; // the report layout is no record file
            // The call stands left of the && so that it runs for every file, even after one has
            // failed.
            intact = integrityOk(path) && intact;
        }
        std::printf("%s\n", !intact ? "damaged" : old ? "old" : restored ? "new" : "mixed");
        // Only an intact folder that matches one manifest completely gives 0; "mixed" and
        // "damaged" both give 1.
        return (old || restored) && intact ? 0 : 1;
    }
    return fail(u"unknown command; see the top of restore_kill_driver.cpp"_s);
}
