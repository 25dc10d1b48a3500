#include "app/command_actions.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_unpack.h"
#include "maintenance/core/restore_swap.h"
#include "session/session.h"
#include "store/data_files.h"
#include "store/instance_lock.h"
#include "support/gui/fake_platform.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Hooks that log in (or not) without a window and note what the run did.
struct Run
{
    bool loginSucceeds = false;
    QString name = u"王丽"_s;
    QString type = u"管理员"_s;

    int logins = 0;
    int loops = 0;
    QStringList errorLines;
    bool windowHiddenDuringLogin = false;
    int recordDuringLogin = -1;
    QString rangeDuringLogin;
    bool saveOffDuringLogin = false;
    bool windowShownInLoop = false;
    QString operatorPanel;

    app::StartupHooks hooks()
    {
        app::StartupHooks hooks;
        hooks.login = [this](session::Session &context, QWidget *parent) {
            ++logins;
            auto *window = dynamic_cast<app::主窗口 *>(parent);
            windowHiddenDuringLogin = window && !window->isVisible();
            recordDuringLogin = context.engine.file(session::别名::yh).recordNumber();
            rangeDuringLogin = context.登记.记录范围();
            saveOffDuringLogin = window && !window->actions().item(app::菜单项::保存)->isEnabled() &&
                                 !window->actions().item(app::菜单项::撤消)->isEnabled() &&
                                 !window->actions().toolbarEntry(2)->isEnabled() &&
                                 !window->actions().toolbarEntry(3)->isEnabled();
            if (loginSucceeds) {
                context.当前操作员 = name;
                context.当前操作员类型 = type;
            }
            return loginSucceeds;
        };
        hooks.runEventLoop = [this](app::主窗口 &window) {
            ++loops;
            windowShownInLoop = window.isVisible();
            operatorPanel = window.状态面板(1)->text();
            return 0;
        };
        hooks.errorLine = [this](const QString &line) { errorLines.append(line); };
        hooks.openers = {};
        return hooks;
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void displayCheck_data();
    void displayCheck();
    void firstRunPreparesFilesAndLogsIn();
    void leavingTheLoginEndsTheProgram();
    void loggedInUserSeesTheMainWindow();
    void closingTheLoginWindowEndsTheProgram();
    void damagedFileStopsTheStart();
    void interruptedRestoreIsSettledFirst_data();
    void interruptedRestoreIsSettledFirst();
    void secondCopyIsRefused();
    void refusalLineComesBeforeTheBox();
    // Last: it changes the application's font.
    void windowTitlesCarryNoDisplayName();
};

void TestStartup::displayCheck_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("canStart");
    QTest::newRow("nothing") << QStringList{} << false;
    QTest::newRow("empty DISPLAY") << QStringList{u"DISPLAY="_s} << false;
    QTest::newRow("X display") << QStringList{u"DISPLAY=:0"_s} << true;
    QTest::newRow("Wayland") << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s} << true;
    QTest::newRow("chosen platform") << QStringList{u"QT_QPA_PLATFORM=offscreen"_s} << true;
    QTest::newRow("unrelated") << QStringList{u"HOME=/root"_s, u"TERM=xterm"_s} << false;
}

void TestStartup::displayCheck()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, canStart);
    QProcessEnvironment environment(QProcessEnvironment::InheritFromParent);
    environment.clear();
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    const QString problem = app::displayProblem(environment);
    QCOMPARE(problem.isEmpty(), canStart);
    if (!canStart) {
        QVERIFY(problem.contains(u"xvfb-run"_s));
        QVERIFY(!problem.contains(u'\n'));
    }
}

void TestStartup::firstRunPreparesFilesAndLogsIn()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    testing_support::FakePlatform fake;
    Run run;
    QCOMPARE(app::runProgram(fake.get(), dir.path(), run.hooks()), 0);
    QCOMPARE(run.logins, 1);
    for (const QString &name : {u"sj.kx"_s, u"mr.kx"_s, u"id.kx"_s, u"yh.kx"_s})
        QVERIFY2(QFile::exists(store::dataFile(dir.path(), name)), qPrintable(name));
    QVERIFY(run.windowHiddenDuringLogin);
    QCOMPARE(run.recordDuringLogin, 1);
    QCOMPARE(run.rangeDuringLogin, u"全部记录"_s);
    QVERIFY(run.saveOffDuringLogin);
    QVERIFY(fake.messages.shown().isEmpty());
    QVERIFY(run.errorLines.isEmpty());
}

