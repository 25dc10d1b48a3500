/*
 * Drives the login window with real key and mouse events against a temporary data folder and a
 * faked platform, then checks the window, the messages shown, the session's operator and the
 * stored user records. A small scene object owns folder, fakes, session and window; a test opens
 * the data first, and the window is created when first asked for, so whatever it reads at creation
 * must be in place by then. From login mode, 设置密码 leads to the settings after a right password and
 * to recovery after a wrong one. The last tests cover users whose secrets are still stored as
 * plain text.
 */
#include "audit/core/change_entries.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "support/core/server_roots.h"
#include "support/gui/data_folder.h"
#include "support/gui/fake_platform.h"
#include "users/login_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using platform::Icon;
using testing_support::FakePlatform;
using testing_support::onlyBox;

namespace {

// QTest::keyClicks only knows Latin-1; Chinese goes in as key events with their text,
// as an input method delivers it.
void 键入(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Characters go in one by one as key events, so a box that limits its length can refuse a
        // single keystroke, as it would for a person typing.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            // The key code says nothing here; the line edit takes the text that the event carries.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Expected when the first user is still 超级用户 and the settings are the default ones. The leading
// space is part of the text.
const QString 初始提示 = u" 建议使用1024*768分辩率！初始密码均为kite！请修改！"_s;
// The same three buttons serve each mode under different captions, so comparing the captions tells
// which mode the window is in. Recovery has a third set, written out in its own test.
const QStringList 登录按钮{u"进入"_s, u"设置密码"_s, u"退出"_s};
const QStringList 设置按钮{u"保存设置"_s, u"设置密码"_s, u"返回"_s};

// One data folder with its first-run files, fake seams and a login window on it.
struct 场景
{
    // The default moment is a Wednesday morning, on which the expected weekday 三 in several tests
    // rests.
    explicit 场景(const QDateTime &now = QDateTime(QDate(2024, 3, 6), QTime(9, 30)), store::AppSettings settings = {})
        : context(dir.path(), fake.get(), audit::改动条目(), std::move(settings))
    {
        // Set before a window exists, because the greeting and the status text depend on the time
        // at which the window is created.
        fake.clock.set(now);
    }

    // Has to come before the window is first asked for, unless a test prepares its own users file,
    // which comes earlier still. The reason of a failure goes to the test log, and false ends the
    // test.
    bool 打开数据()
    {
        const QString failure = testing_support::openDataFolder(context);
        if (!failure.isEmpty())
            qWarning() << failure;
        return failure.isEmpty();
    }

    // Creates the window on the first call and returns the same one afterwards, also when a login
    // has hidden it, so result() can still be read. Tests use this order: a change made to the
    // users file before the first call is seen at creation, a later one happens behind the list.
    // Waiting for activation matters because QApplication::focusWidget() needs an active window.
    users::登录窗口 &窗口()
    {
        if (!window) {
            window = std::make_unique<users::登录窗口>(context);
            window->show();
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window.get()))
                qWarning("login window did not become active");
        }
        return *window;
    }

    // Looking up a control also creates the window if there is none yet. An unknown name gives a
    // null pointer.
    template <typename T> T *控件(const QString &name) { return 窗口().findChild<T *>(name); }
    // The number is part of the object name: 2 gives 编辑框2, the password. In the group box 4 is the
    // user name, 5 the new password, 6 the question and 7 the answer.
    QLineEdit *编辑框(int n) { return 控件<QLineEdit>(u"编辑框"_s + QString::number(n)); }
    QPushButton *按钮(int n) { return 控件<QPushButton>(u"按钮"_s + QString::number(n)); }
    QComboBox *组合框() { return 控件<QComboBox>(u"组合框1"_s); }
    QGroupBox *分组框() { return 控件<QGroupBox>(u"分组框1"_s); }
    QStringList 按钮文字() { return {按钮(1)->text(), 按钮(2)->text(), 按钮(3)->text()}; }

    // A mouse event, not a call to click(): it also moves the focus the way a user's click does,
    // and a disabled button ignores it.
    void 点击(int n) { QTest::mouseClick(按钮(n), Qt::LeftButton); }
    // Clears first, so the box ends up with the typed text alone, or with as much of it as the box
    // accepts.
    void 输入(int n, const QString &text)
    {
        编辑框(n)->clear();
        键入(编辑框(n), text);
    }
    // The right password, then 设置密码: the boxes for the user's own settings.
    void 进入设置(const QString &password = u"kite"_s)
    {
        // Acts for the user selected in the list. With a password that does not match, the same
        // two steps lead to recovery instead.
        输入(2, password);
        点击(2);
    }

    // Field of the users record at that number, read without disturbing the window.
    QString 用户字段(int number, const QString &field)
    {
        // Records count from 1: in a new folder 1 is 超级用户 and 2 is 普通用户.
        return context.engine.file(store::别名::yh).readAt(number, field).toString();
    }
    // Writes to the users file past the window, so neither its checks nor its hashing apply. This
    // is how tests put a plain text password in place or rename a user behind the list.
    bool 改用户字段(int number, const QString &field, const QString &value)
    {
        store::RecordHandle yh = context.engine.file(store::别名::yh);
        yh.moveTo(number);
        return yh.write(QVariantMap{{field, value}});
    }

    // The order of these members matters. The session is built from the folder's path and the
    // fakes, so both must exist before it; destruction runs the other way, and the window goes
    // before the session it was given.
    QTemporaryDir dir;
    FakePlatform fake;
    session::Session context;
    std::unique_ptr<users::登录窗口> window;
};

