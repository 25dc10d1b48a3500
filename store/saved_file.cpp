#include "store/saved_file.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// Below this the volume counts as full: a failed write had no room for its block.
constexpr qint64 minimumFree = 1 << 20;

} // namespace

QString writeFailure(QFileDevice &file)
{
    // Qt files a full disk (ENOSPC, EDQUOT) under ResourceError, but only
    // when it is met while flushing its buffer; a larger write that fails
    // directly leaves a WriteError without its cause. The disk itself tells.
    if (file.error() != QFileDevice::ResourceError)
        file.flush();
    const QStorageInfo volume(QFileInfo(file.fileName()).absolutePath());
    const bool full = volume.isValid() && volume.bytesAvailable() < minimumFree;
    if (file.error() == QFileDevice::ResourceError || full)
        return u"磁盘空间不足，文件没有写完"_s;
    // Qt keeps no cause for a failed write ("Unknown error", in English).
    return u"写入磁盘失败，文件没有写完"_s;
}

bool commitSaved(QSaveFile &file, QString *reason)
{
    const bool flushed = file.flush();
    if (!flushed || file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = writeFailure(file);
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (reason)
            *reason = writeFailure(file);
        return false;
    }
    return true;
}

} // namespace store