void TestStartup::leavingTheLoginEndsTheProgram()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    testing_support::FakePlatform fake;
    Run run;
    run.loginSucceeds = false;
    QCOMPARE(app::runProgram(fake.get(), dir.path(), run.hooks()), 0);
    QCOMPARE(run.logins, 1);
    QCOMPARE(run.loops, 0); // the main window was never shown
    QVERIFY(fake.messages.shown().isEmpty());
    // The run let go of the folder: a new start gets in.
    store::InstanceLock again(dir.path());
    QVERIFY(again.tryLock());
}

void TestStartup::loggedInUserSeesTheMainWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    testing_support::FakePlatform fake;
    Run run;
    run.loginSucceeds = true;
    run.name = u"张三"_s;
    run.type = u"普通用户"_s;
    QCOMPARE(app::runProgram(fake.get(), dir.path(), run.hooks()), 0);
    QCOMPARE(run.loops, 1);
    QVERIFY(run.windowShownInLoop);
    QCOMPARE(run.operatorPanel, u"操作员：张三"_s);
}

void TestStartup::closingTheLoginWindowEndsTheProgram()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    testing_support::FakePlatform fake;
    Run run;
    app::StartupHooks hooks = run.hooks();
    hooks.login = app::StartupHooks::standard().login;
    bool loginShown = false;
    bool mainWindowHidden = false;
    QTimer::singleShot(0, this, [&] {
        QWidget *login = QApplication::activeModalWidget();
        if (!login)
            return;
        loginShown = qobject_cast<QDialog *>(login) != nullptr;
        if (auto *window = qobject_cast<QMainWindow *>(login->parentWidget()))
            mainWindowHidden = !window->isVisible();
        login->close();
    });
    QCOMPARE(app::runProgram(fake.get(), dir.path(), hooks), 0);
    QVERIFY(loginShown);
    QVERIFY(mainWindowHidden);
    QCOMPARE(run.loops, 0);
}

void TestStartup::damagedFileStopsTheStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(u"data"_s));
    const QString sj = store::dataFile(dir.path(), u"sj.kx"_s);
    const QByteArray damaged("this is no record file, just text that must survive");
    {
        QFile file(sj);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    testing_support::FakePlatform fake;
    Run run;
    run.loginSucceeds = true;
    QVERIFY(app::runProgram(fake.get(), dir.path(), run.hooks()) != 0);

    QCOMPARE(fake.messages.shown().size(), 1);
    const platform::Message &message = fake.messages.shown().first();
    QCOMPARE(message.title, u"错误"_s);
    QCOMPARE(message.icon, platform::Icon::Error);
    QVERIFY2(message.text.contains(u"sj.kx"_s), qPrintable(message.text));
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY(run.errorLines.first().contains(u"sj.kx"_s));
    QVERIFY(!run.errorLines.first().contains(u'\n'));
    QCOMPARE(run.logins, 0);
    QCOMPARE(readAll(sj), damaged);
    for (const QString &name : {u"mr.kx"_s, u"id.kx"_s, u"yh.kx"_s})
        QVERIFY2(!QFile::exists(store::dataFile(dir.path(), name)), qPrintable(name));
}

void TestStartup::interruptedRestoreIsSettledFirst_data()
{
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("told");
    QTest::newRow("complete new set") << true << u"上次的数据恢复在完成前被中断，现已完成恢复。"_s;
    QTest::newRow("new set still unpacking") << false << u"上次的数据恢复在完成前被中断，数据保持恢复前的样子。"_s;
}

