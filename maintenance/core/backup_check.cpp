/*
 * Tests an archive by unpacking it and comparing the result with the source folder, first the sets
 * of file names, then the record counts of the record files. The source's counts may be taken
 * beforehand, even on another thread, and passed in; the shorter overload takes them itself. Files
 * that are not record files are compared by name only. The first difference ends the check with a
 * text, and an empty text means it passed.
 */
#include "maintenance/core/backup_check.h"

#include "maintenance/core/data_unpack.h"
#include "maintenance/core/file_walk.h"
#include "maintenance/core/record_file_names.h"
#include "store/record_engine.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

QString inArchive(const QString &folderName, const QString &name)
{
    return folderName + u'\\' + name;
}

QStringList relativeFiles(const QString &folder)
{
    文件清单 list;
    列出文件(folder, list);
    QStringList files;
    // Paths are taken relative to the folder itself, so the lists of the source and of the
    // unpacked copy can be compared directly.
    const QDir base(folder);
    for (const QString &path : std::as_const(list.文件路径))
        files.append(base.relativeFilePath(path));
    files.sort();
    return files;
}

} // namespace

QList<记录文件记录数> 数记录(const QString &dataFolder, QString *why)
{
    QList<记录文件记录数> counts;
    const QString folderName = QFileInfo(dataFolder).fileName();
    QStringList names = 记录文件名();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        const QString path = QDir(dataFolder).filePath(name);
        // An absent record file is no error here; one missing only from the copy is caught
        // earlier, by the name comparison in 核对备份.
        if (!QFileInfo(path).isFile())
            continue;
        // As the engine opens it, and counted through a mapping of the file:
        // the records' pages are walked, not copied.
        store::FieldList fields;
        QString error;
        qint64 records = 0;
        if (!store::RecordEngine::inspect(path, &fields, &error, &records)) {
            *why = u"数据文件“%1”不能打开：%2"_s.arg(inArchive(folderName, name), error);
            // A folder without record files gives an empty list too, so a caller must look at why
            // to tell failure from nothing found.
            return {};
        }
        counts.append({inArchive(folderName, name), int(records)});
    }
    return counts;
}

源记录数 数源记录(const QString &sourceData)
{
    源记录数 source;
    source.记录数 = 数记录(sourceData, &source.原因);
    return source;
}

QString 核对备份(const QString &archivePath, const QString &sourceData, const QString &scratchFolder,
                 const 保持响应 &respond)
{
    return 核对备份(archivePath, sourceData, scratchFolder, 数源记录(sourceData), respond);
}

QString 核对备份(const QString &archivePath, const QString &sourceData, const QString &scratchFolder,
                 const 源记录数 &source, const 保持响应 &respond)
{
    // Unpacking takes the first 80% of the progress; the comparisons report nothing until the
    // closing 1.
    if (const QString failure = 数据解包(archivePath, scratchFolder, {respond.部分(0, 0.8), false, {}});
        !failure.isEmpty())
        return u"备份文件读回时不能解开：%1"_s.arg(failure);
    // Archived paths begin with the source folder's own name, so a source ending in data is looked
    // for in scratchFolder/data.
    const QString folderName = QFileInfo(sourceData).fileName();
    const QString unpacked = QDir(scratchFolder).filePath(folderName);
    const QStringList packed = relativeFiles(sourceData);
    // A copy without that folder counts as empty, so the clerk is told the first missing file.
    const QStringList readBack = QFileInfo(unpacked).isDir() ? relativeFiles(unpacked) : QStringList();
    for (const QString &file : packed) {
        if (!readBack.contains(file))
            return u"备份文件读回时缺少“%1”。"_s.arg(inArchive(folderName, QDir::toNativeSeparators(file)));
    }
    // Every packed file was found above and neither list repeats a name, so a different size means
    // extra files: 9 packed and 10 read back is one too many.
    if (readBack.size() != packed.size())
        return u"备份文件读回时多出了数据文件夹中没有的文件。"_s;
    // A source file that would not open fails the check even when the archive matches, but only
    // after the archive's own differences have been reported.
    if (!source.原因.isEmpty())
        return source.原因;
    const QList<记录文件记录数> &before = source.记录数;
    QString why;
    const QList<记录文件记录数> after = 数记录(unpacked, &why);
    if (!why.isEmpty())
        return u"备份中的%1"_s.arg(why);
    // Inside the loop source is one file's count and hides the parameter of that name.
    for (const 记录文件记录数 &source : before) {
        const auto found = std::find_if(after.cbegin(), after.cend(),
                                        [&source](const 记录文件记录数 &back) { return back.文件 == source.文件; });
        if (found == after.cend() || found->记录数 != source.记录数)
            return u"备份中的“%1”读回时有%2条记录，数据文件夹中有%3条。"_s.arg(source.文件)
                .arg(found == after.cend() ? 0 : found->记录数)
                .arg(source.记录数);
    }
    respond.进度(1);
    return {};
}

} // namespace maintenance
