/*
 * Packs a folder tree into one archive: a fixed header, the file count as text, a compressed frame
 * for each path, then the compressed content of each file in the same order. Every path is encoded
 * and compressed before the target is opened, so a name that cannot be stored fails the pack
 * before an archive file is begun. One compressor and one QSaveFile serve the whole run. The
 * content helper returns a failure text and leaves cancelling the file to its caller.
 */
#include "maintenance/core/data_pack.h"

#include "maintenance/core/archive_layout.h"
#include "maintenance/core/archive_path.h"
#include "maintenance/core/directory_path.h"
#include "maintenance/core/failure_texts.h"
#include "maintenance/core/file_walk.h"
#include "maintenance/core/zstd_compressor.h"
#include "store/saved_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

// The template argument fixes how many bytes the field takes in the archive, so callers spell it
// out instead of letting it be deduced.
template <typename Int> QByteArray littleEndian(Int value)
{
    QByteArray bytes(qsizetype(sizeof(Int)), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

bool writeAll(QIODevice &sink, const QByteArray &bytes)
{
    return sink.write(bytes) == bytes.size();
}

// For /srv/data this gives /srv/, so /srv/data/sj.kx is passed on as data/sj.kx. Without a slash
// lastIndexOf yields -1 and the prefix is empty.
QString strippedPrefix(const QString &sourceFolder)
{
    if (sourceFolder.endsWith(u'/'))
        return sourceFolder;
    return sourceFolder.left(sourceFolder.lastIndexOf(u'/') + 1);
}

// Names a full disk as such: the clerk can free room and try again.
QString sinkFailure(QSaveFile &sink, const QString &archivePath)
{
    return 写出文件失败(archivePath) + store::writeFailure(sink) + u'。';
}

// Writes one content item: its length, which is known only once the frame is
// written, goes in front of it afterwards.
QString writeContent(archive::Compressor &compressor, const QString &path, QSaveFile &sink, const QString &archivePath,
                     const 保持响应 &respond)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return 读取文件失败(path);
    const qint64 lengthAt = sink.pos();
    if (!writeAll(sink, littleEndian<quint64>(0)))
        return sinkFailure(sink, archivePath);
    qint64 written = 0;
    switch (compressor.compress(source, source.size(), sink, &written, respond)) {
    case archive::Compressor::Result::ReadFailed:
        return 读取文件失败(path);
    case archive::Compressor::Result::WriteFailed:
        return sinkFailure(sink, archivePath);
    case archive::Compressor::Result::Ok:
        break;
    }
    const qint64 end = sink.pos();
    // With lengthAt 100 and a 50-byte frame, the length fills bytes 100 to 107 and the frame ends
    // at 158. Without the seek back to end, the next item would overwrite this frame.
    if (!sink.seek(lengthAt) || !writeAll(sink, littleEndian<quint64>(quint64(written))) || !sink.seek(end))
        return sinkFailure(sink, archivePath);
    return {};
}

} // namespace

QString 数据打包(const QString &sourceFolder, const QString &archivePath, const 保持响应 &respond)
{
    const QString prefix = strippedPrefix(sourceFolder);
    文件清单 list;
    列出文件(sourceFolder, list, respond);
    // One unreadable folder stops the pack, as the archive would otherwise lack its files without
    // a word.
    if (!list.不能读取的文件夹.isEmpty())
        return 读取文件失败(list.不能读取的文件夹);

    archive::Compressor compressor;
    if (!compressor.isValid())
        return 写出文件失败(archivePath);
    QList<QByteArray> pathItems;
    pathItems.reserve(list.文件路径.size());
    for (const QString &path : std::as_const(list.文件路径)) {
        QByteArray bytes;
        if (!archive::encodePath(path.mid(prefix.size()), &bytes))
            return u"文件名“%1”含有GBK不能表示的字符，不能备份。请给该文件改名后再备份。"_s.arg(path);
        const QByteArray frame = compressor.compress(bytes);
        if (frame.isEmpty())
            return 写出文件失败(archivePath);
        pathItems.append(frame);
    }

    // For /a.bak the slash is at 0 and left(0) would be empty, hence the explicit root. A bare
    // name gives -1, and no folder is made.
    const qsizetype slash = archivePath.lastIndexOf(u'/');
    const QString folder = slash == 0 ? u"/"_s : archivePath.left(slash);
    if (slash >= 0 && !QFileInfo(folder).isDir() && !创建目录路径(folder))
        return 创建文件夹失败(folder);

    QSaveFile file(archivePath);
    // An archive holds every record of the register: the owner's alone.
    if (!file.open(QIODevice::WriteOnly) || !makePrivate(file))
        return 创建文件失败(archivePath);
    // Twelve files are stored as the length 2 followed by the characters 12.
    const QByteArray count = QByteArray::number(list.文件路径.size());
    bool ok = writeAll(file, archive::magic) && writeAll(file, littleEndian<quint16>(archive::formatVersion)) &&
              writeAll(file, littleEndian<quint16>(0)) &&
              writeAll(file, littleEndian<quint32>(quint32(count.size()))) && writeAll(file, count);
    for (const QByteArray &item : std::as_const(pathItems))
        ok = ok && writeAll(file, littleEndian<quint32>(quint32(item.size()))) && writeAll(file, item);
    if (!ok) {
        // The text is taken first because cancelWriting sets an error of its own on the file.
        const QString failure = sinkFailure(file, archivePath);
        file.cancelWriting();
        return failure;
    }
    // The window's bar follows the bytes packed.
    qint64 total = 0;
    for (const QString &path : std::as_const(list.文件路径))
        total += std::max<qint64>(QFileInfo(path).size(), 0);
    qint64 done = 0;
    // Contents carry no name, so this loop must keep the order in which the paths were written.
    for (const QString &path : std::as_const(list.文件路径)) {
        const qint64 size = std::max<qint64>(QFileInfo(path).size(), 0);
        // Files of 30 and 70 bytes report over 0 to 0.3 and 0.3 to 1. If all are empty, the test
        // avoids dividing by zero.
        const 保持响应 part =
            total > 0 ? respond.部分(double(done) / double(total), double(done + size) / double(total)) : respond;
        done += size;
        const QString failure = writeContent(compressor, path, file, archivePath, part);
        if (!failure.isEmpty()) {
            file.cancelWriting();
            return failure;
        }
    }
    // A write the buffer held back can fail on the way to the disk (a full
    // one) after every call above said yes.
    if (QString reason; !store::commitSaved(file, &reason))
        return 写出文件失败(archivePath) + reason + u'。';
    return {};
}

} // namespace maintenance
