/*
 * Runs the whole program start, app::runProgram(), against a fake platform and temporary data
 * folders, then checks the exit code, the message boxes, the console lines and the files left
 * behind. The Run struct stands in for the login and the event loop through app::StartupHooks and
 * notes what the program looked like at those two moments. Many tests first make an installation
 * with a start whose login is left, then stage damage, a half-done restore or waiting audit
 * entries in its files, and start again. Files are staged through separate connections that are
 * closed before the next start, so the program meets them as it would after being shut down.
 */
#include "app/command_actions.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "audit/core/audit_log.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_unpack.h"
#include "maintenance/core/restore_swap.h"
#include "session/session.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/data_files.h"
#include "store/instance_lock.h"
#include "store/record_engine.h"
#include "support/core/audit_entries.h"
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

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using testing_support::onlyBox;

namespace {

// Hooks that log in (or not) without a window and note what the run did.
struct Run
{
    // With the default the login is left: the data files are prepared, the event loop is not
    // entered and the run still returns 0. startOnce() relies on this.
    bool loginSucceeds = false;
    QString name = u"王丽"_s;
    QString type = u"管理员"_s;

    int logins = 0;
    int loops = 0;
    QStringList errorLines;
    bool windowHiddenDuringLogin = false;
    // Starts at -1 so that a login that never came cannot be taken for a record number.
    int recordDuringLogin = -1;
    QString rangeDuringLogin;
    bool saveOffDuringLogin = false;
    bool windowShownInLoop = false;
    QString operatorPanel;
    // Boxes already shown when the login came up (with boxes set).
    const testing_support::FakeMessageBoxes *boxes = nullptr;
    int boxesAtLogin = -1;

