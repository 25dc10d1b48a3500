/*
 * Exercises the user settings window over a temporary data folder: adding, changing and deleting
 * users, the refusals on the way, and what ends up in the yh file and the audit file. Adding and
 * changing share one panel, opened by button 1 or 5, confirmed by button 7 and left by button 9;
 * while it is open the other buttons are disabled. 场景 builds the window on first use, so changes
 * made directly to the yh file have to come before that. Passwords and answers are stored as
 * hashes, so tests check them through UsersService or compare the stored text before and after.
 * The fake platform collects the message boxes, and a test clears them when only later ones
 * matter.
 */
#include "app/command_actions.h"
#include "app/main_window.h"
#include "app/window_openers.h"
#include "audit/core/change_entries.h"
#include "session/session.h"
#include "session/users_service.h"
#include "store/aliases.h"
#include "store/password_hash.h"
#include "support/core/audit_entries.h"
#include "support/gui/data_folder.h"
#include "support/gui/fake_platform.h"
#include "support/gui/shell_fixture.h"
#include "users/user_settings_window.h"
#include "users/user_settings_window_opener.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

using namespace Qt::StringLiterals;
using platform::Icon;
using testing_support::Box;
using testing_support::onlyBox;

namespace {

// The same six characters stand for every password and answer, so the list does not even give away
// their length.
const QString 遮盖 = u"******"_s;

// Text goes in key by key as the keyboard or an input method delivers it
// (QTest's key clicks take ASCII only).
void 键入(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// One user as stored in the yh file: 密码 and 回答 hold the stored form, normally a hash, not what was
// typed. 用户文件 fills the fields by position, so their order here counts.
struct 用户记录
{
    QString 用户名;
    QString 密码;
    QString 提示问题;
    QString 回答;
    QString 类型;
};

// A data folder with its first-run files (超级用户 管理员, 普通用户 普通用户,
// both with kite), fake seams and the window over them.
struct 场景
{
    // The session is built from the folder and the fake, so both are declared before it; the
    // folder, declared first, is removed last.
    QTemporaryDir dir;
    testing_support::FakePlatform fake;
    session::Session session{dir.path(), fake.get(), audit::改动条目()};
    std::unique_ptr<users::用户设置窗口> window;

    场景()
    {
        const QString failure = testing_support::openDataFolder(session);
        if (!failure.isEmpty())
            qWarning() << failure;
    }

    ~场景()
    {
        // Closes from the outside in: the window uses the session, and the engine's files lie in
        // the folder that goes afterwards. An unused queued answer fails the test, since the
        // question it was meant for never came.
        window.reset();
        session.engine.closeAll();
        if (!fake.allAnswersUsed())
            QTest::qFail("a queued answer was never asked for", __FILE__, __LINE__);
    }

    // Creates and shows the window once, then keeps returning it, even after it has been closed.
    // The lookups below go through here, so the first of them opens the window.
    users::用户设置窗口 &窗口()
    {
        if (!window) {
            window = std::make_unique<users::用户设置窗口>(session);
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                qWarning("user settings window not shown");
        }
        return *window;
    }

    template <typename T> T *控件(const QString &name) { return 窗口().findChild<T *>(name); }
    QPushButton *按钮(int n) { return 控件<QPushButton>(u"按钮"_s + QString::number(n)); }
    QLineEdit *框(const QString &name) { return 控件<QLineEdit>(name); }
    QRadioButton *单选框(int n) { return 控件<QRadioButton>(u"单选框"_s + QString::number(n)); }
    QGroupBox *面板() { return 控件<QGroupBox>(u"密码修改1"_s); }
    QTreeView *列表() { return 控件<QTreeView>(u"超级列表框1"_s); }

    void 按(int n) { QTest::mouseClick(按钮(n), Qt::LeftButton); }

    // Selects with a real click in the middle of the row's first cell, so the window's own
    // selection handling runs. Rows count from 0 and sit one below the record number: row 1 is
    // record 2. The rectangle is in viewport coordinates, so the click goes to the viewport.
    void 选中(int row)
    {
        QTreeView *view = 列表();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Replaces the content of the box through key events, so limits on typing apply; setText would
    // pass them by. An empty text just clears the box.
    void 填入(const QString &name, const QString &text)
    {
        QLineEdit *edit = 框(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        键入(edit, text);
    }

    // Returns the displayed texts of one column from top to bottom, which shows both the values
    // and the row order.
    QStringList 列(int column)
    {
        QStringList texts;
        const QAbstractItemModel *model = 列表()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            texts.append(model->index(row, column).data().toString());
        return texts;
    }

    QList<用户记录> 用户文件()
    {
        const store::RecordHandle yh = session.engine.file(store::别名::yh);
        QList<用户记录> users;
        // Records count from 1 and the list from 0, so 用户文件().at(1) is record 2, the ordinary user
        // of the first-run files.
        for (int n = 1; n <= yh.recordCount(); ++n) {
            users.append({yh.readAt(n, u"用户名"_s).toString(), yh.readAt(n, u"密码"_s).toString(),
                          yh.readAt(n, u"密码提示问题"_s).toString(), yh.readAt(n, u"密码回答问题"_s).toString(),
                          yh.readAt(n, u"类型"_s).toString()});
        }
        return users;
    }

    // Reads the user afresh and lets the service compare, because a hash cannot be matched against
    // typed text directly. An unknown name gives false, so a negative check on its own does not
    // prove that the user exists.
    bool 密码是(const QString &name, const QString &typed)
    {
        session::UsersService service(session);
        const auto user = service.查找(name);
        return user && service.核对密码(*user, typed);
    }

    bool 回答是(const QString &name, const QString &typed)
    {
        session::UsersService service(session);
        const auto user = service.查找(name);
        return user && service.核对回答(*user, typed);
    }

    // 添　加 with the given values through the panel, then confirm.
    void 添加(const QString &name, const QString &password, bool 管理员 = false)
    {
        // The panel has to be open before its boxes can be filled. Without 管理员 the preset ordinary
        // type stays. Nothing is reported back: on a refusal the panel stays open, and the caller
        // has to look at the messages or the file.
        按(1);
        填入(u"用户名"_s, name);
        填入(u"密码"_s, password);
        if (管理员)
            QTest::mouseClick(单选框(1), Qt::LeftButton);
        按(7);
    }

    // The main window shows a query result: its file is cx.
    bool 进入查询模式()
    {
        // Copies the whole register, opens the copy and only then switches the view, since the
        // view needs an open file. If copying fails, opening is not tried.
        const QString path = session.dataFile(u"cx.kx"_s);
        if (!session.engine.file(store::别名::sj).copyMatching(path, [](const store::RecordRow &) { return true; }) ||
            !session.engine.open(path))
            return false;
        session.登记.进入查询(store::别名::cx, u"全部"_s);
        return true;
    }
};

} // namespace

class TestUserSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. Building users and checking passwords hash many times over,
    // which the full cost would make slow.
    void initTestCase() { store::passwords::useFastCostForTests(); }
    // Runs after each test and each data row, even a failed one, so the hashing failure switched
    // on in one test cannot leak into the next.
    void cleanup() { store::passwords::failHashingForTests(false); }

    void controlsAsLaidOut()
    {
        场景 s;
        auto &window = s.窗口();
        QCOMPARE(window.windowTitle(), u"用户设置"_s);
        QCOMPARE(window.size(), QSize(389, 286));
        QCOMPARE(s.控件<QGroupBox>(u"密码修改"_s)->title(), u"用户设置"_s);
        QCOMPARE(s.列表()->geometry(), QRect(6, 20, 364, 183));
        QCOMPARE(s.面板()->geometry(), QRect(67, 4, 248, 225));
        // The panel exists from the start and is merely hidden, which is why its geometry can be
        // checked before any button is pressed.
        QVERIFY(!s.面板()->isVisible());
        const QList<std::pair<int, QString>> captions{
            {1, u"添　加"_s}, {5, u"修　改"_s}, {4, u"删　除"_s}, {3, u"退　出"_s}, {9, u"返　回"_s}};
        for (const auto &[n, caption] : captions)
            QCOMPARE(s.按钮(n)->text(), caption);
        QStringList headers;
        for (int column = 0; column < 5; ++column)
            headers.append(s.列表()->model()->headerData(column, Qt::Horizontal).toString());
        QCOMPARE(headers, (QStringList{u"姓名"_s, u"密码"_s, u"密码提示问题"_s, u"密码提示答案"_s, u"用户类型"_s}));
        QCOMPARE(s.框(u"密码"_s)->echoMode(), QLineEdit::Password);
        QCOMPARE(s.框(u"答案"_s)->echoMode(), QLineEdit::Password);
    }

    void listShowsEveryUserInRecordOrder()
    {
        场景 s;
        s.窗口();
        QCOMPARE(s.列(0), (QStringList{u"超级用户"_s, u"普通用户"_s}));
        QCOMPARE(s.列(1), (QStringList{遮盖, 遮盖}));
        QCOMPARE(s.列(2), (QStringList{u"kite"_s, u"kite"_s}));
        QCOMPARE(s.列(3), (QStringList{遮盖, 遮盖}));
        QCOMPARE(s.列(4), (QStringList{u"管理员"_s, u"普通用户"_s}));
        QVERIFY(s.fake.messages.shown().isEmpty());
    }

    void noPasswordOrHashVisible()
    {
        场景 s;
        // Adds a user whose plain password is known, so the test can search for that very text as
        // well as for the start of a hash. The success message is then cleared, so that the last
        // check covers only what follows.
        s.添加(u"甲"_s, u"secret1"_s);
        s.fake.messages.clear();
        // Opens each of the three users for change in turn and goes back. The secret boxes have to
        // start empty, since filling them could only show a hash.
        for (int row = 0; row < 3; ++row) {
            s.选中(row);
            s.按(5);
            QVERIFY(s.面板()->isVisible());
            for (const QLineEdit *edit : s.窗口().findChildren<QLineEdit *>()) {
                QVERIFY2(!edit->text().startsWith(u"$argon2"_s), qPrintable(edit->objectName()));
                QVERIFY(!edit->text().contains(u"secret1"_s));
            }
            QVERIFY(s.框(u"密码"_s)->text().isEmpty());
            QVERIFY(s.框(u"答案"_s)->text().isEmpty());
            s.按(9);
        }
        const QAbstractItemModel *model = s.列表()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                // Covers more than the displayed text: a secret could also come out through the
                // edit value, a tooltip or the status bar.
                for (int role : {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole, Qt::StatusTipRole}) {
                    const QString text = model->index(row, column).data(role).toString();
                    QVERIFY(!text.startsWith(u"$argon2"_s));
                    QVERIFY(!text.contains(u"secret1"_s));
                }
            }
        }
        QCOMPARE(s.列(1), QStringList(3, 遮盖));
        QCOMPARE(s.列(3), QStringList(3, 遮盖));
        QVERIFY(s.fake.messages.shown().isEmpty());
    }

