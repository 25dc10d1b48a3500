/*
 * Starts and ends the whole program over a data folder, with login and event loop replaced by
 * hooks, and checks when automatic backups run and what the clerk is told about them. One
 * runOnce() is one session from login to exit, so whatever has to last until the next must be on
 * disk under root. setUp() writes the settings before a start, and the fake clock is moved by hand
 * between starts to let hours or days pass. The last test works the settings window itself and
 * reads back what it saved.
 */
#include "app/main_window.h"
#include "app/startup.h"
#include "maintenance/auto_backup_window.h"
#include "maintenance/auto_backups.h"
#include "maintenance/core/auto_backup_files.h"
#include "session/session.h"
#include "store/auto_backup_settings.h"
#include "store/backup_history.h"
#include "store/password_hash.h"
#include "support/core/folder_snapshot.h"
#include "support/gui/shell_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::choose;
using testing_support::onlyBox;

namespace {

// The whole program over root, logged in as an administrator; `inLoop`
// runs where the clerk would work.
void runOnce(testing_support::FakePlatform &fake, const QString &root,
             const std::function<void(app::主窗口 &, session::Session &)> &inLoop = {})
{
    // Filled by the login hook and used by the event loop hook, so it relies on login coming
    // first. The session belongs to runProgram, and the pointer must not be used after that
    // returns.
    session::Session *context = nullptr;
    app::StartupHooks hooks;
    hooks.login = [&context](session::Session &session, QWidget *) {
        session.当前操作员 = u"王丽"_s;
        session.当前操作员类型 = store::操作员类型::管理员;
        context = &session;
        return true;
    };
    // Returning at once is the clerk closing the program: runProgram then goes on to its exit
    // work, where a backup due at 每次退出时 is made.
    hooks.runEventLoop = [&](app::主窗口 &window) {
        if (inLoop)
            inLoop(window, *context);
        return 0;
    };
    hooks.errorLine = [](const QString &) {};
    hooks.openers = {};
    // A failed check returns from this helper and not from the test that called it; the test is
    // marked failed but runs on.
    QCOMPARE(app::runProgram(fake.get(), root, hooks), 0);
}

// Replaces the saved settings, so a test can call it again between two runs to change the rhythm.
// It touches neither the backup history nor the files already made.
void setUp(const QString &root, store::自动备份节奏 rhythm, const QString &folder, int keep = 30)
{
    QVERIFY(QDir().mkpath(root));
    store::自动备份设置 settings;
    settings.节奏 = rhythm;
    settings.文件夹 = folder;
    settings.保留份数 = keep;
    QVERIFY(settings.save(root));
}

// Sends the event a resting mouse would cause and reads the tip afterwards, so a text that is
// filled in when asked for is seen up to date.
QString statusTip(app::主窗口 &window)
{
    QStatusBar *bar = window.statusBar();
    QHelpEvent ask(QEvent::ToolTip, QPoint(4, 4), bar->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(bar, &ask);
    return bar->toolTip();
}

} // namespace

// Automatic backups as the program makes them by itself and as an
// administrator sets them up.
class TestAutoBackup : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once before the other slots, so the cheaper password hashing holds for
    // every start below.
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void dailyBackupRunsAtLoginWithTheFilesClosed();
    void failureIsToldOnceADay();
    void sevenDaysWithoutABackupAreToldAtLogin();
    void settingsWindowThroughItsButtons();
};