// The status text once the hint about initial passwords no longer applies. For 2024年3月6日 and 三 it
// ends in 今天是2024年3月6日星期三, with month and day not padded by zeros.
QString 欢迎(const QString &date, const QString &weekday)
{
    return u"        欢迎使用！今天是"_s + date + u"星期"_s + weekday;
}

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name and _data added. Each run
// builds a new scene, so logins and changed passwords do not reach the next one.
class TestLoginWindow : public QObject
{
    Q_OBJECT

private slots:
    // Passwords are hashed at a reduced cost, since so many of the tests create users, save
    // secrets or log in.
    void initTestCase() { store::passwords::useFastCostForTests(); }

    void controlsAtTheirPlaces_data();
    void controlsAtTheirPlaces();
    void windowHasNoCaptionAndFixedSize();
    void createdState();

    void greetingByHour_data();
    void greetingByHour();
    void welcomeWeekday_data();
    void welcomeWeekday();
    void initialPasswordHintUsesSetting();
    void emptyUsersFile();

    void loginSetsOperatorAndAccepts_data();
    void loginSetsOperatorAndAccepts();
    void execReturnsAcceptedAfterLogin();
    void wrongPasswordClearsBox();
    void unknownUser();
    void emptyStoredPasswordLogsInWithEmptyBox();
    void closingWithoutLoginRejects_data();
    void closingWithoutLoginRejects();
    void selectionChangePutsFocusInPassword();

    void settingsModeShowsFields();
    void settingsSaveWithEmptyBoxesKeepsSecrets();
    void settingsSaveNewPasswordThenLogin();
    void settingsUnknownUser();
    void settingsSaveFailureShowsEngineError();
    void nameAndQuestionBoxesHoldEightBytes_data();
    void nameAndQuestionBoxesHoldEightBytes();
    void focusSelectsWholeText_data();
    void focusSelectsWholeText();

    void recoveryMode();
    void recoveryDoesNotShowEarlierSecrets();
    void backRestoresLoginMode_data();
    void backRestoresLoginMode();
    // Both ways back to login mode, 返回 and Escape, are tried from the same two starting points.
    void escapeGoesBackFromSettingsAndRecovery_data() { backRestoresLoginMode_data(); }
    void escapeGoesBackFromSettingsAndRecovery();

    void legacyPlainTextUsersFile();
    void legacyAnswerServesRecovery();
    void legacyPasswordRehashedAtLogin();
    void failedHashingKeepsStoredPassword();
    void failedHashingAtLoginKeepsLegacyPassword();
};

// Positions count from the parent named in the second column. 组合框1 at (64, 13) inside 外形框1 at (53,
// 59) is therefore at (117, 72) in the window. 分组框1 covers the area of the login frame down to y =
// 149 and leaves the buttons at y = 155 in view.
void TestLoginWindow::controlsAtTheirPlaces_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("图片框1") << u"图片框1"_s << u"登录窗口"_s << QRect(-3, 13, 315, 37);
    QTest::newRow("外形框1") << u"外形框1"_s << u"登录窗口"_s << QRect(53, 59, 200, 88);
    QTest::newRow("图片框2") << u"图片框2"_s << u"外形框1"_s << QRect(13, 10, 43, 36);
    QTest::newRow("图片框3") << u"图片框3"_s << u"外形框1"_s << QRect(16, 47, 38, 35);
    QTest::newRow("组合框1") << u"组合框1"_s << u"外形框1"_s << QRect(64, 13, 123, 20);
    QTest::newRow("编辑框2") << u"编辑框2"_s << u"外形框1"_s << QRect(64, 53, 123, 20);
    QTest::newRow("标签5") << u"标签5"_s << u"登录窗口"_s << QRect(88, 51, 129, 13);
    QTest::newRow("分组框1") << u"分组框1"_s << u"登录窗口"_s << QRect(6, 7, 294, 142);
    QTest::newRow("编辑框4") << u"编辑框4"_s << u"分组框1"_s << QRect(104, 34, 128, 18);
    QTest::newRow("编辑框5") << u"编辑框5"_s << u"分组框1"_s << QRect(103, 58, 128, 18);
    QTest::newRow("编辑框6") << u"编辑框6"_s << u"分组框1"_s << QRect(103, 82, 128, 18);
    QTest::newRow("编辑框7") << u"编辑框7"_s << u"分组框1"_s << QRect(103, 106, 128, 18);
    QTest::newRow("按钮1") << u"按钮1"_s << u"登录窗口"_s << QRect(45, 155, 66, 21);
    QTest::newRow("按钮2") << u"按钮2"_s << u"登录窗口"_s << QRect(120, 155, 66, 21);
    QTest::newRow("按钮3") << u"按钮3"_s << u"登录窗口"_s << QRect(195, 155, 66, 21);
    QTest::newRow("状态条1") << u"状态条1"_s << u"登录窗口"_s << QRect(0, 176, 306, 20);
}

void TestLoginWindow::controlsAtTheirPlaces()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);

    场景 s;
    QVERIFY(s.打开数据());
    auto *control = s.控件<QWidget>(name);
    QVERIFY2(control, qPrintable(name));
    // The lookup by name finds a control at any depth, so its parent is checked on its own; a
    // geometry means little without it.
    QCOMPARE(control->parentWidget()->objectName(), container);
    QCOMPARE(control->geometry(), geometry);
}

void TestLoginWindow::windowHasNoCaptionAndFixedSize()
{
    场景 s;
    QVERIFY(s.打开数据());
    auto &window = s.窗口();
    // Blank, not empty: for an empty title the platform shows the program's name.
    QVERIFY(!window.windowTitle().isEmpty());
    QVERIFY(window.windowTitle().trimmed().isEmpty());
    const Qt::WindowFlags flags = window.windowFlags();
    // With this flag the window picks its title bar buttons itself, and the checks below expect
    // the close button without the other two.
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(window.size(), QSize(312, 206));
    // Equal smallest and largest sizes are what keep the window from being resized.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(s.编辑框(2)->echoMode(), QLineEdit::Password);
    // The style sheet takes the masking character by its code; 42 is the asterisk.
    QVERIFY(s.编辑框(2)->styleSheet().contains(u"lineedit-password-character: 42"_s));
    QCOMPARE(s.分组框()->title(), u"密码设置："_s);
}

