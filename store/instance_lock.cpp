#include "store/instance_lock.h"

#include "store/data_files.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#endif

using namespace Qt::StringLiterals;

namespace store {

namespace {

// Whether the process that wrote the lock may still be running. QLockFile
// knows but does not say; only a lock of this machine can be checked at all.
bool holderMayBeRunning(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!lock.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false; // nothing readable: no copy can be named as its owner
    if (host != QSysInfo::machineHostName())
        return true;
#ifdef Q_OS_UNIX
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
#else
    return false;
#endif
}

} // namespace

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
        // A lock left by a crash is cleared by deleting it, which a folder
        // that cannot be written refuses: that is no second copy.
        if (!QFileInfo(dir).isWritable() && !holderMayBeRunning(*m_lock))
            m_message = u"数据文件夹“%1”不能写入，上次运行没有正常结束时留下的锁文件因此无法清除，程序不能启动。"
                        u"请让当前用户可以写入该文件夹（检查文件夹的权限，或它是否在只读的磁盘上），然后重新启动本系统。"_s
                                .arg(shownDir);
        else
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