    // The hooks capture this, so the Run has to stay in place until runProgram() has returned.
    app::StartupHooks hooks()
    {
        app::StartupHooks hooks;
        hooks.login = [this](session::Session &context, QWidget *parent) {
            ++logins;
            if (boxes)
                boxesAtLogin = int(boxes->shown().size());
            // Null when the parent is not the main window. The flags below then stay false and the
            // test fails on them instead of crashing here.
            auto *window = dynamic_cast<app::主窗口 *>(parent);
            windowHiddenDuringLogin = window && !window->isVisible();
            recordDuringLogin = context.engine.file(store::别名::yh).recordNumber();
            rangeDuringLogin = context.登记.记录范围();
            // Saving and undoing must be off in both places a clerk can reach them, the commands
            // themselves and toolbar entries 2 and 3.
            saveOffDuringLogin = window && !window->actions().item(app::命令号::保存)->isEnabled() &&
                                 !window->actions().item(app::命令号::撤消)->isEnabled() &&
                                 !window->actions().toolbarEntry(2)->isEnabled() &&
                                 !window->actions().toolbarEntry(3)->isEnabled();
            // A login that succeeds has to put the operator into the session before it returns
            // true; the main window's status panel shows that name later.
            if (loginSucceeds) {
                context.当前操作员 = name;
                context.当前操作员类型 = store::操作员类型于(type);
            }
            return loginSucceeds;
        };
        // Notes the window and returns at once, so no events are handled here and the run goes
        // straight on to its exit.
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

// Each installation salts its users' hashes differently, so the first
// user's stored password tells two sets of data files apart.
QString firstPasswordIn(const QString &root)
{
    store::RecordEngine engine;
    // A file that does not open gives an empty string, so a caller comparing two passwords first
    // checks that one of them is not empty.
    return engine.open(store::dataFile(root, u"yh.kx"_s)) ? engine.file(u"yh"_s).readText(u"密码"_s) : QString();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be read gives the same empty array as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed check inside a helper marks the test as failed but returns only from the helper;
    // the calling test goes on.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// An audited change of the register under root, on a connection of its own,
// its entry left waiting in the register's outbox (no event loop runs).
void auditedChange(const QString &root, const QString &name)
{
    store::RecordEngine engine;
    QVERIFY(engine.open(store::dataFile(root, u"sj.kx"_s)));
    store::RecordHandle sj = engine.file(u"sj"_s);
    // The write goes to the record the handle stands on, so it is placed on the first one.
    sj.first();
    store::AuditEntry entry;
    entry.time = QDateTime(QDate(2026, 12, 14), QTime(9, 0));
    entry.event = u"修改记录"_s;
    entry.certificate = name;
    // Handed to write() by address, so that the entry is stored together with the change itself.
    // It must therefore live until write() has returned.
    const audit::写入随改动 companion(store::dataFile(root, u".audit.kx"_s), entry);
    QVERIFY(sj.write(QVariantMap{{u"新生儿姓名"_s, name}}, &companion));
}

// The trail's entries as it holds them, nothing drained first.
QStringList trailAsItIs(const QString &root)
{
    // A trail that cannot be opened gives an empty list. prepend() turns the page round so that
    // the oldest entry comes first, which is why N1 is expected ahead of N2 in the last test.
    QStringList certificates;
    store::audit::Reader reader;
    if (reader.open(store::dataFile(root, u".audit.kx"_s), nullptr))
        for (const store::AuditEntry &entry : reader.page({}, 0, 1000, nullptr))
            certificates.prepend(entry.certificate);
    return certificates;
}

// A first start under root, so its four data files exist.
void startOnce(const QString &root)
{
    // The default Run leaves the login, so the files are made and nobody is logged in. The check
    // below returns only from this helper; a test that must not go on after a failed start asks
    // QTest::currentTestFailed().
    testing_support::FakePlatform fake;
    Run run;
    QCOMPARE(app::runProgram(fake.get(), root, run.hooks()), 0);
}

QString shown(const QString &path)
{
    // The messages show paths with the system's own separators: C:/data becomes C:\data on
    // Windows, and on Linux nothing changes.
    return QDir::toNativeSeparators(path);
}

// The tail of the refusal box, kept apart because the text before it depends on the file that did
// not open.
const QString restoreHint = u"\n\n按“从备份恢复…”可选择一个数据备份文件（.cssj），用其中的数据文件替换数据文件夹中的"
                            u"文件；被替换的文件会保留到下次恢复。"_s;

} // namespace

// Each start runs in a temporary folder of its own, so the tests share no data files. QTest runs
// the slots in the order declared here, which matters for the last one.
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
    void damagedSettingsFileIsMadeAfreshAndTold_data();
    void damagedSettingsFileIsMadeAfreshAndTold();
    void refusedStartRestoresFromBackup();
    void refusedStartComesBackAfterCancelOrFailure();
    void interruptedRestoreIsSettledFirst_data();
    void interruptedRestoreIsSettledFirst();
    void secondCopyIsRefused();
    void refusalLineComesBeforeTheBox();
    void entriesLeftWaitingReachTheTrailAtStartAndExit();
    void aTrailCutWhileClosedIsToldAtTheStart();
    // Last: it changes the application's font.
    void windowTitlesCarryNoDisplayName();
};

void TestStartup::displayCheck_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("canStart");
    QTest::newRow("nothing") << QStringList{} << false;
    // A variable that is set but empty counts as no display.
    QTest::newRow("empty DISPLAY") << QStringList{u"DISPLAY="_s} << false;
    QTest::newRow("X display") << QStringList{u"DISPLAY=:0"_s} << true;
    QTest::newRow("Wayland") << QStringList{u"WAYLAND_DISPLAY=wayland-0"_s} << true;
    // Naming a platform is enough, with no display variable at all: offscreen needs none.
    QTest::newRow("chosen platform") << QStringList{u"QT_QPA_PLATFORM=offscreen"_s} << true;
    QTest::newRow("unrelated") << QStringList{u"HOME=/root"_s, u"TERM=xterm"_s} << false;
}

void TestStartup::displayCheck()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, canStart);
    QProcessEnvironment environment(QProcessEnvironment::InheritFromParent);
    // Only the row's variables are left, so the display of the machine running the tests plays no
    // part.
    environment.clear();
    // Splits at the first equals sign: DISPLAY=:0 gives the name DISPLAY and the value :0. The
    // second section runs to the end, so a value with an equals sign of its own would stay whole.
    for (const QString &variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // An empty text means the program can start; otherwise it is the one line to print on the
    // console.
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
    // The users file is already open and standing on its first record when the login appears, so
    // the login finds a user even on a first start.
    QCOMPARE(run.recordDuringLogin, 1);
    QCOMPARE(run.rangeDuringLogin, u"全部记录"_s);
    QVERIFY(run.saveOffDuringLogin);
    // Making the files for the first time is no event to report: neither a box nor a console line
    // appears.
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
    // Leaving the login is an ordinary end, not a failure, so the exit code is 0.
    QCOMPARE(app::runProgram(fake.get(), dir.path(), run.hooks()), 0);
    QCOMPARE(run.logins, 1);
    QCOMPARE(run.loops, 0); // the main window was never shown
    QVERIFY(fake.messages.shown().isEmpty());
    // The run let go of the folder: a new start gets in.
    store::InstanceLock again(dir.path());
    QVERIFY(again.tryLock());
}

