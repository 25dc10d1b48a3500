/*
 * Swaps a finished set of files into the data folder by renames and keeps the replaced ones in the
 * undo folder. The folders lie side by side under one root, and the marker in the scratch folder
 * tells whether the swap has begun. commit() comes before rollForward(), because it empties the
 * undo folder, where a leftover file would read as a move already made. m_installed lists what
 * this object moved in, so that rollBack() can reverse it.
 */
#include "maintenance/core/restore_swap.h"

#include "maintenance/core/directory_path.h"
#include "maintenance/core/folder_sync.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

// SQLite keeps these beside a record file; left behind, an old journal would
// be played back into the new file.
const QStringList companions = {u"-journal"_s, u"-wal"_s, u"-shm"_s};

bool moveFile(const QString &from, const QString &to)
{
    if (!创建目录路径(QFileInfo(to).path()))
        return false;
    // rename() replaces an existing target in one step, but only within one file system.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return false;
    syncFolder(QFileInfo(to).path());
    return true;
}

} // namespace

RestoreSwap::RestoreSwap(const QString &root)
    : m_root(root), m_data(QDir(root).filePath(u"data"_s)), m_scratch(QDir(root).filePath(u"data.restore-new"_s)),
      m_undo(QDir(root).filePath(u"data.restore-undo"_s))
{
}

bool RestoreSwap::isPending() const
{
    // A file or a dangling link in that place counts as pending too.
    return existsAtAll(m_scratch);
}

bool RestoreSwap::isCommitted() const
{
    const QFileInfo marker(markerPath());
    // isFile() follows links, hence the separate test that the marker is not one.
    return isPlainFolder(m_scratch) && marker.isFile() && !marker.isSymLink();
}

QString RestoreSwap::foreignFolder() const
{
    for (const QString &folder : {m_scratch, m_undo, newSetFolder()}) {
        if (existsAtAll(folder) && !isPlainFolder(folder))
            return folder;
    }
    return {};
}

QString RestoreSwap::checkOwnFolders() const
{
    const QString folder = foreignFolder();
    if (folder.isEmpty())
        return {};
    return u"“%1”不是本系统建立的文件夹（它是一个链接或文件），本系统不会使用、清空或改动它。"
           u"请查看后把它移走。"_s.arg(QDir::toNativeSeparators(folder));
}

QStringList RestoreSwap::newFiles() const
{
    QStringList files;
    const QDir base(newSetFolder());
    QDirIterator it(newSetFolder(), QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(base.relativeFilePath(it.next()));
    // The list is complete before rollForward() starts moving files out of the folder it was read
    // from, and sorting gives each run the same order.
    files.sort();
    return files;
}

bool RestoreSwap::commit(QString *why)
{
    if (*why = checkOwnFolders(); !why->isEmpty())
        return false;
    if (existsAtAll(m_undo) && !QDir(m_undo).removeRecursively()) {
        *why = u"不能清除上次恢复时保存的旧数据文件夹“%1”。"_s.arg(QDir::toNativeSeparators(m_undo));
        return false;
    }
    if (!makePrivateFolder(m_undo)) {
        *why = u"不能建立文件夹“%1”。"_s.arg(QDir::toNativeSeparators(m_undo));
        return false;
    }
    // The new undo folder is pushed to disk before the marker exists, since the marker starts the
    // moves that fill it.
    syncFolder(m_root);
    QFile marker(markerPath());
    if (!marker.open(QIODevice::WriteOnly | QIODevice::Truncate) || !syncFile(marker)) {
        // The marker has no content, its presence alone counts; one that could not be synced must
        // go, or the next start would take the set as committed.
        QFile::remove(markerPath());
        *why = u"不能写入文件“%1”。"_s.arg(QDir::toNativeSeparators(markerPath()));
        return false;
    }
    marker.close();
    syncFolder(m_scratch);
    return true;
}

bool RestoreSwap::rollForward(QString *why)
{
    if (*why = checkOwnFolders(); !why->isEmpty())
        return false;
    // Files moved in by an earlier run have left the new set, so a repeated run sees only the
    // rest.
    for (const QString &file : newFiles()) {
        const QString source = newSetFolder() + u'/' + file;
        const QString target = m_data + u'/' + file;
        const QString kept = m_undo + u'/' + file;
        // The empty suffix is the record file itself and comes last: for x.db the order is
        // x.db-journal, x.db-wal, x.db-shm, x.db.
        for (const QString &suffix : companions + QStringList{QString()}) {
            // Already in the undo folder means this step ran before a crash.
            if (existsAtAll(target + suffix) && !existsAtAll(kept + suffix) &&
                !moveFile(target + suffix, kept + suffix)) {
                *why = u"不能移开数据文件“%1”。"_s.arg(QDir::toNativeSeparators(target + suffix));
                return false;
            }
        }
        if (!moveFile(source, target)) {
            *why = u"不能放入数据文件“%1”。"_s.arg(QDir::toNativeSeparators(target));
            return false;
        }
        // Noted only after the move succeeded, so rollBack() does not look for a file that never
        // went in.
        m_installed.append(file);
    }
    syncFolder(m_data);
    return true;
}

bool RestoreSwap::rollBack()
{
    bool ok = true;
    // The files of the new set that went in go back to the scratch folder,
    // then every file the undo folder took since the commit returns.
    for (auto file = m_installed.crbegin(); file != m_installed.crend(); ++file) {
        // A failure is remembered but does not stop the loop, so as many files as possible get
        // back.
        if (!moveFile(m_data + u'/' + *file, newSetFolder() + u'/' + *file))
            ok = false;
    }
    m_installed.clear();
    if (!isPlainFolder(m_undo))
        return false;
    const QDir undo(m_undo);
    QDirIterator it(m_undo, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString kept = it.next();
        if (!moveFile(kept, m_data + u'/' + undo.relativeFilePath(kept)))
            ok = false;
    }
    if (!ok)
        return false;
    // The marker goes only after every move succeeded; from here the scratch folder is an
    // uncommitted set again.
    QFile::remove(markerPath());
    syncFolder(m_scratch);
    return true;
}

void RestoreSwap::discardScratch()
{
    if (!isPlainFolder(m_scratch))
        return;
    // The marker goes first and is synced: a crash halfway through the removal would otherwise
    // leave a partly deleted set that still looks committed.
    QFile::remove(markerPath());
    syncFolder(m_scratch);
    QDir(m_scratch).removeRecursively();
    syncFolder(m_root);
}

bool RestoreSwap::dropUndoFolderIfEmpty()
{
    if (!isPlainFolder(m_undo))
        return !existsAtAll(m_undo);
    QDirIterator it(m_undo, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    // One file at any depth keeps the folder; empty sub-folders do not.
    if (it.hasNext())
        return false;
    QDir(m_undo).removeRecursively();
    return true;
}

} // namespace maintenance