void TestLoginWindow::createdState()
{
    场景 s;
    QVERIFY(s.打开数据());
    auto &window = s.窗口();
    QCOMPARE(s.组合框()->count(), 2);
    QCOMPARE(s.组合框()->itemText(0), u"超级用户"_s);
    QCOMPARE(s.组合框()->itemText(1), u"普通用户"_s);
    QCOMPARE(s.组合框()->currentIndex(), 0);
    QVERIFY(s.编辑框(2)->text().isEmpty());
    QVERIFY(s.分组框()->isHidden());
    QCOMPARE(s.按钮文字(), 登录按钮);
    QCOMPARE(window.状态条文本(), 初始提示);
    // The window's own answer is compared above and the label in the status bar here, so a text
    // that is reported but not shown would be noticed.
    QCOMPARE(s.控件<QStatusBar>(u"状态条1"_s)->findChild<QLabel *>()->text(), 初始提示);
    // The first user is already selected, so typing can start with the password.
    QCOMPARE(QApplication::focusWidget(), s.编辑框(2));
}

// The rows sit on both sides of each change: 05:59 is still 凌晨 and 06:00 is 上午, and the same holds
// at 12:00 and 18:00.
void TestLoginWindow::greetingByHour_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("greeting");
    QTest::newRow("02:00") << QTime(2, 0) << u" 凌晨好！请先登录！"_s;
    QTest::newRow("05:59") << QTime(5, 59) << u" 凌晨好！请先登录！"_s;
    QTest::newRow("06:00") << QTime(6, 0) << u" 上午好！请先登录！"_s;
    QTest::newRow("11:59") << QTime(11, 59) << u" 上午好！请先登录！"_s;
    QTest::newRow("12:00") << QTime(12, 0) << u" 下午好！请先登录！"_s;
    QTest::newRow("17:59") << QTime(17, 59) << u" 下午好！请先登录！"_s;
    QTest::newRow("18:00") << QTime(18, 0) << u" 晚上好！请先登录！"_s;
    QTest::newRow("23:59") << QTime(23, 59) << u" 晚上好！请先登录！"_s;
}

void TestLoginWindow::greetingByHour()
{
    QFETCH(QTime, time);
    QFETCH(QString, greeting);
    场景 s(QDateTime(QDate(2024, 3, 6), time));
    QVERIFY(s.打开数据());
    QCOMPARE(s.控件<QLabel>(u"标签5"_s)->text(), greeting);
}

// Sunday is written 日, not as a number, which makes it a case of its own. The Saturday row adds a
// two-digit month and day.
void TestLoginWindow::welcomeWeekday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Sunday") << QDate(2024, 3, 3) << 欢迎(u"2024年3月3日"_s, u"日"_s);
    QTest::newRow("Monday") << QDate(2024, 3, 4) << 欢迎(u"2024年3月4日"_s, u"一"_s);
    QTest::newRow("Wednesday") << QDate(2024, 3, 6) << 欢迎(u"2024年3月6日"_s, u"三"_s);
    QTest::newRow("Saturday") << QDate(2023, 12, 30) << 欢迎(u"2023年12月30日"_s, u"六"_s);
}

// With another user first, the status bar greets with the date instead of the hint.
void TestLoginWindow::welcomeWeekday()
{
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    场景 s(QDateTime(today, QTime(10, 0)));
    QVERIFY(s.打开数据());
    // Has to happen before the first call of 窗口(), as the text is chosen when the window is
    // created.
    QVERIFY(s.改用户字段(1, u"用户名"_s, u"张三"_s));
    QCOMPARE(s.窗口().状态条文本(), expected);
    QVERIFY(!s.窗口().状态条文本().contains(u"初始密码"_s));
}

// The setting shows up in two places: in the hint, and in the password given to the first-run
// users, which the login at the end proves.
void TestLoginWindow::initialPasswordHintUsesSetting()
{
    store::AppSettings settings;
    settings.初始密码 = u"abc123"_s;
    场景 s(QDateTime(QDate(2024, 3, 6), QTime(9, 0)), settings);
    QVERIFY(s.打开数据());
    QCOMPARE(s.窗口().状态条文本(), u" 建议使用1024*768分辩率！初始密码均为abc123！请修改！"_s);

    s.输入(2, u"abc123"_s);
    s.点击(1);
    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
}

void TestLoginWindow::emptyUsersFile()
{
    场景 s;
    QVERIFY(s.打开数据());
    store::RecordHandle yh = s.context.engine.file(store::别名::yh);
    // Each round deletes and purges the first record, so the count falls until none is left. The
    // window does not exist yet and will find the empty file.
    while (yh.recordCount() > 0) {
        yh.first();
        yh.deleteCurrent();
        QVERIFY(yh.purge());
    }
    QCOMPARE(s.组合框()->count(), 0);
    QCOMPARE(s.窗口().状态条文本(), 欢迎(u"2024年3月6日"_s, u"三"_s));

    // With nobody to select, both buttons answer with a message of their own and the window stays
    // open.
    s.点击(1);
    QCOMPARE(s.fake.messages.texts(), QStringList{u"无此用户！请检查后重新输入！"_s});
    s.点击(2);
    QCOMPARE(s.fake.messages.texts().last(), u"请先输入用户名！"_s);
    QVERIFY(s.窗口().isVisible());
}