// Entries cut from the trail's end with sqlite3 while the program was
// closed: the register knows where the trail ended, and the start says so.
void TestStartup::aTrailCutWhileClosedIsToldAtTheStart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    startOnce(dir.path());
    const QString trail = store::dataFile(dir.path(), u".audit.kx"_s);
    // The start above left its login and added no entry, so these two are the whole trail, with
    // sequence numbers 1 and 2.
    for (int n = 0; n < 2; ++n) {
        store::AuditEntry login;
        login.time = QDateTime(QDate(2026, 12, 14), QTime(8, n));
        login.event = u"登录成功"_s;
        QVERIFY(store::audit::append(trail, &login, nullptr));
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(trail.toUtf8().constData(), &db), SQLITE_OK);
    // Takes the newest entry. The one left is still whole in itself, so the loss shows only
    // against the register, which counted 2 where the trail now has 1.
    QCOMPARE(sqlite3_exec(db, "DELETE FROM audit_entries WHERE seq = 2", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    testing_support::FakePlatform fake;
    Run run;
    run.loginSucceeds = true;
    app::StartupHooks hooks = run.hooks();
    // The check runs beside the window: its word comes while the clerk works.
    hooks.runEventLoop = [&fake](app::主窗口 &) {
        // Runs the event loop until a box appears or 10 seconds have passed. On a timeout the hook
        // returns 1, so a check that stays silent also fails the exit code below.
        const bool told = QTest::qWaitFor([&fake] { return !fake.messages.shown().isEmpty(); }, 10000);
        return told ? 0 : 1;
    };
    // The warning does not stop the program: the run still ends normally.
    QCOMPARE(app::runProgram(fake.get(), dir.path(), hooks), 0);
    QCOMPARE(fake.messages.boxes(),
             onlyBox(u"操作日志校验未通过：操作日志只有1条，登记册记有2条：最后的记录被删去了。第2条起的记录不可信。\n"
                     u"程序照常运行，请管理员在“工具 → 操作日志”中查看。"_s,
                     u"警告"_s, platform::Icon::Warning));
}

void TestStartup::loggedInUserSeesTheMainWindow()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    testing_support::FakePlatform fake;
    Run run;
    run.loginSucceeds = true;
    // Differs from the Run's default name, so the text in the status panel must have come from
    // this login.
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
    // The real login window takes the place of the fake one; the event loop and the console line
    // stay those of the Run.
    hooks.login = app::StartupHooks::standard().login;
    bool loginShown = false;
    bool mainWindowHidden = false;
    // Set before the start because runProgram() does not return while the login is up. The timer
    // fires in the login's own modal loop.
    QTimer::singleShot(0, this, [&] {
        QWidget *login = QApplication::activeModalWidget();
        // With no modal window up the flags stay false, and the checks after the run report it.
        if (!login)
            return;
        loginShown = qobject_cast<QDialog *>(login) != nullptr;
        if (auto *window = qobject_cast<QMainWindow *>(login->parentWidget()))
            mainWindowHidden = !window->isVisible();
        // Ends the modal loop, which lets runProgram() return to the test.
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
    // No start has run here, so the folder for the damaged file has to be made by hand.
    QVERIFY(QDir(dir.path()).mkpath(u"data"_s));
    const QString sj = store::dataFile(dir.path(), u"sj.kx"_s);
    const QByteArray damaged("this is no record file, just text that must survive");
    writeAll(sj, damaged);
    testing_support::FakePlatform fake;
    Run run;
    run.loginSucceeds = true;
    QVERIFY(app::runProgram(fake.get(), dir.path(), run.hooks()) != 0);

    QCOMPARE(fake.messages.shown().size(), 1);
    const platform::Message &message = fake.messages.shown().first();
    QCOMPARE(message.title, u"错误"_s);
    QCOMPARE(message.icon, platform::Icon::Error);
    QVERIFY2(message.text.contains(shown(sj)), qPrintable(message.text));
    QVERIFY2(message.text.endsWith(restoreHint), qPrintable(message.text));
    QCOMPARE(message.buttons, (QList<platform::Answer>{platform::Answer::Other, platform::Answer::Ok}));
    QCOMPARE(message.otherButton, u"从备份恢复…"_s);
    // Enter closes the box; a restore, which replaces files, takes a deliberate press of the other
    // button.
    QCOMPARE(message.defaultButton, platform::Answer::Ok);
    QVERIFY(fake.files.kinds.isEmpty());
    // The console line names the folder and the command a console can restore with.
    QCOMPARE(run.errorLines.size(), 1);
    const QString &line = run.errorLines.first();
    QVERIFY(line.contains(shown(sj)));
    QVERIFY2(line.contains(u"数据文件夹：%1。"_s.arg(shown(store::dataDir(dir.path())))), qPrintable(line));
    QVERIFY2(line.contains(u"xiuhe-birthcert --data-dir %1 --restore 备份文件.cssj"_s.arg(dir.path())),
             qPrintable(line));
    // The box's text has line breaks, but the console gets everything in one line.
    QVERIFY(!line.contains(u'\n'));
    QCOMPARE(run.logins, 0);
    QCOMPARE(readAll(sj), damaged);
    // The start stops at the damaged register without making the other files, so no new files end
    // up beside an old register.
    for (const QString &name : {u"mr.kx"_s, u"id.kx"_s, u"yh.kx"_s})
        QVERIFY2(!QFile::exists(store::dataFile(dir.path(), name)), qPrintable(name));
}

void TestStartup::damagedSettingsFileIsMadeAfreshAndTold_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("withoutRecord"); // else overwritten with bytes of no record file
    QTest::addColumn<QString>("told");
    // The %1 stays open in the table because the path is known only once the temporary folder
    // exists; the test fills it in when it compares. The time in the new name is that of the fake
    // clock.
    QTest::newRow("id overwritten")
        << u"id.kx"_s << false
        << u"打印和报表设置文件“%1”已损坏，不能打开。系统已把它改名为“id.kx.损坏-20261214-083012”，留在同一文件夹中，"
           u"并建立了新的打印和报表设置文件，其中是首次使用时的内容。请在 设置 → 定位设置 和 报表 → 参数设置 中"
           u"重新设置。"_s;
    QTest::newRow("mr overwritten")
        << u"mr.kx"_s << false
        << u"模板文件“%1”已损坏，不能打开。系统已把它改名为“mr.kx.损坏-20261214-083012”，留在同一文件夹中，"
           u"并建立了新的模板文件，其中是首次使用时的内容。请在 设置 → 参数设置 中重新设置。"_s;
    // This file still opens, so it is not renamed: the first contents are written into it where it
    // is.
    QTest::newRow("id without record") << u"id.kx"_s << true
                                       << u"打印和报表设置文件“%1”中没有记录，已写入首次使用时的内容。"
                                          u"请在 设置 → 定位设置 和 报表 → 参数设置 中重新设置。"_s;
}

void TestStartup::damagedSettingsFileIsMadeAfreshAndTold()
{
    QFETCH(QString, name);
    QFETCH(bool, withoutRecord);
    QFETCH(QString, told);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    startOnce(dir.path());
    // startOnce() checks inside a helper, and a failure there does not end this test by itself.
    if (QTest::currentTestFailed())
        return;
    const QString path = store::dataFile(dir.path(), name);
    QByteArray old;
    if (withoutRecord) {
        store::RecordEngine engine;
        QVERIFY(engine.open(path));
        // The engine knows a file by its name without the ending: id.kx is opened as id.
        store::RecordHandle file = engine.file(QFileInfo(path).completeBaseName());
        // Deleting and then purging leaves a file that opens as usual but holds no record.
        file.deleteCurrent();
        QVERIFY(file.purge());
    } else {
        // A fixed pattern, the same on each run: the bytes begin 11, 178, 89 (345 less 256). As
        // 167 is odd, each stretch of 256 bytes holds every value once.
        old = QByteArray(8192, '\0');
        for (int i = 0; i < old.size(); ++i)
            old[i] = char((i * 167 + 11) % 256);
        writeAll(path, old);
    }

    testing_support::FakePlatform fake;
    // Fixes the time that goes into the new name: 2026-12-14 08:30:12 becomes 20261214-083012.
    fake.clock.set(QDateTime(QDate(2026, 12, 14), QTime(8, 30, 12)));
    Run run;
    // Lets the login hook count the boxes already shown. The 1 expected below means the clerk is
    // told before logging in, not after.
    run.boxes = &fake.messages;
    run.loginSucceeds = true;
    QCOMPARE(app::runProgram(fake.get(), dir.path(), run.hooks()), 0);
    QCOMPARE(fake.messages.boxes(), onlyBox(told.arg(shown(path)), u"提示"_s, platform::Icon::Information));
    QCOMPARE(run.boxesAtLogin, 1);
    QCOMPARE(run.loops, 1);
    QVERIFY(run.errorLines.isEmpty());

    const QString aside = path + u".损坏-20261214-083012"_s;
    QCOMPARE(QFileInfo::exists(aside), !withoutRecord);
    // The bytes set aside must be exactly the damaged ones, so that something may still be
    // recovered from them.
    if (!withoutRecord)
        QCOMPARE(readAll(aside), old);
    store::RecordEngine engine;
    QVERIFY(engine.open(path));
    // The file made afresh is usable at once: it has its one record.
    QCOMPARE(engine.file(QFileInfo(path).completeBaseName()).recordCount(), 1);

    // Told once: the next start is an ordinary one.
    testing_support::FakePlatform again;
    Run second;
    // Starts again on the same folder with a platform of its own, so a box from the first start
    // cannot be mistaken for a new one.
    QCOMPARE(app::runProgram(again.get(), dir.path(), second.hooks()), 0);
    QVERIFY(again.messages.shown().isEmpty());
}

void TestStartup::refusedStartRestoresFromBackup()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Two installations: the one here gets damaged, and the other supplies the backup. Their
    // stored passwords differ, which later shows whose users are in place.
    const QString here = dir.filePath(u"here"_s);
    const QString other = dir.filePath(u"other"_s);
    for (const QString &root : {here, other})
        startOnce(root);
    if (QTest::currentTestFailed())
        return;
    const QString archive = dir.filePath(u"other.cssj"_s);
    // Returns the reason for a failure, so an empty string means the archive was written.
    QCOMPARE(maintenance::数据打包(other + u"/data"_s, archive), QString());
    const QString theirPassword = firstPasswordIn(other);
    // Without this, two files that could not be read would both give an empty password and pass
    // for equal at the end.
    QVERIFY(!theirPassword.isEmpty());
    const QString yh = store::dataFile(here, u"yh.kx"_s);
    const QByteArray damaged("users that no longer open");
    writeAll(yh, damaged);

    testing_support::FakePlatform fake;
    // The first box is answered with its restore button, which leads to the file dialog; the name
    // queued next is what that dialog returns.
    fake.messages.answerNext(platform::Answer::Other);
    fake.files.nextFileName(archive);
    Run run;
    run.loginSucceeds = true;
    // The same run goes on after the restore: it reaches the login and the event loop once each,
    // with no second start by the user.
    QCOMPARE(app::runProgram(fake.get(), here, run.hooks()), 0);

    QCOMPARE(fake.files.kinds, QStringList{u"open"_s});
    QCOMPARE(fake.files.captions, QStringList{u"请选择欲恢复的数据文件存放位置"_s});
    QCOMPARE(fake.files.filters, QStringList{u"出生证明数据文件(*.cssj)"_s});
    const QString undo = maintenance::RestoreSwap(here).undoFolder();
    // The refusal comes first, then the word that the restore succeeded.
    QCOMPARE(fake.messages.boxes().size(), 2);
    QVERIFY(fake.messages.boxes().at(0).text.contains(shown(yh)));
    QCOMPARE(fake.messages.boxes().at(1),
             (testing_support::Box{
                 u"数据恢复成功！\n\n被替换的数据文件已保存在“%1”，下次恢复时才会删除。"_s.arg(shown(undo)),
                 u"恭喜！"_s, platform::Icon::Information}));
    QVERIFY(fake.allAnswersUsed());
    QCOMPARE(run.errorLines.size(), 1);
    QCOMPARE(run.logins, 1);
    QCOMPARE(run.loops, 1);
    QCOMPARE(firstPasswordIn(here), theirPassword);
    // The damaged file is kept with the others the restore replaced.
    QCOMPARE(readAll(undo + u"/yh.kx"_s), damaged);
    // No clerk was logged in: the trail names how and from what, and the size after.
    const QList<store::AuditEntry> trail = testing_support::auditEntries(store::dataFile(here, u".audit.kx"_s));
    QVERIFY(!trail.isEmpty());
    const store::AuditEntry &restored = trail.last();
    QCOMPARE(restored.event, u"数据恢复"_s);
    QCOMPARE(restored.operatorName, u"（未登录）"_s);
    QCOMPARE(testing_support::auditDetail(restored, u"方式"_s)->after, u"数据文件无法打开，启动时恢复"_s);
    QCOMPARE(testing_support::auditDetail(restored, u"备份文件"_s)->after, QDir::toNativeSeparators(archive));
    // The backup comes from an installation that has only been started, whose register holds one
    // record.
    QCOMPARE(testing_support::auditDetail(restored, u"恢复后记录数"_s)->after, u"1"_s);
    QVERIFY(!testing_support::auditDetail(restored, u"系统账户"_s)->after.isEmpty());
}