void TestAutoBackup::dailyBackupRunsAtLoginWithTheFilesClosed()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"ward"_s);
    const QString usb = dir.filePath(u"usb"_s);
    QVERIFY(QDir().mkpath(usb));
    // Two older backups with a limit of two: the new one makes three, so the one of 1 December has
    // to go.
    for (const QString &old : {u"自动备份-20261201-080000.cssj"_s, u"自动备份-20261202-080000.cssj"_s})
        QVERIFY(testing_support::writeFile(usb + u'/' + old, "an older automatic backup"));
    setUp(root, store::自动备份节奏::每天首次登录时, usb, 2);
    testing_support::FakePlatform fake;

    // Shows that the hook ran to its end. A failed check inside the lambda leaves the lambda alone
    // and would otherwise let the test go on.
    bool looked = false;
    runOnce(fake, root, [&](app::主窗口 &window, session::Session &session) {
        // The clerk has not started: the files are closed, the window takes no input.
        QVERIFY(window.自动备份().正在备份());
        QVERIFY(!window.isEnabled());
        QVERIFY(!session.engine.isOpen(u"sj"_s));
        // The spy has to exist before the signal is sent. The backup was seen running just above,
        // and it finishes while wait() runs the event loop.
        QSignalSpy done(&window.自动备份(), &maintenance::AutoBackups::finished);
        QVERIFY(done.wait());
        QCOMPARE(done.first().first().toBool(), true);
        // The order to keep: files closed and window disabled during the copy, both undone by the
        // time the clerk can work.
        QVERIFY(window.isEnabled());
        QVERIFY(session.engine.isOpen(u"sj"_s));
        QCOMPARE(statusTip(window), u"最近一次成功的备份：2026-12-13 14:00"_s);
        looked = true;
    });
    QVERIFY(looked);
    QVERIFY(fake.messages.boxes().isEmpty());
    // The new name comes from the fake clock, 2026-12-13 14:00:09. The status tip shows the same
    // moment without its seconds.
    QCOMPARE(maintenance::自动备份文件(usb),
             (QStringList{u"自动备份-20261202-080000.cssj"_s, u"自动备份-20261213-140009.cssj"_s}));
    QCOMPARE(store::备份记录::load(root).最近成功, fake.clock.now());

    // Later the same day: done already.
    fake.clock.advanceSeconds(3600);
    // Looks at whether a backup is running, because the number of files could not tell: with a
    // limit of two it would be two after another backup as well.
    runOnce(fake, root, [&](app::主窗口 &window, session::Session &) { QVERIFY(!window.自动备份().正在备份()); });
    QCOMPARE(maintenance::自动备份文件(usb).size(), 2);
}

void TestAutoBackup::failureIsToldOnceADay()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"ward"_s);
    const QString usb = dir.filePath(u"usb"_s);
    // The folder is named but not created, like a disk that is not plugged in, so the backup at
    // exit fails.
    setUp(root, store::自动备份节奏::每次退出时, usb);
    testing_support::FakePlatform fake;
    const QList<testing_support::Box> told =
        onlyBox(u"自动备份没有成功：自动备份的文件夹“%1”不存在（移动硬盘或U盘没有接上？），没有备份。\n\n"
                u"今天不再提示这件事；设置在 工具 → 自动备份设置 中。"_s.arg(usb),
                u"自动备份"_s, platform::Icon::Warning);

    runOnce(fake, root);
    QCOMPARE(fake.messages.boxes(), told);
    fake.messages.clear();
    // Ten minutes later is still the same day: the backup is tried and fails again, but no box
    // appears.
    fake.clock.advanceSeconds(600);
    runOnce(fake, root);
    QVERIFY(fake.messages.boxes().isEmpty());
    // Kept all the same, for the settings window to show.
    QCOMPARE(store::备份记录::load(root).最近失败时间, fake.clock.now());

    // A day later the same failure is told again, in the same words.
    fake.clock.advanceSeconds(24 * 3600);
    runOnce(fake, root);
    QCOMPARE(fake.messages.boxes(), told);
    fake.messages.clear();

    // With the folder there, the next exit makes the backup, on a day when the failure had already
    // been told.
    QVERIFY(QDir().mkpath(usb));
    runOnce(fake, root);
    QVERIFY(fake.messages.boxes().isEmpty());
    QCOMPARE(maintenance::自动备份文件(usb).size(), 1);
}

void TestAutoBackup::sevenDaysWithoutABackupAreToldAtLogin()
{
    QTemporaryDir dir;
    const QString root = dir.filePath(u"ward"_s);
    const QString usb = dir.filePath(u"usb"_s);
    QVERIFY(QDir().mkpath(usb));
    // No rhythm and no folder, so no automatic backup can reset the count of days.
    setUp(root, store::自动备份节奏::不自动, QString());
    testing_support::FakePlatform fake;
    const auto warning = [](int days, const QString &last) {
        return onlyBox(u"已经%1天没有成功的数据备份了（%2）。\n\n电脑的硬盘一旦损坏，这些天的登记就找不回来了。"
                       u"请用 工具 → 数据备份 备份，或由管理员在 工具 → 自动备份设置 中设置自动备份。"_s.arg(days)
                           .arg(last),
                       u"提示"_s, platform::Icon::Warning);
    };

    runOnce(fake, root); // the first start: nothing to say yet
    // Counted from the first start, since there is no backup to count from: six days pass in
    // silence, and one more makes the seven that bring the warning.
    fake.clock.advanceSeconds(6 * 24 * 3600);
    runOnce(fake, root);
    QVERIFY(fake.messages.boxes().isEmpty());
    fake.clock.advanceSeconds(24 * 3600);
    runOnce(fake, root);
    QCOMPARE(fake.messages.boxes(), warning(7, u"还没有成功的备份"_s));
    fake.messages.clear();
    runOnce(fake, root); // once a day
    QVERIFY(fake.messages.boxes().isEmpty());

    // A good backup counts from its own day on.
    setUp(root, store::自动备份节奏::每天首次登录时, usb);
    // The eighth day since the first start, 21 December. A backup is overdue, but one starts at
    // this login, so there must be no warning.
    fake.clock.advanceSeconds(24 * 3600);
    runOnce(fake, root, [](app::主窗口 &window, session::Session &) {
        QSignalSpy done(&window.自动备份(), &maintenance::AutoBackups::finished);
        QVERIFY(done.wait());
    });
    QVERIFY(fake.messages.boxes().isEmpty());
    // Switched off again, so that the backup of 21 December stays the last one and seven more days
    // lead to a warning that names it.
    setUp(root, store::自动备份节奏::不自动, usb);
    fake.clock.advanceSeconds(7 * 24 * 3600);
    runOnce(fake, root);
    QCOMPARE(fake.messages.boxes(), warning(7, u"最近一次成功的备份在2026-12-21 14:00"_s));
}

