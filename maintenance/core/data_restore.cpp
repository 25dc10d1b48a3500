#include "maintenance/core/data_restore.h"

#include "ledger/core/ledger_restore.h"

#include "maintenance/core/data_unpack.h"
#include "maintenance/core/directory_path.h"
#include "maintenance/core/folder_sync.h"
#include "maintenance/core/readable_archive.h"
#include "maintenance/core/record_file_names.h"
#include "maintenance/core/restore_swap.h"
#include "store/audit_outbox.h"
#include "store/data_files.h"
#include "store/record_engine.h"
#include "store/record_file_import.h"
#include "store/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

const QStringList &recordFileNames()
{
    return 记录文件名();
}

// SQLite reads these beside a record file as part of it.
const QStringList companionSuffixes = {u"-journal"_s, u"-wal"_s, u"-shm"_s};

QString inArchive(const QString &relative)
{
    return u"data\\"_s + QString(relative).replace(u'/', u'\\');
}

// An archive's SQLite file never reaches data: every record file is read as
// data and written afresh by the program, any other database is refused, and
// so is a journal that SQLite would play back into a record file. The
// rebuilt files must then open in the engine.
QString rebuildRecordFiles(const QString &newSet, const 保持响应 &respond, QStringList *rebuiltFiles)
{
    const QDir base(newSet);
    QStringList files;
    QDirIterator it(newSet, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(base.relativeFilePath(it.next()));
    files.sort();
    // Before any record file is opened: SQLite would read its journal too.
    for (const QString &file : std::as_const(files)) {
        const bool companion =
            std::any_of(companionSuffixes.cbegin(), companionSuffixes.cend(), [&file](const QString &suffix) {
                const QString owner = file.chopped(suffix.size());
                return file.endsWith(suffix) &&
                       (recordFileNames().contains(owner) || owner == store::schema::ledgerFileName());
            });
        if (companion)
            return u"备份中的“%1”是数据文件写到一半时留下的日志，这个备份不完整，不能恢复。"_s.arg(inArchive(file));
        if (file == store::schema::ledgerFileName()) {
            // The blank-form ledger is no record file: it is rebuilt by its own rules.
            if (const QString why = ledger::重建台账(base.filePath(file)); !why.isEmpty())
                return u"备份中的空白证件台账“%1”不能恢复：%2"_s.arg(inArchive(file), why);
            continue;
        }
        if (!recordFileNames().contains(file) && store::kx::looksLikeDatabase(base.filePath(file)))
            return u"备份中的“%1”是一个数据库文件，但不是本系统的数据文件，不能恢复。"_s.arg(inArchive(file));
    }
    QStringList rebuilt;
    qint64 total = 0;
    for (const QString &file : std::as_const(files)) {
        if (recordFileNames().contains(file))
            total += QFileInfo(base.filePath(file)).size();
    }
    qint64 done = 0;
    for (const QString &file : std::as_const(files)) {
        if (!recordFileNames().contains(file))
            continue;
        const QString path = base.filePath(file);
        const qint64 size = QFileInfo(path).size();
        const 保持响应 part =
            total > 0 ? respond.部分(double(done) / double(total), double(done + size) / double(total)) : respond;
        done += size;
        const QString why =
            store::kx::copyFromElsewhere(path, path, store::schema::fieldsFor(file), store::kx::Copy::Durable,
                                         [&part](double fraction) { part.进度(fraction); });
        if (!why.isEmpty())
            return u"备份中的数据文件“%1”不能恢复：%2"_s.arg(inArchive(file), why);
        rebuilt.append(path);
    }
    *rebuiltFiles = rebuilt;
    for (const QString &path : std::as_const(rebuilt)) {
        store::RecordEngine engine;
        if (!engine.open(path))
            return u"恢复出的数据文件“%1”不能打开：%2"_s.arg(inArchive(base.relativeFilePath(path)),
                                                             engine.lastError());
    }
    return {};
}

// Hidden files are never packed; one in an archive from elsewhere (a lock
// file above all) must not reach data.
void dropHiddenEntries(const QString &newSet)
{
    QDirIterator it(newSet, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList hidden;
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.fileName().startsWith(u'.'))
            hidden.append(info.filePath());
    }
    for (const QString &path : std::as_const(hidden)) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

QString checkPlaces(const RestoreSwap &swap)
{
    const QString data = swap.dataFolder();
    for (const QString &file : swap.newFiles()) {
        const QFileInfo target(data + u'/' + file);
        if (target.isDir())
            return u"数据文件夹中“%1”是一个文件夹，不能用备份中的同名文件替换。"_s.arg(shown(target.filePath()));
        // A link in data would carry the file elsewhere.
        for (QString folder = QFileInfo(file).path(); folder != u"."_s; folder = QFileInfo(folder).path()) {
            const QFileInfo place(data + u'/' + folder);
            if (!existsAtAll(place.filePath()) || isPlainFolder(place.filePath()))
                continue;
            if (place.isSymLink())
                return u"数据文件夹中“%1”是一个链接，不能在它下面恢复文件。"_s.arg(shown(place.filePath()));
            return u"数据文件夹中“%1”是一个文件，不能在它下面恢复文件。"_s.arg(shown(place.filePath()));
        }
    }
    struct stat scratch
    {
    };
    struct stat target
    {
    };
    if (::stat(QFile::encodeName(swap.scratchFolder()).constData(), &scratch) != 0 ||
        ::stat(QFile::encodeName(data).constData(), &target) != 0 || scratch.st_dev != target.st_dev)
        return u"数据文件夹“%1”与它旁边的临时文件夹不在同一个磁盘上，不能安全地恢复。"_s.arg(shown(data));
    return {};
}

// The record files were written afresh and synced by the copy; everything
// else of the new set reaches the disk here, before the marker is written.
bool syncTheRest(const QString &newSet, const QStringList &rebuilt)
{
    bool ok = true;
    QStringList folders{newSet, QFileInfo(newSet).path()};
    QDirIterator it(newSet, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            folders.append(info.filePath());
        } else if (!rebuilt.contains(info.filePath())) {
            QFile file(info.filePath());
            ok = file.open(QIODevice::ReadOnly) && syncFile(file) && ok;
        }
    }
    for (const QString &folder : std::as_const(folders))
        ok = syncFolder(folder) && ok;
    return ok;
}

