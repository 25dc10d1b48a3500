/*
 * Drives the default template window with simulated keys and clicks over a temporary data folder,
 * then checks the message boxes raised and the record left in the mr file. 场景 owns the folder, the
 * fake platform and the session, and builds the window on first use, so a test that alters the
 * stored template must do so before it first calls 窗口() or a helper built on it. Two tests open
 * the window through its modal opener or the main window's toolbar instead. They queue their
 * clicks with 在模态窗口里 beforehand, so that the clicks run in the modal window's event loop.
 */
#include "app/command_actions.h"
#include "app/main_window.h"
#include "app/window_openers.h"
#include "audit/core/change_entries.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "store/password_hash.h"
#include "support/gui/data_folder.h"
#include "support/gui/fake_platform.h"
#include "support/gui/shell_fixture.h"
#include "template/default_template_window.h"
#include "template/template_window_opener.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using platform::Icon;
using testing_support::onlyBox;

namespace {

// Runs parallel to 首次模板: index 0 is 性别, stored as 男, and index 6 is 接生机构名称. Tests index and slice
// both lists by position, so a change of order in one needs the same change in the other.
const QStringList 模板字段{u"性别"_s, u"省"_s, u"市"_s, u"县"_s, u"乡"_s, u"出生地点分类"_s, u"接生机构名称"_s};
const QStringList 首次模板{u"男"_s, u"范例"_s, u"样例"_s, u"试点"_s, u"大大"_s, u"医院"_s, u"样例市试点卫生院"_s};

// Sends each character as the text of an unknown key, because QTest's own key clicks take ASCII
// only. The box sees real key events, so its input checks run as they would for a user.
void 键入(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Clears the box before typing, so the text replaces the old value. With an empty text nothing is
// typed and the box simply stays empty.
void 填入(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    键入(edit, text);
}

// Runs the steps inside the modal window the opener shows, once it is up.
void 在模态窗口里(const std::function<void(QDialog &)> &steps, bool &ran)
{
    // A zero timer set before the window opens fires as soon as an event loop runs, which is then
    // the modal window's own. The steps are copied into the timer, but ran is held by reference
    // and must outlive it.
    QTimer::singleShot(0, [steps, &ran] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (window && window->objectName() == u"默认模板窗口"_s)
            steps(*window);
        else
            qWarning("默认模板窗口 is not the modal window");
        // Set even when another window was found, so it only tells that the timer fired; the
        // caller's later checks show whether the steps took effect.
        ran = true;
    });
}

// A data folder with its first-run files and fake seams.
struct 场景
{
    // Declaration order matters: the session is built from the folder's path and the fake, and
    // members are destroyed in reverse, so the folder is removed last.
    QTemporaryDir dir;
    testing_support::FakePlatform fake;
    session::Session session{dir.path(), fake.get(), audit::改动条目()};
    std::unique_ptr<default_template::默认模板窗口> window;

    场景()
    {
        const QString failure = testing_support::openDataFolder(session);
        if (!failure.isEmpty())
            qWarning() << failure;
    }

    ~场景()
    {
        // The window works on the session, so it goes before the engine closes its files, and both
        // go before the folder is deleted. An answer queued in the fake but never asked for fails
        // the test here, since it means an expected question did not appear.
        window.reset();
        session.engine.closeAll();
        if (!fake.allAnswersUsed())
            QTest::qFail("a queued answer was never asked for", __FILE__, __LINE__);
    }

    // Builds and shows the window on the first call and returns the same one afterwards. A window
    // that has closed is not shown again, which lets tests read isVisible() and result() after a
    // button closed it.
    default_template::默认模板窗口 &窗口()
    {
        if (!window) {
            window = std::make_unique<default_template::默认模板窗口>(session);
            window->show();
            if (!QTest::qWaitForWindowExposed(window.get()))
                qWarning("template window not shown");
        }
        return *window;
    }

    template <typename T> T *控件(const QString &name) { return 窗口().findChild<T *>(name); }
    QLineEdit *框(const QString &name) { return 控件<QLineEdit>(name); }
    QRadioButton *单选框(int n) { return 控件<QRadioButton>(u"单选框"_s + QString::number(n)); }
    void 按(int n) { QTest::mouseClick(控件<QPushButton>(u"按钮"_s + QString::number(n)), Qt::LeftButton); }