void TestStartup::refusedStartComesBackAfterCancelOrFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(u"data"_s));
    const QString sj = store::dataFile(dir.path(), u"sj.kx"_s);
    const QByteArray damaged("the only register, damaged");
    writeAll(sj, damaged);
    const QString notAnArchive = dir.filePath(u"notes.cssj"_s);
    writeAll(notAnArchive, "not an archive");

    testing_support::FakePlatform fake;
    // The run uses these in order, so the boxes come as refusal, refusal, failure, refusal:
    // numbers 0 to 3, with the failure at 2.
    fake.messages.answerNext(platform::Answer::Other); // then cancels the dialog
    // An empty name is what a cancelled file dialog returns.
    fake.files.nextFileName(QString());
    fake.messages.answerNext(platform::Answer::Other); // then picks a file that is no backup
    fake.files.nextFileName(notAnArchive);
    fake.messages.answerNext(platform::Answer::Ok); // the restore's failure
    fake.messages.answerNext(platform::Answer::Ok); // closes
    Run run;
    run.loginSucceeds = true;
    QVERIFY(app::runProgram(fake.get(), dir.path(), run.hooks()) != 0);

    const QList<platform::Message> &shownBoxes = fake.messages.shown();
    QCOMPARE(shownBoxes.size(), 4);
    // The refusal comes back word for word with the same buttons, after a cancelled dialog as well
    // as after a failed restore.
    for (int refusal : {0, 1, 3}) {
        QCOMPARE(shownBoxes.at(refusal).buttons,
                 (QList<platform::Answer>{platform::Answer::Other, platform::Answer::Ok}));
        QCOMPARE(shownBoxes.at(refusal).text, shownBoxes.at(0).text);
    }
    const QString failure = shownBoxes.at(2).text;
    QVERIFY2(failure.startsWith(u"数据恢复失败，请检查备份目录!\n\n"_s), qPrintable(failure));
    QVERIFY2(failure.endsWith(u"\n数据文件没有改动。"_s), qPrintable(failure));
    QCOMPARE(shownBoxes.at(2).icon, platform::Icon::None);
    QCOMPARE(fake.files.kinds.size(), 2);
    QVERIFY(fake.allAnswersUsed());
    // The console hears of the refusal once, although the box was shown three times.
    QCOMPARE(run.errorLines.size(), 1);
    QCOMPARE(run.logins, 0);
    // The failed restore must leave even the damaged register byte for byte as it was.
    QCOMPARE(readAll(sj), damaged);
}