void TestLoginWindow::loginSetsOperatorAndAccepts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("type");
    QTest::newRow("administrator") << 0 << u"超级用户"_s << u"管理员"_s;
    QTest::newRow("ordinary") << 1 << u"普通用户"_s << u"普通用户"_s;
}

// A login leaves its result in the session, where the rest of the program finds the operator's
// name and type. It shows no message.
void TestLoginWindow::loginSetsOperatorAndAccepts()
{
    QFETCH(int, index);
    QFETCH(QString, user);
    QFETCH(QString, type);
    场景 s;
    QVERIFY(s.打开数据());
    s.组合框()->setCurrentIndex(index);
    s.输入(2, u"kite"_s);
    s.点击(1);

    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
    QVERIFY(!s.窗口().isVisible());
    QCOMPARE(s.context.当前操作员, user);
    // The users file holds the type as text; it is turned into the session's value before the two
    // are compared.
    QVERIFY(s.context.当前操作员类型 == store::操作员类型于(type));
    QVERIFY(s.fake.messages.shown().isEmpty());
}

// Uses a window of its own because exec() blocks. The timer is queued beforehand and fires inside
// the dialog's event loop, where it types the password and logs in.
void TestLoginWindow::execReturnsAcceptedAfterLogin()
{
    场景 s;
    QVERIFY(s.打开数据());
    users::登录窗口 window(s.context);
    QTimer::singleShot(0, &window, [&window] {
        QTest::keyClicks(window.findChild<QLineEdit *>(u"编辑框2"_s), u"kite"_s);
        window.findChild<QPushButton *>(u"按钮1"_s)->click();
    });
    QCOMPARE(window.exec(), int(QDialog::Accepted));
    QCOMPARE(s.context.当前操作员, u"超级用户"_s);
}

void TestLoginWindow::wrongPasswordClearsBox()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.输入(2, u"Kite"_s); // case matters
    // Takes the focus out of the password box, so that finding it there again shows that the
    // window put it back.
    s.按钮(3)->setFocus();
    s.点击(1);

    // onlyBox expects a single message with this text, title and icon. Here the title is empty and
    // there is no icon.
    QCOMPARE(s.fake.messages.boxes(), onlyBox(u"密码不正确！请检查后重新输入！"_s, QString(), Icon::None));
    QVERIFY(s.编辑框(2)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), s.编辑框(2));
    QVERIFY(s.窗口().isVisible());
    QVERIFY(s.context.当前操作员.isEmpty());
}

// The list still offers 超级用户 after the record has been renamed, so the login fails on the name: it
// is looked up in the file at the click, not taken from the list.
void TestLoginWindow::unknownUser()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.窗口();
    // The list was filled at creation; the record's name changes behind it.
    QVERIFY(s.改用户字段(1, u"用户名"_s, u"改名了"_s));
    s.输入(2, u"kite"_s);
    s.点击(1);

    QCOMPARE(s.fake.messages.boxes(), onlyBox(u"无此用户！请检查后重新输入！"_s, QString(), Icon::None));
    QVERIFY(s.编辑框(2)->text().isEmpty());
    QVERIFY(s.窗口().isVisible());
    QVERIFY(s.context.当前操作员.isEmpty());
}

void TestLoginWindow::emptyStoredPasswordLogsInWithEmptyBox()
{
    场景 s;
    QVERIFY(s.打开数据());
    // An empty stored password is met by an empty box, so nothing is typed before the click.
    QVERIFY(s.改用户字段(2, u"密码"_s, QString()));
    s.组合框()->setCurrentIndex(1);
    s.点击(1);
    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
    QCOMPARE(s.context.当前操作员, u"普通用户"_s);
}

void TestLoginWindow::closingWithoutLoginRejects_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("退出") << u"退出"_s;
    QTest::newRow("close box") << u"close"_s;
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("Escape twice in settings mode") << u"settings-escape"_s;
}

// Whichever way the window is left, exec() reports a rejection and the session has neither an
// operator's name nor a type.
void TestLoginWindow::closingWithoutLoginRejects()
{
    QFETCH(QString, how);
    场景 s;
    QVERIFY(s.打开数据());
    users::登录窗口 window(s.context);
    QTimer::singleShot(0, &window, [&] {
        if (how == u"退出"_s) {
            window.findChild<QPushButton *>(u"按钮3"_s)->click();
        } else if (how == u"close"_s) {
            window.close();
        } else {
            if (how == u"settings-escape"_s) {
                QTest::keyClicks(window.findChild<QLineEdit *>(u"编辑框2"_s), u"kite"_s);
                window.findChild<QPushButton *>(u"按钮2"_s)->click();
                // The first Escape only leaves the settings.
                QTest::keyClick(window.findChild<QLineEdit *>(u"编辑框4"_s), Qt::Key_Escape);
            }
            // Reached by both Escape rows. In the settings row the key before it went to 编辑框4 and
            // led back to login mode, so this second one closes the window.
            QTest::keyClick(window.findChild<QLineEdit *>(u"编辑框2"_s), Qt::Key_Escape);
        }
    });
    QCOMPARE(window.exec(), int(QDialog::Rejected));
    QVERIFY(s.context.当前操作员.isEmpty());
    QVERIFY(!s.context.当前操作员类型);
}

// A selection made by the program is enough to move the focus; no click on the list is needed.
void TestLoginWindow::selectionChangePutsFocusInPassword()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.按钮(3)->setFocus();
    QCOMPARE(QApplication::focusWidget(), s.按钮(3));
    s.组合框()->setCurrentIndex(1);
    QCOMPARE(QApplication::focusWidget(), s.编辑框(2));
}

