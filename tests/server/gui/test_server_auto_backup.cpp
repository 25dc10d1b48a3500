// Automatic backups of a register on the server: the setting is the
// server's, shared by every workstation, and of two workstations logging in
// on the same day only the first backs up.
#include "app/main_window.h"
#include "app/startup.h"
#include "maintenance/auto_backup_window.h"
#include "maintenance/auto_backups.h"
#include "maintenance/core/auto_backup_files.h"
#include "maintenance/core/data_unpack.h"
#include "server/server_auto_backup.h"
#include "server/throwaway_database.h"
#include "session/session.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "support/gui/fake_platform.h"
#include "support/gui/shell_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One workstation's run of the whole program over its own folder, on the
// server's register, logged in as an administrator; `inLoop` runs where
// the clerk would work.
void runOnce(testing_support::FakePlatform &fake, const QString &root, const QString &server,
             const std::function<void(app::主窗口 &, session::Session &)> &inLoop = {})
{
    session::Session *context = nullptr;
    app::StartupHooks hooks;
    hooks.login = [&context](session::Session &session, QWidget *) {
        session.当前操作员 = u"超级用户"_s;
        session.当前操作员类型 = store::操作员类型::管理员;
        context = &session;
        return true;
    };
    hooks.runEventLoop = [&](app::主窗口 &window) {
        if (inLoop)
            inLoop(window, *context);
        return 0;
    };
    hooks.errorLine = [](const QString &) {};
    hooks.openers = {};
    QCOMPARE(app::runProgram(fake.get(), root, hooks, server), 0);
}

// Waits for a backup the login started; false when none did.
bool backedUpAtLogin(app::主窗口 &window)
{
    if (!window.自动备份().正在备份())
        return false;
    QSignalSpy done(&window.自动备份(), &maintenance::AutoBackups::finished);
    return done.wait(60'000) && done.first().first().toBool();
}

// The register inside an archive, as a restore would read it.
int recordsIn(const QString &archive)
{
    QTemporaryDir scratch;
    if (!maintenance::数据解包(archive, scratch.path()).isEmpty())
        return -1;
    store::RecordEngine engine;
    return engine.open(scratch.filePath(u"data/sj.kx"_s)) ? engine.file(u"sj"_s).recordCount() : -1;
}

} // namespace

class TestServerAutoBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void oneWorkstationBacksUpPerDay();
    void settingIsTheServers();
    void aFailedBackupLeavesThePeriodToTheNext();
};

void TestServerAutoBackup::oneWorkstationBacksUpPerDay()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    QTemporaryDir dir;
    const QString share = dir.filePath(u"ward-backups"_s);
    QVERIFY(QDir().mkpath(share));
    {
        store::自动备份设置 settings;
        settings.文件夹 = share;
        settings.节奏 = store::自动备份节奏::每天首次登录时;
        QString error;
        QVERIFY2(server::auto_backup::保存设置(*database.connect(), settings, &error), qPrintable(error));
    }
    testing_support::FakePlatform first;
    testing_support::FakePlatform second;
    const QString firstRoot = dir.filePath(u"first"_s);
    const QString secondRoot = dir.filePath(u"second"_s);

    bool backedUp = false;
    runOnce(first, firstRoot, database.uri(),
            [&](app::主窗口 &window, session::Session &) { backedUp = backedUpAtLogin(window); });
    QVERIFY(backedUp);
    const QStringList afterFirst = maintenance::自动备份文件(share);
    QCOMPARE(afterFirst, QStringList{u"自动备份-20261213-140009.cssj"_s});
    QCOMPARE(recordsIn(QDir(share).filePath(afterFirst.first())), 1);

    // The same day on the other workstation: the day is the first's.
    second.clock.advanceSeconds(600);
    runOnce(second, secondRoot, database.uri(),
            [&](app::主窗口 &window, session::Session &) { backedUp = backedUpAtLogin(window); });
    QVERIFY(!backedUp);
    QCOMPARE(maintenance::自动备份文件(share), afterFirst);

    // The next day the second logs in first and backs up; the first then does not.
    second.clock.advanceSeconds(24 * 3600);
    first.clock.advanceSeconds(24 * 3600 + 1200);
    runOnce(second, secondRoot, database.uri(),
            [&](app::主窗口 &window, session::Session &) { backedUp = backedUpAtLogin(window); });
    QVERIFY(backedUp);
    runOnce(first, firstRoot, database.uri(),
            [&](app::主窗口 &window, session::Session &) { backedUp = backedUpAtLogin(window); });
    QVERIFY(!backedUp);
    QCOMPARE(maintenance::自动备份文件(share),
             (QStringList{u"自动备份-20261213-140009.cssj"_s, u"自动备份-20261214-141009.cssj"_s}));
}