void TestStartup::interruptedRestoreIsSettledFirst_data()
{
    QTest::addColumn<bool>("committed");
    QTest::addColumn<QString>("told");
    // An interruption after the new set was complete is carried through; one before that point is
    // dropped, since only part of the files may be there.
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
        // Checked in the test itself and not through startOnce(), so a failed start ends the test
        // here.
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
    // The check of the whole file at the end tells the two sets apart only if they differ now.
    QVERIFY(ourUsers != theirUsers);

    maintenance::RestoreSwap swap(here);
    // Stages the interruption: the archive is unpacked into the scratch folder and no start has
    // dealt with it yet. An empty result means success.
    QCOMPARE(maintenance::数据解包(archive, swap.scratchFolder()), QString());
    QString why;
    // The commit declares the new set complete. Without it the unpacked files just lie in the
    // scratch folder, and the next start discards them.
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
    // Settled in both cases, so a further start has nothing left to finish or to tell.
    QVERIFY(!swap.isPending());
    // A restore finished here is one the trail never heard of; one dropped changed nothing.
    QStringList restores;
    for (const store::AuditEntry &entry : testing_support::auditEntries(store::dataFile(here, u".audit.kx"_s)))
        if (entry.event == u"数据恢复"_s)
            restores << testing_support::auditDetail(entry, u"方式"_s)->after;
    // One entry for the restore completed at the start, none for the one that was dropped.
    QCOMPARE(restores, committed ? QStringList{u"上次被中断的恢复在启动时完成"_s} : QStringList());
}

