#include "store/instance_lock.h"

#include "store/data_files.h"

#include <QDir>
#include <QLockFile>

using namespace Qt::StringLiterals;

namespace store {

InstanceLock::InstanceLock(const QString &root) : m_root(root)
{
}

InstanceLock::~InstanceLock() = default;

bool InstanceLock::tryLock()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_message.clear();
    const QString dir = dataDir(m_root);
    const QString shownDir = QDir::toNativeSeparators(QDir(dir).absolutePath());
    if (!QDir().mkpath(dir)) {
        m_message = u"不能建立数据文件夹“%1”。请检查该文件夹所在位置是否可以写入、磁盘是否已满。"_s.arg(shownDir);
        return false;
    }
    m_lock = std::make_unique<QLockFile>(QDir(dir).filePath(u".xiuhe-birthcert.lock"_s));
    // The program holds the lock for hours, so age says nothing: only a lock
    // whose process has died on this machine counts as stale, and QLockFile
    // checks that whatever the stale time.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;

    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        m_message = u"另一个岫禾出生医学证明管理系统正在使用此数据目录（%1），不能同时打开两个。"_s.arg(shownDir);
        break;
    case QLockFile::PermissionError:
        m_message = u"不能在数据文件夹“%1”中建立锁文件：没有写入权限。请检查该文件夹的权限。"_s.arg(shownDir);
        break;
    default:
        m_message = u"不能在数据文件夹“%1”中建立锁文件。请检查该文件夹是否可以写入、磁盘是否已满。"_s.arg(shownDir);
        break;
    }
    m_lock.reset();
    return false;
}

} // namespace store