void TestLoginWindow::settingsModeShowsFields()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.进入设置();

    QVERIFY(s.分组框()->isVisible());
    QCOMPARE(s.按钮文字(), 设置按钮);
    QVERIFY(s.按钮(1)->isEnabled());
    QCOMPARE(s.编辑框(4)->text(), u"超级用户"_s);
    // The stored question is shown for editing. The new password and the answer start out empty,
    // because the file holds their hashes and not the texts.
    QCOMPARE(s.编辑框(6)->text(), u"kite"_s);
    QVERIFY(s.编辑框(5)->text().isEmpty());
    QVERIFY(s.编辑框(7)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), s.编辑框(4));
    // Waits, because the selection may follow a moment after the box has received the focus.
    QTRY_COMPARE(s.编辑框(4)->selectedText(), u"超级用户"_s);
    QCOMPARE(s.窗口().状态条文本(), u"  请输入提示问题及回答信息，如果密码遗忘可以找回！"_s);
    QVERIFY(s.fake.messages.shown().isEmpty());
}

void TestLoginWindow::settingsSaveWithEmptyBoxesKeepsSecrets()
{
    场景 s;
    QVERIFY(s.打开数据());
    // The stored texts themselves are kept for comparison: an empty box has to leave them exactly
    // as they were, not merely matching.
    const QString password = s.用户字段(1, u"密码"_s);
    const QString answer = s.用户字段(1, u"密码回答问题"_s);
    QVERIFY(store::passwords::isHash(password));

    s.进入设置();
    s.输入(4, u"管理甲"_s);
    s.输入(6, u"猫的名字"_s);
    s.点击(1);

    QCOMPARE(s.fake.messages.boxes(), onlyBox(u"修改成功！下次登陆时将启用新密码！"_s, QString(), Icon::Information));

    QCOMPARE(s.用户字段(1, u"用户名"_s), u"管理甲"_s);
    QCOMPARE(s.用户字段(1, u"密码提示问题"_s), u"猫的名字"_s);
    QCOMPARE(s.用户字段(1, u"密码"_s), password);
    QCOMPARE(s.用户字段(1, u"密码回答问题"_s), answer);
    // The save writes name and question alone; the type and the other user's record stay as they
    // are.
    QCOMPARE(s.用户字段(1, u"类型"_s), u"管理员"_s);
    QCOMPARE(s.用户字段(2, u"用户名"_s), u"普通用户"_s);

    QVERIFY(s.分组框()->isHidden());
    QCOMPARE(s.按钮文字(), 登录按钮);
    // The first user is now called 管理甲, and the status bar shows the date where the hint about
    // initial passwords stood.
    QCOMPARE(s.窗口().状态条文本(), 欢迎(u"2024年3月6日"_s, u"三"_s));
    // The list keeps the old name until the next start.
    QCOMPARE(s.组合框()->itemText(0), u"超级用户"_s);
}

// Both secrets are typed this time, so both are stored anew, as hashes that match the typed text
// without containing it.
void TestLoginWindow::settingsSaveNewPasswordThenLogin()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.进入设置();
    s.输入(5, u"n3w-Pass"_s);
    s.输入(7, u"white"_s);
    s.点击(1);
    QCOMPARE(s.fake.messages.texts(), QStringList{u"修改成功！下次登陆时将启用新密码！"_s});

    const QString stored = s.用户字段(1, u"密码"_s);
    QVERIFY(store::passwords::isHash(stored));
    QVERIFY(!stored.contains(u"n3w-Pass"_s));
    QVERIFY(store::passwords::matches(u"n3w-Pass"_s, stored));
    QVERIFY(store::passwords::matches(u"white"_s, s.用户字段(1, u"密码回答问题"_s)));

    // The old password still in the box no longer opens the door.
    s.点击(1);
    QCOMPARE(s.fake.messages.texts().last(), u"密码不正确！请检查后重新输入！"_s);
    // The list entry needs no change, since the save kept the user's name and replaced the secrets
    // alone.
    s.输入(2, u"n3w-Pass"_s);
    s.点击(1);
    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
    QCOMPARE(s.context.当前操作员, u"超级用户"_s);
}

// The same renamed record as in unknownUser, met through 设置密码. The message is a different one, and
// the window stays in login mode.
void TestLoginWindow::settingsUnknownUser()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.窗口();
    QVERIFY(s.改用户字段(1, u"用户名"_s, u"别人"_s));
    s.输入(2, u"kite"_s);
    s.点击(2);

    QCOMPARE(s.fake.messages.boxes(), onlyBox(u"请先输入用户名！"_s, QString(), Icon::None));
    QVERIFY(s.编辑框(2)->text().isEmpty());
    QVERIFY(s.分组框()->isHidden());
    QCOMPARE(s.按钮文字(), 登录按钮);
}

// The name has five Chinese characters, 10 bytes for a field of 8, so the file refuses the write.
// Nothing of it may remain: the new password typed along with the name is not stored either.
void TestLoginWindow::settingsSaveFailureShowsEngineError()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.进入设置();
    // Typing cannot get past the box's width; a text set otherwise meets the file's own check.
    s.编辑框(4)->setText(u"超级用户甲"_s);
    s.输入(5, u"other"_s);
    s.点击(1);

    // Read after the click, as it is the reason the message has to quote.
    const QString reason = s.context.engine.lastError();
    QVERIFY(!reason.isEmpty());
    QCOMPARE(s.fake.messages.boxes(), onlyBox(u"修改密码失败！原因为“"_s + reason + u"”。"_s, u"错误"_s, Icon::Error));

    // The settings stay open, so the name can be shortened and saved again.
    QVERIFY(s.分组框()->isVisible());
    QCOMPARE(s.按钮文字(), 设置按钮);
    QCOMPARE(s.用户字段(1, u"用户名"_s), u"超级用户"_s);
    QVERIFY(store::passwords::matches(u"kite"_s, s.用户字段(1, u"密码"_s)));
}

