/*
 * Thin wrappers over the Linux calls that push file data and folder entries to the disk.
 */
#include "maintenance/core/folder_sync.h"

#include <QFile>
#include <QFileDevice>

#include <fcntl.h>
#include <unistd.h>

namespace maintenance {

bool syncFile(QFileDevice &file)
{
    // fsync() knows nothing of Qt's own write buffer, so that is emptied first.
    return file.flush() && ::fsync(file.handle()) == 0;
}

void startWriteback(QFileDevice &file, qint64 from, qint64 length)
{
    // Only a hint with its result unused; durability still needs syncFile().
    if (file.flush())
        ::sync_file_range(file.handle(), from, length, SYNC_FILE_RANGE_WRITE);
}

bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

} // namespace maintenance
