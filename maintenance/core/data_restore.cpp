#include "maintenance/core/data_restore.h"

#include "maintenance/core/data_unpack.h"
#include "maintenance/core/restore_swap.h"
#include "store/record_engine.h"
#include "store/schema.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool sameFields(const store::FieldList &found, const store::FieldList &expected)
{
    if (found.size() != expected.size())
        return false;
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found.at(i).name != expected.at(i).name || found.at(i).type != expected.at(i).type)
            return false;
    }
    return true;
}

// The files the program opens must open, with the fields it expects; a
// restore that passed them in would leave a register nobody can use.
QString checkRecordFiles(const QString &newSet)
{
    const QStringList names = store::schema::standingFileNames() + QStringList{u"cx.kx"_s, u"cx1.kx"_s};
    for (const QString &name : names) {
        const QString path = newSet + u'/' + name;
        if (!QFileInfo::exists(path))
            continue;
        // The archive's checksums vouch for the bytes; what is left to check
        // is that the file is a record file with the fields it should have.
        store::FieldList fields;
        QString error;
        if (!store::RecordEngine::inspect(path, &fields, &error))
            return u"备份中的数据文件“data\\%1”不能打开：%2"_s.arg(name, error);
        if (!sameFields(fields, store::schema::fieldsFor(name)))
            return u"备份中的数据文件“data\\%1”的字段与本系统的不同，它不是本系统的数据文件。"_s.arg(name);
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
        for (QString folder = QFileInfo(file).path(); folder != u"."_s; folder = QFileInfo(folder).path()) {
            const QFileInfo place(data + u'/' + folder);
            if (place.exists() && !place.isDir())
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

恢复结果 failed(RestoreSwap &swap, const QString &why)
{
    swap.discardScratch();
    return {false, why, {}, false};
}

} // namespace

恢复结果 恢复数据文件(const QString &root, const QString &archivePath, const 保持响应 &respond)
{
    RestoreSwap swap(root);
    if (swap.isPending()) {
        QString why;
        if (完成中断的恢复(root, &why) == 中断的恢复::未能完成)
            return {false, why, {}, true};
    }
    if (!QDir().mkpath(swap.scratchFolder()))
        return {false, u"不能建立临时文件夹“%1”。"_s.arg(shown(swap.scratchFolder())), {}, false};

    if (const QString failure = 数据解包(archivePath, swap.scratchFolder(), {respond, true}); !failure.isEmpty())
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
    if (const QString why = checkRecordFiles(swap.newSetFolder()); !why.isEmpty())
        return failed(swap, why);
    if (const QString why = checkPlaces(swap); !why.isEmpty())
        return failed(swap, why);

    QString why;
    if (!swap.commit(&why))
        return failed(swap, why);
    if (!swap.rollForward(&why)) {
        if (!swap.rollBack())
            return {false, why, {}, true};
        return failed(swap, why);
    }
    swap.discardScratch();
    return {true, {}, swap.dropUndoFolderIfEmpty() ? QString() : swap.undoFolder(), false};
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
    RestoreSwap swap(root);
    if (!swap.isPending())
        return 中断的恢复::没有;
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
