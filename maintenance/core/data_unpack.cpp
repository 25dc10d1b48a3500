/*
 * Unpacks an archive in stages, so that a failure can be undone: the index is read and its sizes
 * are held against the bounds, each chosen entry is decoded into a hidden file beside its final
 * place, and then renames swap the new files in. One object carries a single unpack, and its list
 * of staged files links the stages: staging fills it, installing marks what has moved, and rolling
 * back reads it to undo exactly that. The destructor rolls back unless the run reached its end, so
 * an early return needs no cleanup of its own.
 */
#include "maintenance/core/data_unpack.h"

#include "maintenance/core/archive_layout.h"
#include "maintenance/core/archive_reader.h"
#include "maintenance/core/directory_path.h"
#include "maintenance/core/failure_texts.h"
#include "maintenance/core/folder_sync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

// rename replaces an existing target in one step, which QFile::rename refuses to do. Both names
// must lie on the same file system.
bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A new hidden file beside the target, the owner's alone; empty when none
// could be made.
QString freshName(const QString &folder, const QString &stem, QFile *file = nullptr)
{
    // NewOnly makes the open fail when the name is taken, so a clash costs one attempt and draws
    // another name. A folder that can't be written to uses up the hundred attempts and gives an
    // empty name.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name =
            folder + u"/."_s + stem + u'-' + QString::number(QRandomGenerator::global()->generate64(), 36);
        QFile candidate(name);
        if (candidate.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (!makePrivate(candidate)) {
                candidate.close();
                QFile::remove(name);
                return {};
            }
            // Without a file to hand over, the empty file stays behind to hold the name until the
            // caller renames something over it.
            if (!file)
                return name;
            candidate.close();
            file->setFileName(name);
            if (file->open(QIODevice::WriteOnly))
                return name;
            QFile::remove(name);
            return {};
        }
    }
    return {};
}

// The added slash keeps "/srv/database" from counting as inside "/srv/data".
bool isWithin(const QString &folder, const QString &root)
{
    return folder == root || folder.startsWith(root.endsWith(u'/') ? root : root + u'/');
}

// One entry on its way into place. Until installed is set the new content lies at stagedPath,
// afterwards at finalPath; asidePath stays empty when nothing was replaced.
struct Staged
{
    QString finalPath;
    QString stagedPath;
    QString asidePath; // the file it replaced, until the unpack is through
    bool installed = false;
};

class Unpacking
{
public:
    Unpacking(const QString &archivePath, const QString &targetFolder, const 解包选项 &options)
        : m_archivePath(archivePath), m_target(targetFolder.endsWith(u'/') ? targetFolder : targetFolder + u'/'),
          m_options(options)
    {
    }

    ~Unpacking()
    {
        if (!m_done)
            rollBack();
    }

    QString run();

private:
    QString stage(archive::ArchiveReader &reader, const archive::Entry &entry, const 保持响应 &respond);
    QString prepareFolder(const QString &folder);
    QString install();
    void rollBack();

    const QString m_archivePath;
    const QString m_target;
    // Held by reference: the caller's options must outlive this object.
    const 解包选项 &m_options;
    // Filled in by prepareFolder once the target exists, since a missing path has no canonical
    // form.
    QString m_canonicalTarget;
    QStringList m_createdFolders; // parents before children
    QSet<QString> m_touchedFolders;
    std::vector<Staged> m_staged;
    bool m_done = false;
};