恢复结果 failed(RestoreSwap &swap, const QString &why)
{
    swap.discardScratch();
    return {false, why, {}, false};
}

} // namespace

恢复结果 恢复数据文件(const QString &givenRoot, const QString &archivePath, const 保持响应 &respond,
                      const 口令来源 &ask)
{
    // Unpacking works below the scratch folder: a relative root would be
    // read from there and nest the data inside itself.
    const QString root = QDir(givenRoot).absolutePath();
    RestoreSwap swap(root);
    if (const QString why = swap.checkOwnFolders(); !why.isEmpty())
        return {false, why, {}, false};
    if (swap.isPending()) {
        QString why;
        if (完成中断的恢复(root, &why) == 中断的恢复::未能完成)
            return {false, why, {}, true};
    }
    if (!创建目录路径(root) || !makePrivateFolder(swap.scratchFolder()))
        return {false, u"不能建立临时文件夹“%1”。"_s.arg(shown(swap.scratchFolder())), {}, false};

    const 可读备份 readable(root, archivePath, ask, respond.部分(0, 0.15));
    if (!readable.ok())
        return failed(swap, readable.failure());
    const 保持响应 rest = readable.加密() ? respond.部分(0.15, 1) : respond;
    // Not synced: the record files are written afresh below, the rest synced then.
    if (const QString failure = 数据解包(readable.path(), swap.scratchFolder(), {rest.部分(0, 0.35), false, {}});
        !failure.isEmpty())
        return failed(swap, failure);
    const QStringList top =
        QDir(swap.scratchFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : top) {
        if (name != u"data"_s)
            return failed(swap, u"备份文件中有数据文件夹以外的文件（%1），它不是本系统的数据备份。"_s.arg(name));
    }
    if (top.isEmpty()) { // an archive without files: nothing to replace
        swap.discardScratch();
        return {true, {}, {}, false};
    }
    dropHiddenEntries(swap.newSetFolder());
    if (const QString why = checkPlaces(swap); !why.isEmpty())
        return failed(swap, why);
    QStringList rebuilt;
    if (const QString why = rebuildRecordFiles(swap.newSetFolder(), rest.部分(0.35, 0.95), &rebuilt); !why.isEmpty())
        return failed(swap, why);
    if (!syncTheRest(swap.newSetFolder(), rebuilt))
        return failed(swap, u"不能把解开的文件写入磁盘（文件夹“%1”）。"_s.arg(shown(swap.scratchFolder())));
    respond.进度(0.95);

    // The entries waiting in the outboxes of the files about to be replaced
    // go to the trail first: the replaced files are only kept aside, and the
    // restored ones come without an outbox, so nothing that waits in an
    // archive ever reaches this trail.
    if (QString drainFailure; !store::audit::drain(store::dataFile(root, u".audit.kx"_s), &drainFailure))
        return failed(swap, u"待记的操作日志不能移入操作日志，恢复会使它们丢失：%1"_s.arg(drainFailure));
    QString why;
    if (!swap.commit(&why))
        return failed(swap, why);
    if (!swap.rollForward(&why)) {
        if (!swap.rollBack())
            return {false, why, {}, true};
        return failed(swap, why);
    }
    swap.discardScratch();
    respond.进度(1);
    return {true, {}, swap.dropUndoFolderIfEmpty() ? QString() : swap.undoFolder(), false};
}