// A Chinese character takes two bytes and a Latin one takes one. In ab超级用户 that makes 2 + 8 = 10
// bytes, so the last character is refused and ab超级用 fills the eight exactly.
void TestLoginWindow::nameAndQuestionBoxesHoldEightBytes_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("name, Chinese") << 4 << u"超级用户甲"_s << u"超级用户"_s;
    QTest::newRow("name, Latin") << 4 << u"abcdefghij"_s << u"abcdefgh"_s;
    QTest::newRow("name, mixed") << 4 << u"ab超级用户"_s << u"ab超级用"_s;
    QTest::newRow("question, Chinese") << 6 << u"你的生日是哪"_s << u"你的生日"_s;
}

void TestLoginWindow::nameAndQuestionBoxesHoldEightBytes()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    场景 s;
    QVERIFY(s.打开数据());
    s.进入设置();
    // The text arrives key by key, so the characters that fit stay and those beyond the limit are
    // refused one at a time.
    s.输入(box, typed);
    QCOMPARE(s.编辑框(box)->text(), kept);
    // The refused keystroke is told, naming the field; nothing vanishes silently.
    QTRY_VERIFY(!s.fake.messages.shown().isEmpty());
    // The first message is enough: abcdefghij has two characters too many and may bring more than
    // one.
    const auto message = s.fake.messages.shown().first();
    QCOMPARE(message.text, u"“%1”最多只能输入8个字节（4个汉字）。"_s.arg(box == 4 ? u"用户名"_s : u"密码提示问题"_s));
    QCOMPARE(message.title, u"提示！"_s);
    QCOMPARE(message.icon, platform::Icon::Information);
}

void TestLoginWindow::focusSelectsWholeText_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("byMouse");
    for (int box : {4, 5, 6, 7}) {
        QTest::addRow("编辑框%d by program", box) << box << false;
        QTest::addRow("编辑框%d by mouse", box) << box << true;
    }
}

void TestLoginWindow::focusSelectsWholeText()
{
    QFETCH(int, box);
    QFETCH(bool, byMouse);
    场景 s;
    QVERIFY(s.打开数据());
    s.进入设置();
    s.编辑框(box)->setText(u"abc"_s);
    // With the focus elsewhere and nothing selected, a selection found later must come from the
    // box receiving the focus.
    s.按钮(3)->setFocus();
    QVERIFY(!s.编辑框(box)->hasSelectedText());

    // A mouse click normally places the cursor and drops the selection when the button is pressed,
    // so the text has to be selected after that. The check at the end waits for it.
    if (byMouse)
        QTest::mouseClick(s.编辑框(box), Qt::LeftButton, {}, QPoint(5, 9));
    else
        s.编辑框(box)->setFocus(); // as the window itself moves the focus
    QCOMPARE(QApplication::focusWidget(), s.编辑框(box));
    QTRY_COMPARE(s.编辑框(box)->selectedText(), u"abc"_s);
}

// A password that does not match opens recovery for the selected user. The stored answer then
// unlocks saving, and the new password goes into that user's record alone.
void TestLoginWindow::recoveryMode()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.组合框()->setCurrentIndex(1);
    s.输入(2, u"forgot"_s);
    s.点击(2);

    QCOMPARE(s.窗口().状态条文本(), u"  请在回答框内输入您设定的答案！然后点击找回密码！"_s);
    QVERIFY(s.分组框()->isVisible());
    QCOMPARE(s.按钮文字(), (QStringList{u"进入"_s, u"找回密码"_s, u"返回"_s}));
    // Saving stays disabled until the answer has been accepted; otherwise a new password could be
    // set without knowing the old one or the answer.
    QVERIFY(!s.按钮(1)->isEnabled());
    QCOMPARE(s.编辑框(4)->text(), u"普通用户"_s);
    QCOMPARE(s.编辑框(6)->text(), u"kite"_s);
    QCOMPARE(QApplication::focusWidget(), s.编辑框(7));

    // A wrong answer: no message, the focus stays, saving stays out of reach.
    s.输入(7, u"KITE"_s);
    // Moved away so that the focus found in 编辑框7 after the click shows that the window returned it
    // there.
    s.按钮(3)->setFocus();
    s.点击(2);
    QVERIFY(s.fake.messages.shown().isEmpty());
    QCOMPARE(QApplication::focusWidget(), s.编辑框(7));
    QVERIFY(!s.按钮(1)->isEnabled());

    s.输入(7, u"kite"_s);
    s.点击(2);
    QVERIFY(s.fake.messages.shown().isEmpty());
    QVERIFY(s.按钮(1)->isEnabled());
    QCOMPARE(s.按钮(1)->text(), u"保存设置"_s);
    QVERIFY(s.编辑框(5)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), s.编辑框(5));

    // The administrator's stored password, kept to show that saving for record 2 leaves record 1
    // untouched.
    const QString otherUser = s.用户字段(1, u"密码"_s);
    s.输入(5, u"fresh"_s);
    s.点击(1);
    QCOMPARE(s.fake.messages.texts(), QStringList{u"修改成功！下次登陆时将启用新密码！"_s});
    QVERIFY(store::passwords::matches(u"fresh"_s, s.用户字段(2, u"密码"_s)));
    // The answer typed to get in is still in its box during the save, and the stored one matches
    // it afterwards.
    QVERIFY(store::passwords::matches(u"kite"_s, s.用户字段(2, u"密码回答问题"_s)));
    QCOMPARE(s.用户字段(1, u"密码"_s), otherUser);
    QCOMPARE(s.按钮文字(), 登录按钮);
    QVERIFY(s.分组框()->isHidden());

    s.输入(2, u"fresh"_s);
    s.点击(1);
    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
    QCOMPARE(s.context.当前操作员, u"普通用户"_s);
}