    void addUser()
    {
        场景 s;
        s.按(1);
        QVERIFY(s.面板()->isVisible());
        QCOMPARE(s.按钮(7)->text(), u"添　加"_s);
        // With the panel open, a second add, a change, a delete or closing the window must not be
        // possible. The same four buttons have to come back once the panel closes.
        for (int n : {1, 3, 4, 5})
            QVERIFY(!s.按钮(n)->isEnabled());
        QVERIFY(s.单选框(2)->isChecked());
        QVERIFY(!s.单选框(1)->isChecked());

        s.填入(u"用户名"_s, u"王小二"_s);
        s.填入(u"密码"_s, u"pw1"_s);
        s.填入(u"提示问题"_s, u"宠物"_s);
        s.填入(u"答案"_s, u"旺财"_s);
        s.按(7);

        QCOMPARE(s.fake.messages.boxes(), onlyBox(u"用户添加成功！"_s, u"恭喜！"_s, Icon::Information));
        QVERIFY(!s.面板()->isVisible());
        for (int n : {1, 3, 4, 5})
            QVERIFY(s.按钮(n)->isEnabled());
        QCOMPARE(s.列(0), (QStringList{u"超级用户"_s, u"普通用户"_s, u"王小二"_s}));
        // A new user is appended after the two first-run ones, so it is the third record, at index
        // 2.
        const 用户记录 added = s.用户文件().at(2);
        QCOMPARE(added.提示问题, u"宠物"_s);
        QCOMPARE(added.类型, u"普通用户"_s);
        QVERIFY(store::passwords::isHash(added.密码));
        QVERIFY(store::passwords::isHash(added.回答));
        QVERIFY(s.密码是(u"王小二"_s, u"pw1"_s));
        QVERIFY(s.回答是(u"王小二"_s, u"旺财"_s));
        // Compared as a whole line, so any trace of the password, question or answer in the audit
        // entry would fail the test.
        QCOMPARE(testing_support::lastAuditLine(s.session.dataFile(u".audit.kx"_s)),
                 u"添加用户|用户名=王小二|类型=普通用户"_s);
    }