QString 解开并检查备份(const QString &archivePath, const QString &scratchFolder, const 保持响应 &respond,
                       const 口令来源 &ask)
{
    const 可读备份 readable(QFileInfo(scratchFolder).absolutePath(), archivePath, ask, respond.部分(0, 0.1));
    if (!readable.ok())
        return readable.failure();
    if (const QString failure = 数据解包(readable.path(), scratchFolder, {respond.部分(0.1, 0.4), false, {}});
        !failure.isEmpty())
        return failure;
    const QStringList top =
        QDir(scratchFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : top) {
        if (name != u"data"_s)
            return u"备份文件中有数据文件夹以外的文件（%1），它不是本系统的数据备份。"_s.arg(name);
    }
    const QString newSet = QDir(scratchFolder).filePath(u"data"_s);
    if (top.isEmpty() && !QDir().mkdir(newSet))
        return u"不能建立临时文件夹“%1”。"_s.arg(shown(newSet));
    dropHiddenEntries(newSet);
    QStringList rebuilt;
    return rebuildRecordFiles(newSet, respond.部分(0.4, 1), &rebuilt);
}

QString 恢复结果说明(const 恢复结果 &result)
{
    if (result.需要重新启动)
        return u"数据恢复失败，请检查备份目录!\n\n%1\n数据文件只换了一部分。请立即退出并重新启动本系统，"
               u"启动时将把恢复做完。"_s.arg(result.原因);
    if (!result.成功)
        return u"数据恢复失败，请检查备份目录!\n\n%1\n数据文件没有改动。"_s.arg(result.原因);
    QString text = u"数据恢复成功！"_s;
    if (!result.恢复前数据.isEmpty())
        text += u"\n\n被替换的数据文件已保存在“%1”，下次恢复时才会删除。"_s.arg(shown(result.恢复前数据));
    return text;
}

中断的恢复 完成中断的恢复(const QString &root, QString *why)
{
    RestoreSwap swap(QDir(root).absolutePath());
    if (!swap.isPending())
        return 中断的恢复::没有;
    if (const QString foreign = swap.foreignFolder(); !foreign.isEmpty()) {
        if (why)
            *why = u"数据文件夹旁的“%1”不是本系统建立的文件夹，而是一个链接或文件，可能是别人放在那里的。"
                   u"本系统没有使用、清空或改动它，也没有改动它所指向的任何内容，数据文件夹中的文件都没有改动。\n"
                   u"请查看后把它移走，然后重新启动本系统。"_s.arg(shown(foreign));
        return 中断的恢复::外来的链接;
    }
    if (!swap.isCommitted()) {
        swap.discardScratch();
        return 中断的恢复::已撤销;
    }
    QString reason;
    if (!swap.rollForward(&reason)) {
        if (why)
            *why = reason;
        return 中断的恢复::未能完成;
    }
    swap.discardScratch();
    swap.dropUndoFolderIfEmpty();
    return 中断的恢复::已完成;
}

} // namespace maintenance