// Set through the settings window on one workstation: kept on the server,
// where every workstation reads it, and not in this one's settings file.
void TestServerAutoBackup::settingIsTheServers()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    testing_support::ShellFixture f(
        {}, [](app::WindowOpeners &openers) { openers.自动备份设置窗口 = &maintenance::打开自动备份设置窗口; },
        database.uri());
    QVERIFY(f.loggedIn());
    const QString share = f.root() + u"/share"_s;
    QVERIFY(QDir().mkpath(share));
    f.fake.files.nextFileName(share);
    bool ran = false;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(window);
        QVERIFY(window->findChild<QLabel *>(u"服务器说明"_s)->text().contains(u"保存在服务器上，各工作站共用"_s));
        auto *rhythm = window->findChild<QComboBox *>(u"节奏框"_s);
        QTest::keyClick(rhythm, Qt::Key_Down);
        QCOMPARE(rhythm->currentText(), u"每次退出程序时"_s);
        QTest::mouseClick(window->findChild<QPushButton *>(u"选择按钮"_s), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QPushButton *>(u"确定按钮"_s), Qt::LeftButton);
        QVERIFY(!window->isVisible());
        ran = true;
    });
    QVERIFY(testing_support::choose(f.menuItem(u"菜单自动备份设置"_s)));
    QVERIFY(ran);
    QVERIFY(f.fake.messages.texts().isEmpty());
    store::自动备份设置 onServer;
    QString error;
    QVERIFY2(server::auto_backup::读取设置(*database.connect(), &onServer, &error), qPrintable(error));
    QCOMPARE(onServer.文件夹, share);
    QCOMPARE(onServer.节奏, store::自动备份节奏::每次退出时);
    QCOMPARE(onServer.保留份数, 30);
    QCOMPARE(store::自动备份设置::load(f.root()).节奏, store::自动备份节奏::不自动);
}

// Claims on two connections, as two workstations make them: the first has
// the period; after its backup failed it gives it up, and the next may try.
void TestServerAutoBackup::aFailedBackupLeavesThePeriodToTheNext()
{
    ThrowawayDatabase database;
    QVERIFY2(database.initialise(), qPrintable(database.error()));
    const auto first = database.connect();
    const auto second = database.connect();
    QString error;
    bool mine = false;
    QVERIFY2(server::auto_backup::认领(*first, u"登录 2026-12-13"_s, u"一号"_s, &mine, &error), qPrintable(error));
    QVERIFY(mine);
    QVERIFY(server::auto_backup::认领(*second, u"登录 2026-12-13"_s, u"二号"_s, &mine, &error));
    QVERIFY(!mine);
    QVERIFY(server::auto_backup::认领(*second, u"登录 2026-12-14"_s, u"二号"_s, &mine, &error));
    QVERIFY(mine);
    QVERIFY(server::auto_backup::放弃(*first, u"登录 2026-12-13"_s, &error));
    QVERIFY(server::auto_backup::认领(*second, u"登录 2026-12-13"_s, u"二号"_s, &mine, &error));
    QVERIFY(mine);
}

QTEST_MAIN(TestServerAutoBackup)
#include "test_server_auto_backup.moc"