    QStringList 模板()
    {
        // Reads record 1 by field name straight from the engine, so the result is what was stored
        // and not what the window displays.
        const store::RecordHandle mr = session.engine.file(store::别名::mr);
        QStringList values;
        for (const QString &field : 模板字段)
            values.append(mr.readAt(1, field).toString());
        return values;
    }

    // Writes by position, so the values must come in the order of 模板字段. first() puts the handle on
    // the record that write() then replaces.
    bool 存模板(const QStringList &values)
    {
        store::RecordHandle mr = session.engine.file(store::别名::mr);
        mr.first();
        return mr.write(QVariantList(values.cbegin(), values.cend()));
    }

    // The whole register as a query's result, in view at its first record.
    bool 进入查询模式()
    {
        // The always-true filter copies the whole register. The copy must exist before it can be
        // opened, and must be open before the session switches its view to it; a failure in either
        // step returns false with the view unchanged.
        const QString path = session.dataFile(u"cx.kx"_s);
        if (!session.engine.file(store::别名::sj).copyMatching(path, [](const store::RecordRow &) { return true; }) ||
            !session.engine.open(path))
            return false;
        session.登记.进入查询(store::别名::cx, u"全部"_s);
        return true;
    }
};

} // namespace

class TestTemplateWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::passwords::useFastCostForTests(); }

    void controlsAsLaidOut()
    {
        场景 s;
        auto &window = s.窗口();
        QCOMPARE(window.windowTitle(), u"默认模板设置"_s);
        QCOMPARE(window.size(), QSize(241, 277));
        const QList<std::pair<QString, QString>> groups{{u"模板设置"_s, u"默认模板设置"_s},
                                                        {u"分组框19"_s, u"性　别："_s},
                                                        {u"分组框15"_s, u"出生地："_s},
                                                        {u"分组框16"_s, u"医疗机构："_s}};
        for (const auto &[name, title] : groups)
            QCOMPARE(s.控件<QGroupBox>(name)->title(), title);
        QCOMPARE(s.控件<QPushButton>(u"按钮11"_s)->text(), u"修　改"_s);
        QCOMPARE(s.控件<QPushButton>(u"按钮10"_s)->text(), u"返　回"_s);
        QCOMPARE(s.控件<QPushButton>(u"按钮11"_s)->geometry(), QRect(49, 202, 50, 24));
        QCOMPARE(s.框(u"接生机构名称1"_s)->geometry(), QRect(90, 41, 96, 16));
        QCOMPARE(s.控件<QLabel>(u"透明标签56"_s)->text(), u"县/区"_s);
    }

    void opensWithStoredTemplate()
    {
        场景 s;
        s.窗口();
        // The radio buttons carry the sex, field 0 of the template, and the text boxes carry the
        // rest. That is why mid(1) is compared below, and why the box names must follow the field
        // order from 省 onwards.
        QVERIFY(s.单选框(10)->isChecked());
        QVERIFY(!s.单选框(11)->isChecked());
        const QStringList boxes{u"ss"_s, u"s1"_s, u"xx"_s, u"x1"_s, u"出生地点分类1"_s, u"接生机构名称1"_s};
        QStringList shown;
        for (const QString &box : boxes)
            shown.append(s.框(box)->text());
        QCOMPARE(shown, 首次模板.mid(1));
        QVERIFY(s.fake.messages.shown().isEmpty());
    }

    // Anything other than 男 selects button 11, so 未知 or an empty value turns into 女 once the
    // template is saved.
    void sex_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("storedAgain");
        QTest::newRow("男") << u"男"_s << 10 << u"男"_s;
        QTest::newRow("女") << u"女"_s << 11 << u"女"_s;
        QTest::newRow("empty") << QString() << 11 << u"女"_s;
        QTest::newRow("unknown") << u"未知"_s << 11 << u"女"_s;
    }

    void sex()
    {
        QFETCH(QString, stored);
        QFETCH(int, selected);
        QFETCH(QString, storedAgain);
        场景 s;
        QStringList template_ = 首次模板;
        template_[0] = stored;
        // Stored before 窗口() is first called, because the window takes its values from the file
        // when it is built.
        QVERIFY(s.存模板(template_));

        s.窗口();
        QVERIFY(s.单选框(selected)->isChecked());
        QVERIFY(!s.单选框(selected == 10 ? 11 : 10)->isChecked());
        // This is the push button 按钮11, which saves, and not the radio button 单选框11, although the
        // two share a number.
        s.按(11);

        QCOMPARE(s.fake.messages.boxes(), onlyBox(u"修改默认模板成功,下次将启用！"_s, u"恭喜！"_s, Icon::Information));
        QVERIFY(!s.窗口().isVisible());
        QCOMPARE(s.窗口().result(), int(QDialog::Accepted));
        // Only the sex may differ from what was stored. In the 未知 row the first value becomes 女,
        // and the other six must come back untouched.
        template_[0] = storedAgain;
        QCOMPARE(s.模板(), template_);
    }

    void modifyStoresWhatWasTyped()
    {
        场景 s;
        s.窗口();
        QTest::mouseClick(s.单选框(11), Qt::LeftButton);
        填入(s.框(u"ss"_s), u"河北"_s);
        填入(s.框(u"s1"_s), u"保定"_s);
        // An emptied box must be stored as empty, with no return to the earlier value 试点.
        填入(s.框(u"xx"_s), QString());
        填入(s.框(u"x1"_s), u"东关"_s);
        填入(s.框(u"出生地点分类1"_s), u"其它"_s);
        填入(s.框(u"接生机构名称1"_s), u"保定市妇幼保健院"_s);
        s.按(11);
        QCOMPARE(s.fake.messages.texts(), QStringList{u"修改默认模板成功,下次将启用！"_s});
        QCOMPARE(s.模板(),
                 (QStringList{u"女"_s, u"河北"_s, u"保定"_s, QString(), u"东关"_s, u"其它"_s, u"保定市妇幼保健院"_s}));
    }

    void backStoresNothing()
    {
        场景 s;
        s.窗口();
        QTest::mouseClick(s.单选框(11), Qt::LeftButton);
        填入(s.框(u"ss"_s), u"河北"_s);
        s.按(10);
        QVERIFY(!s.窗口().isVisible());
        QCOMPARE(s.窗口().result(), int(QDialog::Rejected));
        QVERIFY(s.fake.messages.shown().isEmpty());
        QCOMPARE(s.模板(), 首次模板);

        // Dropping the window forces a new one, which reads the file again; the old one would
        // still hold 河北 in its box.
        s.window.reset();
        s.窗口();
        QCOMPARE(s.框(u"ss"_s)->text(), u"范例"_s);
        QVERIFY(s.单选框(10)->isChecked());
    }

    void failedWriteKeepsWindowOpen()
    {
        场景 s;
        {
            // A template file that lost its record has nothing to write into.
            store::RecordHandle mr = s.session.engine.file(store::别名::mr);
            // The handle has to stand on the record before it can be deleted, and purge() then
            // takes the deleted record out of the file. The window is built only after this block,
            // so it also has to open without a record and without raising a box of its own.
            mr.first();
            mr.deleteCurrent();
            QVERIFY(mr.purge());
        }
        s.窗口();
        s.按(11);
        QCOMPARE(s.fake.messages.boxes(), onlyBox(u"修改失败!"_s, u"提示！"_s, Icon::Information));
        QVERIFY(s.窗口().isVisible());
    }

    void tooWideTextRefused()
    {
        场景 s;
        s.窗口();
        // Eleven characters at two bytes each make 22 bytes, against a limit of 20. The first ten
        // fit and stay, and the eleventh is refused.
        填入(s.框(u"接生机构名称1"_s), u"一二三四五六七八九十甲"_s);
        // Waits with the event loop running, as the message need not be up when the last key event
        // returns.
        QTRY_VERIFY(!s.fake.messages.shown().isEmpty());
        QCOMPARE(s.fake.messages.boxes(),
                 onlyBox(u"“接生机构名称”最多只能输入20个字节（10个汉字）。"_s, u"提示！"_s, Icon::Information));
        QCOMPARE(s.框(u"接生机构名称1"_s)->text(), u"一二三四五六七八九十"_s);
    }

    // Crosses both ways of leaving the window with both kinds of view, since saving and going back
    // end it differently.
    void recordsInViewStayAfterClose_data()
    {
        QTest::addColumn<bool>("query");
        QTest::addColumn<int>("button");
        QTest::newRow("register, 修改") << false << 11;
        QTest::newRow("register, 返回") << false << 10;
        QTest::newRow("query result, 修改") << true << 11;
        QTest::newRow("query result, 返回") << true << 10;
    }

    void recordsInViewStayAfterClose()
    {
        QFETCH(bool, query);
        QFETCH(int, button);
        场景 s;
        if (query)
            QVERIFY(s.进入查询模式());
        const QString shown = query ? store::别名::cx : store::别名::sj;
        bool ran = false;
        在模态窗口里(
            [&](QDialog &window) {
                QTest::mouseClick(window.findChild<QPushButton *>(u"按钮"_s + QString::number(button)), Qt::LeftButton);
            },
            ran);
        default_template::打开默认模板窗口(s.session, nullptr);
        QTRY_VERIFY(ran);
        // The template lives in another file of the same engine, so opening and closing the window
        // must leave the session's current file and record number as they were.
        QCOMPARE(s.session.登记.显示文件别名(), shown);
        QCOMPARE(s.session.登记.记录号(), 1);
        QCOMPARE(s.session.登记.当前记录().text(u"新生儿姓名"_s), u"示范一"_s);
    }

    void newRecordStartsFromChangedTemplate()
    {
        // The clerk goes through the main window: 参数设置, then 添加.
        QTemporaryDir dir;
        testing_support::FakePlatform fake;
        session::Session session(dir.path(), fake.get(), audit::改动条目());
        QCOMPARE(testing_support::openDataFolder(session), QString());
        app::WindowOpeners openers = app::WindowOpeners::standard();
        app::主窗口 window(session, openers);
        // The operator's name and type are set directly, which stands in for the login window, and
        // must be in place before 登录成功 is called.
        session.当前操作员 = u"超级用户"_s;
        session.当前操作员类型 = store::操作员类型::管理员;
        window.登录成功();

        bool ran = false;
        在模态窗口里(
            [](QDialog &dialog) {
                QTest::mouseClick(dialog.findChild<QRadioButton *>(u"单选框11"_s), Qt::LeftButton);
                填入(dialog.findChild<QLineEdit *>(u"ss"_s), u"河北"_s);
                填入(dialog.findChild<QLineEdit *>(u"出生地点分类1"_s), u"卫生室"_s);
                填入(dialog.findChild<QLineEdit *>(u"接生机构名称1"_s), u"保定市妇幼保健院"_s);
                QTest::mouseClick(dialog.findChild<QPushButton *>(u"按钮11"_s), Qt::LeftButton);
            },
            ran);
        QVERIFY(testing_support::choose(window.actions().toolbarEntry(15)));
        QTRY_VERIFY(ran);
        QCOMPARE(fake.messages.texts(), QStringList{u"修改默认模板成功,下次将启用！"_s});
        // The main window must still show the first record before 添加 is chosen, or the values
        // checked below could not be put down to the new record.
        QCOMPARE(session.登记.显示文件别名(), store::别名::sj);
        QCOMPARE(window.form().view().edit(u"新生儿姓名"_s)->text(), u"示范一"_s);

        QVERIFY(testing_support::choose(window.actions().toolbarEntry(0)));
        QVERIFY(window.findChild<QRadioButton *>(u"单选框2"_s)->isChecked());
        const auto typed = [&window](const QString &box) { return window.form().view().edit(box)->text(); };
        QCOMPARE(typed(u"省"_s), u"河北"_s);
        // 市 was not touched in the template window, so the first-run value must appear beside the
        // changed ones.
        QCOMPARE(typed(u"市"_s), u"样例"_s);
        QCOMPARE(typed(u"出生地点分类"_s), u"卫生室"_s);
        QVERIFY(window.findChild<QRadioButton *>(u"单选框9"_s)->isChecked());
        QCOMPARE(typed(u"接生机构名称"_s), u"保定市妇幼保健院"_s);
        session.engine.closeAll();
    }
};

QTEST_MAIN(TestTemplateWindow)
#include "test_template_window.moc"