void TestAutoBackup::settingsWindowThroughItsButtons()
{
    // Hands the fixture the real opener, so that the menu item brings up the window under test.
    testing_support::ShellFixture f(
        {}, [](app::WindowOpeners &openers) { openers.自动备份设置窗口 = &maintenance::打开自动备份设置窗口; });
    QVERIFY(f.loggedIn());
    const QString usb = f.root() + u"/usb"_s;
    QVERIFY(QDir().mkpath(usb));
    f.fake.files.nextFileName(usb);
    bool ran = false;
    // Queued first, because choosing the menu item does not return until the modal window is
    // closed.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), u"自动备份设置"_s);
        auto *folder = window->findChild<QLineEdit *>(u"文件夹框"_s);
        auto *rhythm = window->findChild<QComboBox *>(u"节奏框"_s);
        auto *keep = window->findChild<QSpinBox *>(u"保留份数框"_s);
        auto *ok = window->findChild<QPushButton *>(u"确定按钮"_s);
        QVERIFY(folder && rhythm && keep && ok);
        QCOMPARE(rhythm->currentText(), u"不自动备份"_s);
        QCOMPARE(keep->value(), 30);
        QCOMPARE(window->findChild<QLabel *>(u"最近备份标签"_s)->text(), u"最近一次成功的备份：还没有"_s);
        QVERIFY(window->findChild<QLabel *>(u"加密说明"_s)->text().startsWith(u"自动备份不加密"_s));

        // Two steps down from 不自动备份 reach the third choice; the value saved for it is checked at
        // the end.
        QTest::keyClick(rhythm, Qt::Key_Down);
        QTest::keyClick(rhythm, Qt::Key_Down);
        QCOMPARE(rhythm->currentText(), u"每天第一次登录时"_s);
        // First with no folder, then with one that does not exist: both are refused by a message,
        // and the window stays open with what was entered.
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(window->isVisible());
        QTest::keyClicks(folder, u"/no/such/folder"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(window->isVisible());

        // The folder picked in the dialog has to replace the refused path, not be added to it.
        QTest::mouseClick(window->findChild<QPushButton *>(u"选择按钮"_s), Qt::LeftButton);
        QCOMPARE(folder->text(), usb);
        // Selects the 30 first, so that typing 12 replaces it and does not run into it.
        QTest::keyClick(keep, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(keep, u"12"_s);
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!window->isVisible());
        ran = true;
    });
    QVERIFY(choose(f.menuItem(u"菜单自动备份设置"_s)));
    QVERIFY(ran);
    // The two refusals in order, and no third message: a successful save is silent.
    QCOMPARE(f.fake.messages.texts(), (QStringList{u"请选择自动备份存放的文件夹！"_s,
                                                   u"文件夹“/no/such/folder”不存在，请选择一个已有的文件夹！"_s}));
    QCOMPARE(f.fake.files.kinds, QStringList{u"folder"_s});
    // Loaded from disk again, which shows that the button saved the values and did not merely
    // close the window.
    const store::自动备份设置 saved = store::自动备份设置::load(f.root());
    QCOMPARE(saved.文件夹, usb);
    QCOMPARE(saved.节奏, store::自动备份节奏::每天首次登录时);
    QCOMPARE(saved.保留份数, 12);
}

QTEST_MAIN(TestAutoBackup)
#include "test_auto_backup.moc"
