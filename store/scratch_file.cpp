#include "store/scratch_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstdio>

#ifdef Q_OS_WIN
#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace store {

namespace {

bool replaceFile(const QString &from, const QString &to)
{
#ifdef Q_OS_WIN
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdWString()), std::filesystem::path(to.toStdWString()),
                            error);
    return !error;
#else
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

// A rename is only durable once the folder entry itself reaches the disk.
void syncFolder(const QString &folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

ScratchFile::ScratchFile(const QString &targetPath) : m_target(targetPath)
{
    const QFileInfo target(targetPath);
    // removeLeftovers() knows this name; change both together.
    QTemporaryFile file(target.absoluteDir().filePath(u"."_s + target.fileName() + u".XXXXXX.tmp"_s));
    file.setAutoRemove(false);
    if (file.open()) {
        // A record file holds personal data: the owner's alone, whatever the
        // umask, and SQLite gives its journal the same mode.
        if (file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            m_path = file.fileName();
        else
            file.remove();
        file.close();
    }
}

ScratchFile::~ScratchFile()
{
    if (!m_path.isEmpty()) {
        QFile::remove(m_path);
        QFile::remove(m_path + u"-journal"_s);
    }
}

bool ScratchFile::moveIntoPlace(bool replace, QString *error)
{
    if (m_path.isEmpty())
        return false;
    bool moved = false;
    if (replace) {
        // A journal left by a crash belongs to the old file; SQLite would
        // otherwise roll it back into the new one.
        QFile::remove(m_target + u"-journal"_s);
        moved = replaceFile(m_path, m_target);
    } else {
        moved = QFile::rename(m_path, m_target);
    }
    if (!moved) {
        if (error)
            *error = QFileInfo::exists(m_target) && !replace
                         ? u"文件“%1”已经存在。"_s.arg(QDir::toNativeSeparators(m_target))
                         : u"无法写入文件“%1”。"_s.arg(QDir::toNativeSeparators(m_target));
        return false;
    }
    m_path.clear();
    syncFolder(QFileInfo(m_target).absolutePath());
    return true;
}

void ScratchFile::removeLeftovers(const QString &folder)
{
    // QTemporaryFile fills the six places with letters (digits allowed in case that changes).
    static const QRegularExpression leftover(uR"(^\.[^/\\]+\.kx\.[A-Za-z0-9]{6}\.tmp(-journal)?$)"_s);
    QDirIterator entries(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry = entries.nextFileInfo();
        if (entry.isFile() && !entry.isSymLink() && leftover.match(entry.fileName()).hasMatch())
            QFile::remove(entry.filePath());
    }
}

} // namespace store
