#include "store/instance_lock.h"

#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using store::InstanceLock;

class TestInstanceLock : public QObject
{
    Q_OBJECT

private slots:
    void lockCreatesTheDataFolder();
    void secondCopyIsRefused();
    void oldLockOfARunningCopyStillHolds();
    void releasedLockCanBeTakenAgain();
    void lockOfADeadProcessIsTakenOver();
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
    QProcess process;
    process.start(u"true"_s, {});
    QVERIFY(process.waitForStarted());
    const qint64 deadPid = process.processId();
    QVERIFY(process.waitForFinished());

    // What a copy that crashed leaves behind: its pid, its name, this host.
    QVERIFY(QDir(root.path()).mkpath(u"data"_s));
    QFile stale(root.filePath(u"data/.xiuhe-birthcert.lock"_s));
    QVERIFY(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::number(deadPid) + "\nxiuhe-birthcert\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    InstanceLock lock(root.path());
    QVERIFY2(lock.tryLock(), qPrintable(lock.message()));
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