QString Unpacking::run()
{
    QFile file(m_archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return 读取文件失败(m_archivePath);
    archive::ArchiveReader reader(file);
    if (!reader.readIndex()) {
        if (reader.declaredCount() > archive::maxEntries)
            return 文件太多(m_archivePath, reader.declaredCount(), archive::maxEntries);
        return 读取文件失败(m_archivePath);
    }
    reader.setWriteback(m_options.写入磁盘);

    // The sizes come from the frames' headers, and extraction holds every
    // frame to its size, so the bounds hold before a byte is decoded.
    QList<archive::Entry> chosen;
    qint64 expanded = 0;
    for (const archive::Entry &entry : reader.entries()) {
        if (!m_options.只取.isEmpty() && !m_options.只取.contains(entry.relativePath))
            continue;
        chosen.append(entry);
        // The sum stops at the largest qint64 instead of overflowing. With 10 left below that
        // limit, an entry of 20 sets the sum to the limit, and the bound below refuses it.
        expanded = entry.contentSize > std::numeric_limits<qint64>::max() - expanded
                       ? std::numeric_limits<qint64>::max()
                       : expanded + entry.contentSize;
    }
    if (expanded > archive::maxExpandedBytes)
        return 解开后太大(m_archivePath, expanded, archive::maxExpandedBytes);
    // The target may not exist yet, so free space is asked of its nearest existing ancestor. The
    // root is its own parent, which ends the climb.
    QString existing = QDir::cleanPath(m_target);
    while (!QFileInfo(existing).isDir() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo storage(existing);
    if (storage.isValid() && storage.isReady() && storage.bytesAvailable() >= 0 && expanded > storage.bytesAvailable())
        return 磁盘空间不足(m_archivePath, expanded, existing, storage.bytesAvailable());

    // The bar follows the bytes decoded, and each file costs a little more.
    constexpr qint64 perFile = 64 * 1024;
    // A 1 MiB file and an empty one weigh 1114112 and 65536, so the first takes about 94% of the
    // bar. With no entry chosen the total is 0, but the loop that divides by it doesn't run.
    const double total = double(expanded + perFile * chosen.size());
    qint64 done = 0;
    m_staged.reserve(size_t(chosen.size()));
    for (const archive::Entry &entry : std::as_const(chosen)) {
        const qint64 share = entry.contentSize + perFile;
        const 保持响应 part = m_options.respond.部分(double(done) / total, double(done + share) / total);
        done += share;
        part();
        if (const QString failure = stage(reader, entry, part); !failure.isEmpty())
            return failure;
    }
    if (const QString failure = install(); !failure.isEmpty())
        return failure;
    // The replaced files may go only now that every rename has succeeded; until then they are what
    // rollBack restores.
    for (const Staged &staged : m_staged) {
        if (!staged.asidePath.isEmpty())
            QFile::remove(staged.asidePath);
    }
    // A rename lasts through a power cut only once its folder is synced. A new folder's own name
    // is kept in its parent, so the parents are synced too.
    if (m_options.写入磁盘) {
        for (const QString &folder : std::as_const(m_touchedFolders))
            syncFolder(folder);
        for (const QString &folder : std::as_const(m_createdFolders))
            syncFolder(QFileInfo(folder).absolutePath());
    }
    m_done = true;
    return {};
}

QString Unpacking::prepareFolder(const QString &folder)
{
    if (!QFileInfo(folder).isDir()) {
        QStringList missing;
        // Notes which ancestors are missing before they are made, so rollBack removes only folders
        // that weren't there. With "/t" present, "/t/data/a" gives "/t/data", then "/t/data/a".
        for (QString path = QDir::cleanPath(folder); !existsAtAll(path);) {
            missing.prepend(path);
            const QString parent = QFileInfo(path).path();
            if (parent == path)
                break;
            path = parent;
        }
        if (!创建目录路径(folder)) {
            m_createdFolders.append(missing); // some may have been made
            return 创建文件夹失败(m_target);
        }
        m_createdFolders.append(missing);
    }
    if (m_canonicalTarget.isEmpty())
        m_canonicalTarget = QFileInfo(m_target).canonicalFilePath();
    // A link below the target must not carry a file elsewhere.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // Both sides are resolved, so a target that is itself reached through a link still passes.
    if (m_canonicalTarget.isEmpty() || canonical.isEmpty() || !isWithin(canonical, m_canonicalTarget))
        return 读取文件失败(m_archivePath);
    m_touchedFolders.insert(folder);
    return {};
}

QString Unpacking::stage(archive::ArchiveReader &reader, const archive::Entry &entry, const 保持响应 &respond)
{
    const QString finalPath = m_target + entry.relativePath;
    const qsizetype slash = entry.relativePath.lastIndexOf(u'/');
    const QString folder = slash < 0 ? m_target.chopped(1) : m_target + entry.relativePath.left(slash);
    if (const QString failure = prepareFolder(folder); !failure.isEmpty())
        return failure;
    // A file can't be renamed over a real folder. A link to a folder passes, because install moves
    // the link itself aside.
    if (QFileInfo(finalPath).isDir() && !QFileInfo(finalPath).isSymLink())
        return 写出文件失败(finalPath);

    QFile file;
    // Staging in the destination folder keeps the later rename on one file system.
    const QString stagedPath = freshName(folder, u"unpack"_s, &file);
    if (stagedPath.isEmpty())
        return 写出文件失败(finalPath);
    // Listed before decoding starts, so that a half-written file is removed by rollBack as well.
    m_staged.push_back({finalPath, stagedPath, {}, false});
    switch (reader.extract(entry, file, respond)) {
    case archive::Decompressor::Result::Damaged:
        return 读取文件失败(m_archivePath);
    case archive::Decompressor::Result::WriteFailed:
        return 写出文件失败(finalPath);
    case archive::Decompressor::Result::Ok:
        break;
    }
    // flush only empties Qt's buffer into the system; syncFile is what pushes the data to the
    // disk.
    if (!file.flush() || (m_options.写入磁盘 && !syncFile(file)))
        return 写出文件失败(finalPath);
    file.close();
    // Closing can still bring up a write error, so it is checked before the file counts as staged.
    if (file.error() != QFileDevice::NoError)
        return 写出文件失败(finalPath);
    return {};
}

// Every file is decoded by now; the old ones step aside one by one, so a
// failing rename can still put everything back.
QString Unpacking::install()
{
    for (Staged &staged : m_staged) {
        if (existsAtAll(staged.finalPath)) {
            const QString aside = freshName(QFileInfo(staged.finalPath).path(), u"unpack-old"_s);
            if (aside.isEmpty())
                return 写出文件失败(staged.finalPath);
            if (!renameOver(staged.finalPath, aside)) {
                QFile::remove(aside);
                return 写出文件失败(staged.finalPath);
            }
            // Recorded before the second rename: if that one fails, rollBack needs the name to put
            // the old file back.
            staged.asidePath = aside;
        }
        if (!renameOver(staged.stagedPath, staged.finalPath))
            return 写出文件失败(staged.finalPath);
        staged.installed = true;
    }
    return {};
}

void Unpacking::rollBack()
{
    // Newest first matters if two entries share a path: the second one's aside file is then the
    // first one's content, and only undoing the second before the first brings the original back.
    for (auto staged = m_staged.rbegin(); staged != m_staged.rend(); ++staged) {
        if (staged->installed)
            QFile::remove(staged->finalPath);
        else
            QFile::remove(staged->stagedPath);
        if (!staged->asidePath.isEmpty())
            renameOver(staged->asidePath, staged->finalPath);
    }
    // Children go before their parents. rmdir removes only empty folders, so one that has gained
    // other files stays, and one that was never made is passed over.
    for (auto folder = m_createdFolders.crbegin(); folder != m_createdFolders.crend(); ++folder)
        QDir().rmdir(*folder);
}

} // namespace

QString 数据解包(const QString &archivePath, const QString &targetFolder, const 解包选项 &options)
{
    Unpacking unpacking(archivePath, targetFolder, options);
    return unpacking.run();
}

} // namespace maintenance