// A secret typed for one user must not be handed to whoever opens recovery next.
void TestLoginWindow::recoveryDoesNotShowEarlierSecrets()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.进入设置();
    s.输入(5, u"newpass"_s);
    s.输入(7, u"answer"_s);
    s.点击(1);
    QCOMPARE(s.fake.messages.texts(), QStringList{u"修改成功！下次登陆时将启用新密码！"_s});

    // Both boxes held text when the settings were saved. Opening recovery with a wrong password
    // has to show them empty, although the window is the same one.
    s.输入(2, u"wrong"_s);
    s.点击(2);
    QCOMPARE(s.按钮(2)->text(), u"找回密码"_s);
    QVERIFY(s.编辑框(5)->text().isEmpty());
    QVERIFY(s.编辑框(7)->text().isEmpty());
}

// The password decides which mode is entered, and the test then leaves it: the right one opens the
// settings, the wrong one recovery.
void TestLoginWindow::backRestoresLoginMode_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("from settings") << u"kite"_s;
    QTest::newRow("from recovery") << u"wrong"_s;
}

void TestLoginWindow::escapeGoesBackFromSettingsAndRecovery()
{
    QFETCH(QString, password);
    场景 s(QDateTime(QDate(2024, 3, 3), QTime(20, 0)));
    QVERIFY(s.打开数据());
    s.输入(2, password);
    s.点击(2);
    QVERIFY(s.分组框()->isVisible());
    QWidget *focused = QApplication::focusWidget();
    // The settings start in the name box and recovery in the answer box, so Escape is sent to
    // whichever of them has the focus.
    QVERIFY(focused == s.编辑框(4) || focused == s.编辑框(7));

    QTest::keyClick(focused, Qt::Key_Escape);
    QVERIFY(s.窗口().isVisible());
    QVERIFY(s.分组框()->isHidden());
    QCOMPARE(s.按钮文字(), 登录按钮);
    // Matters for recovery, which had disabled this button; login mode needs it for 进入.
    QVERIFY(s.按钮(1)->isEnabled());
    // Coming back shows the date, not the hint about initial passwords, although the first user is
    // still 超级用户.
    QCOMPARE(s.窗口().状态条文本(), 欢迎(u"2024年3月3日"_s, u"日"_s));

    // In the login mode Escape leaves, as before.
    QTest::keyClick(s.编辑框(2), Qt::Key_Escape);
    QVERIFY(!s.窗口().isVisible());
    QVERIFY(s.context.当前操作员.isEmpty());
}

void TestLoginWindow::backRestoresLoginMode()
{
    QFETCH(QString, password);
    场景 s(QDateTime(QDate(2024, 3, 3), QTime(20, 0)));
    QVERIFY(s.打开数据());
    s.输入(2, password);
    s.点击(2);
    QVERIFY(s.分组框()->isVisible());
    QCOMPARE(s.按钮(3)->text(), u"返回"_s);

    // The button that says 退出 in login mode says 返回 here, and has to leave the mode without
    // closing the window.
    s.点击(3);
    QVERIFY(s.窗口().isVisible());
    QVERIFY(s.分组框()->isHidden());
    QCOMPARE(s.按钮文字(), 登录按钮);
    QVERIFY(s.按钮(1)->isEnabled());
    QCOMPARE(s.窗口().状态条文本(), 欢迎(u"2024年3月3日"_s, u"日"_s));

    // Back in login mode the buttons do their login-mode work again.
    s.输入(2, u"kite"_s);
    s.点击(1);
    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
}

namespace {

// A users file of the older layout: every field text(8), secrets in plain text.
bool 建立旧用户文件(const QString &root, const QList<QVariantList> &records)
{
    // The engine creates its file below this folder, so the folder has to be there first.
    if (!QDir().mkpath(store::dataDir(root)))
        return false;
    // The order of the names is the order of the values in each record: name, password, question,
    // answer, type.
    store::FieldList fields;
    for (const QString &name : {u"用户名"_s, u"密码"_s, u"密码提示问题"_s, u"密码回答问题"_s, u"类型"_s})
        fields.append(store::字段定义{name, store::FieldType::Text, 8});
    store::RecordEngine engine;
    const QString path = store::dataFile(root, u"yh.kx"_s);
    if (!engine.create(path, fields) || !engine.open(path))
        return false;
    for (const QVariantList &record : records) {
        if (!engine.file(store::别名::yh).add(record))
            return false;
    }
    // Closed before the session opens the same file with its own engine.
    engine.closeAll();
    return true;
}

} // namespace