    void addNeedsNameAndPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << QString() << u"pw"_s << u"请输入用户名！"_s;
        QTest::newRow("no password") << u"甲"_s << QString() << u"请输入密码！"_s;
        // With both missing, only the message about the name appears, as the name is checked
        // first.
        QTest::newRow("neither") << QString() << QString() << u"请输入用户名！"_s;
    }

    void addNeedsNameAndPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        场景 s;
        s.添加(name, password);
        QCOMPARE(s.fake.messages.boxes(), onlyBox(message, QString(), Icon::None));
        // A refusal leaves the panel open, so the user can fill in what is missing, and the file
        // still holds its two users.
        QVERIFY(s.面板()->isVisible());
        QCOMPARE(s.用户文件().size(), 2);
    }

    void nameOfAnotherUserRefused_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("添加") << true;
        QTest::newRow("修改") << false;
    }

    // The login finds a user by name: a second of the same name could never log in.
    void nameOfAnotherUserRefused()
    {
        QFETCH(bool, adding);
        场景 s;
        const QList<用户记录> before = s.用户文件();
        if (adding) {
            s.按(1);
        } else {
            // Row 1 is 普通用户, which then tries to take the name of the other user, 超级用户.
            s.选中(1);
            s.按(5);
        }
        s.填入(u"用户名"_s, u"超级用户"_s);
        s.填入(u"密码"_s, u"other"_s);
        s.按(7);
        QCOMPARE(s.fake.messages.boxes(),
                 onlyBox(u"用户名“超级用户”已经有人使用，请换一个用户名！"_s, u"提示！"_s, Icon::Information));
        QVERIFY(s.面板()->isVisible());
        // The focus goes to the name box, where the conflict has to be resolved.
        QCOMPARE(s.窗口().focusWidget(), s.框(u"用户名"_s));
        const QList<用户记录> after = s.用户文件();
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.at(1).用户名, before.at(1).用户名);
        // A password was typed as well, so an unchanged hash shows that the refusal stopped the
        // whole change and not just the new name.
        QCOMPARE(after.at(1).密码, before.at(1).密码);
        QCOMPARE(s.列(0), (QStringList{u"超级用户"_s, u"普通用户"_s}));
    }

    void nameWiderThanEightBytesRefused()
    {
        场景 s;
        s.按(1);
        // Five characters make 10 bytes, and the limit is 8. The first four fit and stay in the
        // box; the fifth is refused with the message.
        s.填入(u"用户名"_s, u"超级用户甲"_s);
        QTRY_VERIFY(!s.fake.messages.shown().isEmpty());
        QCOMPARE(s.fake.messages.boxes(),
                 onlyBox(u"“用户名”最多只能输入8个字节（4个汉字）。"_s, u"提示！"_s, Icon::Information));
        QCOMPARE(s.框(u"用户名"_s)->text(), u"超级用户"_s);
    }

    void tooWideNameCheckedOnConfirm()
    {
        // A value the program put there (not typed) is checked again on confirm.
        场景 s;
        s.按(1);
        // Nine ASCII letters are 9 bytes, one over the limit. setText sends no key events, so the
        // check while typing does not see them, and the box remains as it is until the confirm.
        s.框(u"用户名"_s)->setText(u"abcdefghi"_s);
        s.填入(u"密码"_s, u"pw"_s);
        s.按(7);
        QCOMPARE(s.fake.messages.boxes(),
                 onlyBox(u"“用户名”最多能存8个字节（一个汉字占2个字节），输入的内容有9个字节。"_s, u"提示！"_s,
                         Icon::Information));
        QVERIFY(s.面板()->isVisible());
        QCOMPARE(s.用户文件().size(), 2);
    }

    void onlyAdministratorKeptUntilSecondAdded()
    {
        场景 s;
        // 超级用户 is the only administrator at this point, so the delete is refused and both rows
        // stay.
        s.选中(0);
        s.按(4);
        QCOMPARE(s.fake.messages.boxes(), onlyBox(u"您必须保留一个管理员！"_s, QString(), Icon::None));
        QCOMPARE(s.列(0), (QStringList{u"超级用户"_s, u"普通用户"_s}));

        s.fake.messages.clear();
        s.添加(u"管理二"_s, u"pw2"_s, true);
        QCOMPARE(s.fake.messages.texts(), QStringList{u"用户添加成功！"_s});
        QCOMPARE(s.列(4), (QStringList{u"管理员"_s, u"普通用户"_s, u"管理员"_s}));

        s.fake.messages.clear();
        // With 管理二 as a second administrator the same delete goes through without any message. The
        // other two users move up a place, in the file as well as in the list: 普通用户 from record 2
        // to 1, 管理二 from 3 to 2.
        s.选中(0);
        s.按(4);
        QVERIFY(s.fake.messages.shown().isEmpty());
        QCOMPARE(s.列(0), (QStringList{u"普通用户"_s, u"管理二"_s}));
        QCOMPARE(s.用户文件().at(0).用户名, u"普通用户"_s);
        QCOMPARE(s.用户文件().at(1).用户名, u"管理二"_s);
    }

    void rowsStayAlignedAfterDelete()
    {
        场景 s;
        s.添加(u"丙"_s, u"pw"_s);
        s.fake.messages.clear();
        s.选中(1);
        s.按(4);
        QVERIFY(s.fake.messages.shown().isEmpty());
        QCOMPARE(s.列(0), (QStringList{u"超级用户"_s, u"丙"_s}));
        // A delete is logged with the old value before each arrow and nothing after it.
        QCOMPARE(testing_support::lastAuditLine(s.session.dataFile(u".audit.kx"_s)),
                 u"删除用户|用户名=普通用户→|类型=普通用户→"_s);
        // Row 1 used to be the deleted user and is now 丙, once row 2. If the window still went by
        // the old numbering, the panel would load another record or none.
        s.选中(1);
        s.按(5);
        QCOMPARE(s.框(u"用户名"_s)->text(), u"丙"_s);
    }

    void lastUserNotDeleted()
    {
        场景 s;
        {
            // Only an ordinary user left: an older file may hold just that.
            store::RecordHandle yh = s.session.engine.file(store::别名::yh);
            // Deletes 超级用户, after which 普通用户 is record 1 and so row 0. This happens before the
            // window is built, so the list starts with a single user.
            yh.moveTo(1);
            yh.deleteCurrent();
            QVERIFY(yh.purge());
        }
        s.选中(0);
        s.按(4);
        // The remaining user is no administrator, so the rule about keeping one does not apply and
        // the rule about the last user has to catch it.
        QCOMPARE(s.fake.messages.boxes(), onlyBox(u"最后一个用户不可以删除！"_s, QString(), Icon::None));
        QCOMPARE(s.用户文件().size(), 1);
    }

    void noSelectionOnlyHints_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("hint");
        QTest::newRow("修改") << 5 << u"请先在列表中选中要修改的用户！"_s;
        QTest::newRow("删除") << 4 << u"请先在列表中选中要删除的用户！"_s;
    }

    void noSelectionOnlyHints()
    {
        QFETCH(int, button);
        QFETCH(QString, hint);
        场景 s;
        // The window opens with no row selected, so pressing the button straight away is enough to
        // reach the hint.
        s.按(button);
        QCOMPARE(s.fake.messages.boxes(), onlyBox(hint, QString(), Icon::None));
        QVERIFY(!s.面板()->isVisible());
        QCOMPARE(s.用户文件().size(), 2);
    }

    void modifyLoadsSelectedUser()
    {
        场景 s;
        s.选中(1);
        s.按(5);
        QVERIFY(s.面板()->isVisible());
        QCOMPARE(s.按钮(7)->text(), u"修　改"_s);
        for (int n : {1, 3, 4, 5})
            QVERIFY(!s.按钮(n)->isEnabled());
        QCOMPARE(s.框(u"用户名"_s)->text(), u"普通用户"_s);
        QCOMPARE(s.框(u"提示问题"_s)->text(), u"kite"_s);
        QVERIFY(s.单选框(2)->isChecked());
        // Goes back and opens the other user, to show that the panel is loaded anew each time: the
        // name and the type button must both change.
        s.按(9);
        s.选中(0);
        s.按(5);
        QCOMPARE(s.框(u"用户名"_s)->text(), u"超级用户"_s);
        QVERIFY(s.单选框(1)->isChecked());
    }

    void onlyAdministratorKeepsTypeButChangesPassword()
    {
        场景 s;
        const 用户记录 before = s.用户文件().at(0);
        s.选中(0);
        s.按(5);
        // Tries to turn the only administrator into an ordinary user, which would leave the file
        // without one.
        QTest::mouseClick(s.单选框(2), Qt::LeftButton);
        s.按(7);
        QCOMPARE(s.fake.messages.boxes(), onlyBox(u"您必须保留一个管理员！"_s, QString(), Icon::None));
        QVERIFY(s.面板()->isVisible());
        // Pressed once more, the refusal stands.
        s.fake.messages.clear();
        s.按(7);
        QCOMPARE(s.fake.messages.texts(), QStringList{u"您必须保留一个管理员！"_s});
        QCOMPARE(s.用户文件().at(0).类型, u"管理员"_s);
        QCOMPARE(s.用户文件().at(0).密码, before.密码);

        s.fake.messages.clear();
        // Back on the administrator type, the same open panel accepts the change, so an earlier
        // refusal must not block later confirms. The old password has to stop working as the new
        // one starts.
        QTest::mouseClick(s.单选框(1), Qt::LeftButton);
        s.填入(u"密码"_s, u"newpass"_s);
        s.按(7);
        QCOMPARE(s.fake.messages.boxes(), onlyBox(u"修改成功！"_s, u"恭喜！"_s, Icon::Information));
        QVERIFY(!s.面板()->isVisible());
        QCOMPARE(s.用户文件().at(0).类型, u"管理员"_s);
        QVERIFY(s.密码是(u"超级用户"_s, u"newpass"_s));
        QVERIFY(!s.密码是(u"超级用户"_s, u"kite"_s));
    }

    void secondAdministratorMayBecomeOrdinary()
    {
        场景 s;
        s.添加(u"管理二"_s, u"pw2"_s, true);
        s.fake.messages.clear();
        // Since 管理二 is an administrator too, the first one may give up the role. The record is
        // changed in place, so the types read 普通用户, 普通用户, 管理员 in the old order.
        s.选中(0);
        s.按(5);
        QTest::mouseClick(s.单选框(2), Qt::LeftButton);
        s.按(7);
        QCOMPARE(s.fake.messages.texts(), QStringList{u"修改成功！"_s});
        QCOMPARE(s.列(4), (QStringList{u"普通用户"_s, u"普通用户"_s, u"管理员"_s}));
    }

    void backFromAdministratorThenOrdinaryUnchecked()
    {
        场景 s;
        s.选中(0);
        s.按(5);
        // Leaves the administrator's panel without saving. If the window remembered that type, the
        // next change, to an ordinary user, would wrongly be refused with the rule about keeping
        // an administrator.
        s.按(9);
        QVERIFY(!s.面板()->isVisible());
        for (int n : {1, 3, 4, 5})
            QVERIFY(s.按钮(n)->isEnabled());
        s.选中(1);
        s.按(5);
        s.填入(u"提示问题"_s, u"新问题"_s);
        s.按(7);
        QCOMPARE(s.fake.messages.boxes(), onlyBox(u"修改成功！"_s, u"恭喜！"_s, Icon::Information));
        QCOMPARE(s.用户文件().at(1).提示问题, u"新问题"_s);
        QCOMPARE(s.用户文件().at(1).类型, u"普通用户"_s);
    }

    void emptySecretBoxesKeepStoredValues()
    {
        场景 s;
        const 用户记录 before = s.用户文件().at(1);
        s.选中(1);
        s.按(5);
        // Only the name changes. The secret boxes open empty, so leaving them empty has to mean
        // keeping the stored values; hashing the empty text instead would lock the user out.
        s.填入(u"用户名"_s, u"普通二"_s);
        s.按(7);
        QCOMPARE(s.fake.messages.texts(), QStringList{u"修改成功！"_s});
        const 用户记录 after = s.用户文件().at(1);
        QCOMPARE(after.用户名, u"普通二"_s);
        // The stored text itself must be identical, so the hash was carried over and not made
        // anew.
        QCOMPARE(after.密码, before.密码);
        QCOMPARE(after.回答, before.回答);
        QCOMPARE(s.列(0), (QStringList{u"超级用户"_s, u"普通二"_s}));
    }

    void newPasswordAndAnswerTakeEffect()
    {
        场景 s;
        s.选中(1);
        s.按(5);
        s.填入(u"密码"_s, u"abc"_s);
        s.填入(u"答案"_s, u"蓝色"_s);
        s.按(7);
        QCOMPARE(s.fake.messages.texts(), QStringList{u"修改成功！"_s});
        QVERIFY(s.密码是(u"普通用户"_s, u"abc"_s));
        QVERIFY(!s.密码是(u"普通用户"_s, u"kite"_s));
        QVERIFY(s.回答是(u"普通用户"_s, u"蓝色"_s));
        QVERIFY(!s.回答是(u"普通用户"_s, u"kite"_s));
        // That they changed, never what they are.
        const QString entry = testing_support::lastAuditLine(s.session.dataFile(u".audit.kx"_s));
        // The name appears as old and new value even though it did not change, which keeps the
        // entry tied to its user.
        QVERIFY2(entry.startsWith(u"修改用户|用户名=普通用户→普通用户|"_s), qPrintable(entry));
        QVERIFY2(entry.contains(u"|密码=已重新设置"_s) && entry.contains(u"|密码回答问题=已重新设置"_s),
                 qPrintable(entry));
        QVERIFY(!entry.contains(u"abc"_s) && !entry.contains(u"蓝色"_s));
    }

    void plainTextSecretsStoredAsHashOnChange()
    {
        场景 s;
        {
            store::RecordHandle yh = s.session.engine.file(store::别名::yh);
            yh.moveTo(2);
            // Writing by field name changes just these two fields and leaves the name, question
            // and type of record 2 alone.
            QVERIFY(yh.write(QVariantMap{{u"密码"_s, u"plain"_s}, {u"密码回答问题"_s, u"猫"_s}}));
        }
        s.选中(1);
        s.按(5);
        // Confirms without typing anything. Saving is enough to turn both plain values into
        // hashes, and the old words must still be accepted afterwards.
        s.按(7);
        QCOMPARE(s.fake.messages.texts(), QStringList{u"修改成功！"_s});
        const 用户记录 after = s.用户文件().at(1);
        QVERIFY(store::passwords::isHash(after.密码));
        QVERIFY(store::passwords::isHash(after.回答));
        QVERIFY(s.密码是(u"普通用户"_s, u"plain"_s));
        QVERIFY(s.回答是(u"普通用户"_s, u"猫"_s));
    }

    // The two modes differ in wording and also in icon: none for adding, information for changing.
    void nothingStoredWhenHashingFails_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Icon>("icon");
        QTest::newRow("添加") << true << u"添加不成功！请退出后重试！"_s << Icon::None;
        QTest::newRow("修改") << false << u"修改不成功！请退出后重试！"_s << Icon::Information;
    }

    void nothingStoredWhenHashingFails()
    {
        QFETCH(bool, adding);
        QFETCH(QString, message);
        QFETCH(Icon, icon);
        场景 s;
        const QList<用户记录> before = s.用户文件();
        if (adding) {
            s.按(1);
            s.填入(u"用户名"_s, u"甲"_s);
        } else {
            s.选中(1);
            s.按(5);
        }
        s.填入(u"密码"_s, u"pw"_s);
        // Switched on just before the confirm, so that preparing the data and opening the panel
        // still work normally; cleanup() switches it off again.
        store::passwords::failHashingForTests(true);
        s.按(7);
        QCOMPARE(s.fake.messages.boxes(), onlyBox(message, QString(), icon));
        QVERIFY(s.面板()->isVisible());
        const QList<用户记录> after = s.用户文件();
        QCOMPARE(after.size(), before.size());
        // Index 1 exists in both modes. When changing, it is the selected user, whose old hash
        // must survive; when adding, the unchanged count shows that no half-made user was stored.
        QCOMPARE(after.at(1).密码, before.at(1).密码);
    }

    void backAndEscapeStoreNothing()
    {
        场景 s;
        s.选中(1);
        s.按(5);
        s.填入(u"用户名"_s, u"改了"_s);
        s.按(9);
        QVERIFY(!s.面板()->isVisible());
        s.按(1);
        s.填入(u"用户名"_s, u"新人"_s);
        // Escape would normally close a whole dialog. Here it may close only the panel, so the
        // window must still be visible afterwards.
        QTest::keyClick(s.框(u"用户名"_s), Qt::Key_Escape);
        QVERIFY(!s.面板()->isVisible());
        QVERIFY(s.窗口().isVisible());
        QCOMPARE(s.列(0), (QStringList{u"超级用户"_s, u"普通用户"_s}));
        QVERIFY(s.fake.messages.shown().isEmpty());
    }

    void mainWindowViewKeptAfterClose_data()
    {
        QTest::addColumn<bool>("query");
        QTest::newRow("register") << false;
        QTest::newRow("query result") << true;
    }

    void mainWindowViewKeptAfterClose()
    {
        QFETCH(bool, query);
        场景 s;
        if (query)
            QVERIFY(s.进入查询模式());
        const QString expected = query ? store::别名::cx : store::别名::sj;
        bool stepsRan = false;
        // Queued before the opener is called, so it runs inside the modal window. A failed QVERIFY
        // leaves only this lambda; stepsRan then stays false, and the check after the opener
        // reports it.
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(window && window->objectName() == u"用户设置窗口"_s);
            auto *add = window->findChild<QPushButton *>(u"按钮1"_s);
            QTest::mouseClick(add, Qt::LeftButton);
            auto *name = window->findChild<QLineEdit *>(u"用户名"_s);
            // The panel was just opened for adding, so its boxes are empty and the text can be
            // typed without clearing them first.
            name->setFocus();
            键入(name, u"甲"_s);
            auto *password = window->findChild<QLineEdit *>(u"密码"_s);
            password->setFocus();
            键入(password, u"pw"_s);
            QTest::mouseClick(window->findChild<QPushButton *>(u"按钮7"_s), Qt::LeftButton);
            // Closes the window by its own exit button, which is enabled again because the
            // successful add closed the panel.
            QTest::mouseClick(window->findChild<QPushButton *>(u"按钮3"_s), Qt::LeftButton);
            stepsRan = true;
        });
        users::打开用户设置窗口(s.session, nullptr);
        QTRY_VERIFY(stepsRan);
        QCOMPARE(s.fake.messages.texts(), QStringList{u"用户添加成功！"_s});
        // The window works with the yh file, and this must not disturb the register or query
        // result the main window has in view: the same alias stays current and its file stays
        // open.
        QCOMPARE(s.session.登记.显示文件别名(), expected);
        QVERIFY(s.session.engine.isOpen(expected));
        QCOMPARE(s.用户文件().size(), 3);
    }

    void openedFromToolbarForAdministrator()
    {
        场景 s;
        app::主窗口 main(s.session, app::WindowOpeners::standard());
        // Sets the operator directly in place of a login; name and type must be there before 登录成功
        // is called.
        s.session.当前操作员 = u"超级用户"_s;
        s.session.当前操作员类型 = store::操作员类型::管理员;
        main.登录成功();

        QStringList listed;
        QTimer::singleShot(0, [&listed] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            QVERIFY(window && window->objectName() == u"用户设置窗口"_s);
            const QAbstractItemModel *model = window->findChild<QTreeView *>(u"超级列表框1"_s)->model();
            // The names are collected while the window is up, because its model may be gone once
            // it has closed. Button 3 then ends it.
            for (int row = 0; row < model->rowCount(); ++row)
                listed.append(model->index(row, 0).data().toString());
            QTest::mouseClick(window->findChild<QPushButton *>(u"按钮3"_s), Qt::LeftButton);
        });
        QVERIFY(testing_support::choose(main.actions().toolbarEntry(17)));
        // The list stays empty if the toolbar entry opened some other window or none, so this
        // comparison also proves that the right one came up.
        QTRY_COMPARE(listed, (QStringList{u"超级用户"_s, u"普通用户"_s}));
    }
};

QTEST_MAIN(TestUserSettingsWindow)
#include "test_user_settings_window.moc"