void TestStartup::secondCopyIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Held by the test itself until the end of the function, as a running copy would hold it; the
    // start has to be turned away even within the same process.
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
    // The folder belongs to the other copy, so the refused start must not create any data file in
    // it.
    QVERIFY(!QFile::exists(store::dataFile(dir.path(), u"sj.kx"_s)));
}

void TestStartup::refusalLineComesBeforeTheBox()
{
    // Notes how many console lines were out when the box came up.
    struct NotingBoxes final : platform::MessageBoxes
    {
        // Keeps a reference to the Run's own list, so it sees lines added after it was made. The
        // Run has to be declared before it and outlive it.
        explicit NotingBoxes(const QStringList &lines) : lines(lines) {}
        platform::Answer show(QWidget *, const platform::Message &) override
        {
            // The count is taken at the moment the box would appear; looking at the list after the
            // run could not show which came first.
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
    // The same fake platform in all its parts but the first, where the noting boxes take the place
    // of the fake ones.
    const platform::Platform seams{boxes,     fake.files, fake.fonts,       fake.printers,
                                   fake.urls, fake.clock, fake.formPrinter, fake.passphrases};
    QVERIFY(app::runProgram(seams, dir.path(), run.hooks()) != 0);
    // One element says there was one box, and its value says one line was already out. A box shown
    // before the line would give 0.
    QCOMPARE(boxes.linesAtBox, QList<int>{1});
}

void TestStartup::windowTitlesCarryNoDisplayName()
{
    auto *application = qobject_cast<QApplication *>(QCoreApplication::instance());
    QVERIFY(application);
    const QString original = QCoreApplication::applicationName();
    // Puts the name back on every way out, including the early return of a failed check, because
    // the name belongs to the whole application.
    const auto restore = qScopeGuard([&original] { QCoreApplication::setApplicationName(original); });
    app::prepareApplication(*application);
    QCOMPARE(QGuiApplication::applicationDisplayName(), u"岫禾出生医学证明管理系统"_s);
    // A display name of its own would be appended to every title on X11
    // ("…v2.05 — 岫禾出生医学证明管理系统"); without one it follows the name.
    QCoreApplication::setApplicationName(u"另一个名字"_s);
    QCOMPARE(QGuiApplication::applicationDisplayName(), u"另一个名字"_s);
}

void TestStartup::entriesLeftWaitingReachTheTrailAtStartAndExit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    startOnce(dir.path());
    const QString trail = store::dataFile(dir.path(), u".audit.kx"_s);
    // As a crash leaves it: an entry committed with its change, not yet drained.
    auditedChange(dir.path(), u"N1"_s);
    // Makes sure the entry really is waiting; otherwise the 0 seen at the login would prove
    // nothing.
    QCOMPARE(store::audit::pendingCount(trail), 1);

    testing_support::FakePlatform fake;
    Run run;
    run.loginSucceeds = true;
    qint64 waitingAtLogin = -1;
    QStringList trailAtLogin;
    app::StartupHooks hooks = run.hooks();
    // Keeps the Run's own hook so that the new one can look at the trail first and then log in as
    // usual.
    const auto login = hooks.login;
    hooks.login = [&](session::Session &context, QWidget *parent) {
        // Read while the login is up, which shows that the start moved the entry to the trail
        // before anyone logged in.
        waitingAtLogin = store::audit::pendingCount(trail);
        trailAtLogin = trailAsItIs(dir.path());
        return login(context, parent);
    };
    // A change while the program runs, its drain not come yet at the end.
    hooks.runEventLoop = [&](app::主窗口 &) {
        // Written on a connection of its own just before the loop ends, so only the program's exit
        // is left to bring it to the trail.
        auditedChange(dir.path(), u"N2"_s);
        return 0;
    };
    QCOMPARE(app::runProgram(fake.get(), dir.path(), hooks), 0);
    QCOMPARE(waitingAtLogin, 0);
    QCOMPARE(trailAtLogin, QStringList{u"N1"_s});
    QCOMPARE(store::audit::pendingCount(trail), 0);
    QCOMPARE(trailAsItIs(dir.path()).mid(0, 1), QStringList{u"N1"_s});
    // Only its presence is checked, as the run may add entries of its own around it.
    QVERIFY(trailAsItIs(dir.path()).contains(u"N2"_s));
    // Entries brought over at two different times, at the start and at the exit, must still link
    // into one unbroken chain.
    QVERIFY(store::audit::verifyChain(trail).intact);
}

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