// Opening an older users file turns its plain secrets into hashes. The test follows one such user
// through a refused login, a save with empty secret boxes and a login with the old password.
void TestLoginWindow::legacyPlainTextUsersFile()
{
    if (testing_support::registersOnServer())
        QSKIP("about the data folder's own files; the register is on the server");
    场景 s;
    // Written before the data is opened, so that the session finds this file in place of the
    // first-run users.
    QVERIFY(建立旧用户文件(s.dir.path(), {{u"老王"_s, u"Secret1"_s, u"问题"_s, u"答案"_s, u"管理员"_s},
                                          {u"小李"_s, u"pw"_s, u"问"_s, u"答"_s, u"普通用户"_s}}));
    QVERIFY(s.打开数据());
    // No secret stays readable once the file has been opened; the old texts still match.
    const QList<std::pair<int, QStringList>> secrets = {{1, {u"Secret1"_s, u"答案"_s}}, {2, {u"pw"_s, u"答"_s}}};
    for (const auto &[number, texts] : secrets) {
        for (int i = 0; i < 2; ++i) {
            const QString stored = s.用户字段(number, i == 0 ? u"密码"_s : u"密码回答问题"_s);
            QVERIFY(store::passwords::isHash(stored));
            QVERIFY(store::passwords::matches(texts.at(i), stored));
        }
    }

    // Exact text: another case does not match.
    s.输入(2, u"secret1"_s);
    s.点击(1);
    QCOMPARE(s.fake.messages.texts(), QStringList{u"密码不正确！请检查后重新输入！"_s});

    // A write with both secret boxes left empty keeps them.
    s.进入设置(u"Secret1"_s);
    QCOMPARE(s.按钮(1)->text(), u"保存设置"_s);
    s.点击(1);
    QCOMPARE(s.fake.messages.texts().last(), u"修改成功！下次登陆时将启用新密码！"_s);
    const QString stored = s.用户字段(1, u"密码"_s);
    QVERIFY(store::passwords::isHash(stored));
    QVERIFY(store::passwords::matches(u"Secret1"_s, stored));
    QCOMPARE(s.用户字段(1, u"用户名"_s), u"老王"_s);
    // Saving the first user's settings has left the second user's converted password working.
    QVERIFY(store::passwords::matches(u"pw"_s, s.用户字段(2, u"密码"_s)));

    s.输入(2, u"Secret1"_s);
    s.点击(1);
    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
    QCOMPARE(s.context.当前操作员, u"老王"_s);
    // The type is stored as the text 管理员 and reaches the session as the value of that name.
    QVERIFY(s.context.当前操作员类型 == store::操作员类型::管理员);
}

void TestLoginWindow::legacyAnswerServesRecovery()
{
    if (testing_support::registersOnServer())
        QSKIP("about the data folder's own files; the register is on the server");
    场景 s;
    QVERIFY(建立旧用户文件(s.dir.path(), {{u"老王"_s, u"Secret1"_s, u"问题"_s, u"答案"_s, u"管理员"_s}}));
    QVERIFY(s.打开数据());

    s.输入(2, u"forgot"_s);
    s.点击(2);
    s.输入(7, u"答案"_s);
    // The answer is typed as plain text and has to match the hash that opening the file made of
    // the old one.
    s.点击(2);
    QVERIFY(s.按钮(1)->isEnabled());
    s.输入(5, u"brandnew"_s);
    s.编辑框(7)->clear(); // left empty: keeps the answer, now as its hash
    s.点击(1);

    QCOMPARE(s.fake.messages.texts(), QStringList{u"修改成功！下次登陆时将启用新密码！"_s});
    const QString answer = s.用户字段(1, u"密码回答问题"_s);
    QVERIFY(store::passwords::isHash(answer));
    QVERIFY(store::passwords::matches(u"答案"_s, answer));
    QVERIFY(store::passwords::matches(u"brandnew"_s, s.用户字段(1, u"密码"_s)));
}

// The conversion of plain secrets happens when the data is opened, so one written afterwards is
// still plain at login. A successful login then replaces it with a hash of the same password.
void TestLoginWindow::legacyPasswordRehashedAtLogin()
{
    场景 s;
    QVERIFY(s.打开数据());
    // A plain text that reached the file after it was opened.
    QVERIFY(s.改用户字段(2, u"密码"_s, u"pw"_s));
    s.组合框()->setCurrentIndex(1);
    s.输入(2, u"pw"_s);
    s.点击(1);
    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
    const QString stored = s.用户字段(2, u"密码"_s);
    QVERIFY(store::passwords::isHash(stored));
    QVERIFY(store::passwords::matches(u"pw"_s, stored));
}

void TestLoginWindow::failedHashingKeepsStoredPassword()
{
    场景 s;
    QVERIFY(s.打开数据());
    s.进入设置();
    s.输入(5, u"n3w-Pass"_s);
    // Switched on after the settings have been entered, so the save is what meets the failure.
    store::passwords::failHashingForTests(true);
    // The switch is shared by the whole program. A failed check returns from the test early, and
    // the guard resets the switch then as well, so later tests can hash again.
    const auto restore = qScopeGuard([] { store::passwords::failHashingForTests(false); });
    s.点击(1);

    QCOMPARE(s.fake.messages.boxes(),
             onlyBox(u"修改密码失败！原因为“不能生成密码的密文（内存不足）”。"_s, u"错误"_s, Icon::Error));
    // The window stays in the settings, and the old password in the file still matches.
    QCOMPARE(s.按钮文字(), 设置按钮);
    const QString stored = s.用户字段(1, u"密码"_s);
    QVERIFY(store::passwords::isHash(stored));
    QVERIFY(store::passwords::matches(u"kite"_s, stored));
}

// Replacing a plain password at login is an extra step. When hashing fails, the login still
// succeeds and the stored text stays as it was, so the user is not shut out.
void TestLoginWindow::failedHashingAtLoginKeepsLegacyPassword()
{
    场景 s;
    QVERIFY(s.打开数据());
    QVERIFY(s.改用户字段(2, u"密码"_s, u"pw"_s));
    s.组合框()->setCurrentIndex(1);
    s.输入(2, u"pw"_s);
    store::passwords::failHashingForTests(true);
    const auto restore = qScopeGuard([] { store::passwords::failHashingForTests(false); });
    s.点击(1);

    QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
    QCOMPARE(s.用户字段(2, u"密码"_s), u"pw"_s);
}

QTEST_MAIN(TestLoginWindow)
#include "test_login_window.moc"
