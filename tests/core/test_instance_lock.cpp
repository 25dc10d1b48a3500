#include "store/instance_lock.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using store::InstanceLock;

namespace {

// Root writes into any folder, so folder permissions mean nothing to it; a test
// about a folder that cannot be written runs its steps as the user "nobody"
// (real and effective ids, so access() sees it too) and returns to root after.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        if (::geteuid() != 0) {
            m_ok = true;
            return;
        }
        m_switched = ::setresgid(65534, 65534, 0) == 0 && ::setresuid(65534, 65534, 0) == 0;
        m_ok = m_switched;
    }
    ~AsOrdinaryUser()
    {
        if (m_switched) {
            [[maybe_unused]] const int user = ::setresuid(0, 0, 0);
            [[maybe_unused]] const int group = ::setresgid(0, 0, 0);
        }
    }
    AsOrdinaryUser(const AsOrdinaryUser &) = delete;
    AsOrdinaryUser &operator=(const AsOrdinaryUser &) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_switched = false;
    bool m_ok = false;
};

qint64 deadProcessId()
{
    QProcess process;
    process.start(u"true"_s, {});
    if (!process.waitForStarted())
        return 0;
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

// What a copy that crashed leaves behind: its pid, its name, this host.
bool writeStaleLock(const QString &root, qint64 pid)
{
    if (!QDir(root).mkpath(u"data"_s))
        return false;
    QFile stale(QDir(root).filePath(u"data/.xiuhe-birthcert.lock"_s));
    if (!stale.open(QIODevice::WriteOnly))
        return false;
    stale.write(QByteArray::number(pid) + "\nxiuhe-birthcert\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    return true;
}

} // namespace

class TestInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void lockCreatesTheDataFolder();
    void secondCopyIsRefused();
    void oldLockOfARunningCopyStillHolds();
    void releasedLockCanBeTakenAgain();
    void lockOfADeadProcessIsTakenOver();
    void lockInReadOnlyFolder_data();
    void lockInReadOnlyFolder();
    void dataFolderThatCannotBeMade();
};

void TestInstanceLock::lockCreatesTheDataFolder()
{
    QTemporaryDir root;
    InstanceLock lock(root.path());
    QVERIFY(lock.tryLock());
    QVERIFY(lock.message().isEmpty());
    QVERIFY(QFileInfo(root.filePath(u"data"_s)).isDir());
    QVERIFY(QFileInfo::exists(root.filePath(u"data/.xiuhe-birthcert.lock"_s)));
    QVERIFY(lock.tryLock()); // asking again while holding it is no failure
}

void TestInstanceLock::secondCopyIsRefused()
{
    QTemporaryDir root;
    InstanceLock first(root.path());
    QVERIFY(first.tryLock());
    // QLockFile records the process id and finds it alive, so a second lock
    // object in this process stands in for a second copy of the program.
    InstanceLock second(root.path());
    QVERIFY(!second.tryLock());
    QVERIFY2(second.message().startsWith(u"另一个岫禾出生医学证明管理系统正在使用此数据目录（"_s),
             qPrintable(second.message()));
    QVERIFY(second.message().endsWith(u"），不能同时打开两个。"_s));
    QVERIFY(second.message().contains(QDir::toNativeSeparators(root.filePath(u"data"_s))));
}

void TestInstanceLock::oldLockOfARunningCopyStillHolds()
{
    QTemporaryDir root;
    InstanceLock first(root.path());
    QVERIFY(first.tryLock());
    // The first copy has been running for an hour: the lock's age must not make it stale.
    QFile lockFile(root.filePath(u"data/.xiuhe-birthcert.lock"_s));
    QVERIFY(lockFile.open(QIODevice::ReadWrite));
    const QDateTime anHourAgo = QFileInfo(lockFile).lastModified().addSecs(-3600);
    QVERIFY(lockFile.setFileTime(anHourAgo, QFileDevice::FileModificationTime));
    lockFile.close();

    InstanceLock second(root.path());
    QVERIFY(!second.tryLock());
    QVERIFY(second.message().startsWith(u"另一个"_s));
}

void TestInstanceLock::releasedLockCanBeTakenAgain()
{
    QTemporaryDir root;
    {
        InstanceLock first(root.path());
        QVERIFY(first.tryLock());
    }
    InstanceLock second(root.path());
    QVERIFY2(second.tryLock(), qPrintable(second.message()));
}

void TestInstanceLock::lockOfADeadProcessIsTakenOver()
{
    QTemporaryDir root;
    const qint64 deadPid = deadProcessId();
    QVERIFY(deadPid > 0);
    QVERIFY(writeStaleLock(root.path(), deadPid));

    InstanceLock lock(root.path());
    QVERIFY2(lock.tryLock(), qPrintable(lock.message()));
}

void TestInstanceLock::lockInReadOnlyFolder_data()
{
    QTest::addColumn<bool>("holderRuns");
    QTest::newRow("left by a crash") << false;
    QTest::newRow("held by a running copy") << true;
}

void TestInstanceLock::lockInReadOnlyFolder()
{
    QFETCH(bool, holderRuns);
    QTemporaryDir root;
    InstanceLock running(root.path());
    if (holderRuns) {
        QVERIFY(running.tryLock());
    } else {
        const qint64 deadPid = deadProcessId();
        QVERIFY(deadPid > 0);
        QVERIFY(writeStaleLock(root.path(), deadPid));
    }
    const QString dir = root.filePath(u"data"_s);
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QVERIFY(QFile::setPermissions(root.path(), everyone | QFileDevice::WriteOwner));
    QVERIFY(QFile::setPermissions(dir, everyone));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(dir, everyone | QFileDevice::WriteOwner); });

    QString message;
    bool locked = true;
    {
        AsOrdinaryUser user;
        if (!user.ok())
            QSKIP("Cannot run as an ordinary user here.");
        if (::access(QFile::encodeName(dir).constData(), W_OK) == 0)
            QSKIP("This user can write to a read-only folder.");
        InstanceLock lock(root.path());
        locked = lock.tryLock();
        message = lock.message();
    }
    QVERIFY(!locked);
    QVERIFY(message.contains(QDir::toNativeSeparators(dir)));
    QVERIFY(QFileInfo::exists(root.filePath(u"data/.xiuhe-birthcert.lock"_s)));
    if (holderRuns) {
        QVERIFY2(message.startsWith(u"另一个"_s), qPrintable(message));
        return;
    }
    // Not a second copy: the folder cannot be written, so the old lock stays; say so and what to do.
    QVERIFY2(!message.contains(u"另一个"_s), qPrintable(message));
    QVERIFY2(message.contains(u"不能写入"_s) && message.contains(u"锁文件"_s), qPrintable(message));
    QVERIFY(message.contains(u"请让当前用户可以写入该文件夹"_s));
}

void TestInstanceLock::dataFolderThatCannotBeMade()
{
    QTemporaryDir root;
    QFile blocker(root.filePath(u"data"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    InstanceLock lock(root.path());
    QVERIFY(!lock.tryLock());
    QVERIFY2(lock.message().contains(u"数据文件夹"_s), qPrintable(lock.message()));
    QVERIFY(QFileInfo(root.filePath(u"data"_s)).isFile());
}

QTEST_GUILESS_MAIN(TestInstanceLock)
#include "test_instance_lock.moc"