void TestStartup::interruptedRestoreIsSettledFirst()
{
    QFETCH(bool, committed);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString here = dir.filePath(u"here"_s);
    const QString other = dir.filePath(u"other"_s);
    for (const QString &root : {here, other}) {
        testing_support::FakePlatform fake;
        Run run;
        QCOMPARE(app::runProgram(fake.get(), root, run.hooks()), 0);
    }
    const QString archive = dir.filePath(u"other.cssj"_s);
    QCOMPARE(maintenance::数据打包(other + u"/data"_s, archive), QString());
    // Each installation salts its users' hashes differently, so the users
    // file tells the two sets apart.
    const QByteArray ourUsers = readAll(store::dataFile(here, u"yh.kx"_s));
    const QByteArray theirUsers = readAll(store::dataFile(other, u"yh.kx"_s));
    QVERIFY(ourUsers != theirUsers);

    maintenance::RestoreSwap swap(here);
    QCOMPARE(maintenance::数据解包(archive, swap.scratchFolder()), QString());
    QString why;
    if (committed)
        QVERIFY(swap.commit(&why));

    testing_support::FakePlatform fake;
    Run run;
    QCOMPARE(app::runProgram(fake.get(), here, run.hooks()), 0);
    QCOMPARE(fake.messages.shown().size(), 1);
    QCOMPARE(fake.messages.shown().first().text, told);
    QCOMPARE(fake.messages.shown().first().icon, platform::Icon::Information);
    QCOMPARE(run.logins, 1);
    QCOMPARE(readAll(store::dataFile(here, u"yh.kx"_s)), committed ? theirUsers : ourUsers);
    QVERIFY(!swap.isPending());
}

void TestStartup::secondCopyIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    store::InstanceLock first(dir.path());
    QVERIFY(first.tryLock());

    testing_support::FakePlatform fake;
    Run run;
    run.loginSucceeds = true;
    QVERIFY(app::runProgram(fake.get(), dir.path(), run.hooks()) != 0);
    QCOMPARE(fake.messages.shown().size(), 1);
    QCOMPARE(fake.messages.shown().first().title, u"错误"_s);
    QCOMPARE(fake.messages.shown().first().icon, platform::Icon::Error);
    QVERIFY(!fake.messages.shown().first().text.isEmpty());
    QCOMPARE(run.errorLines.size(), 1);
    QCOMPARE(run.logins, 0);
    QVERIFY(!QFile::exists(store::dataFile(dir.path(), u"sj.kx"_s)));
}

void TestStartup::refusalLineComesBeforeTheBox()
{
    // Notes how many console lines were out when the box came up.
    struct NotingBoxes final : platform::MessageBoxes
    {
        explicit NotingBoxes(const QStringList &lines) : lines(lines) {}
        platform::Answer show(QWidget *, const platform::Message &) override
        {
            linesAtBox.append(int(lines.size()));
            return platform::Answer::Ok;
        }
        const QStringList &lines;
        QList<int> linesAtBox;
    };

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    store::InstanceLock first(dir.path());
    QVERIFY(first.tryLock());
    testing_support::FakePlatform fake;
    Run run;
    NotingBoxes boxes(run.errorLines);
    const platform::Platform seams{boxes,     fake.files, fake.fonts,      fake.printers,
                                   fake.urls, fake.clock, fake.formPrinter};
    QVERIFY(app::runProgram(seams, dir.path(), run.hooks()) != 0);
    QCOMPARE(boxes.linesAtBox, QList<int>{1});
}

void TestStartup::windowTitlesCarryNoDisplayName()
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    QVERIFY(application);
    const QString original = QCoreApplication::applicationName();
    const auto restore = qScopeGuard([&original] { QCoreApplication::setApplicationName(original); });
    app::prepareApplication(*application);
    QCOMPARE(QGuiApplication::applicationDisplayName(), u"岫禾出生医学证明管理系统"_s);
    // A display name of its own would be appended to every title on X11
    // ("…v2.05 — 岫禾出生医学证明管理系统"); without one it follows the name.
    QCoreApplication::setApplicationName(u"另一个名字"_s);
    QCOMPARE(QGuiApplication::applicationDisplayName(), u"另一个名字"_s);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
