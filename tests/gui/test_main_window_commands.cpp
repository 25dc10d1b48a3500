/*
 * Runs the main window's commands through toolbar buttons, menu items and direct calls, then
 * checks what followed. Each test logs in on a fresh ShellFixture, triggers a command with
 * choose(), and reads the outcome from the opened window names, the recorded messages and the edit
 * state. Answers to questions are queued before the command that asks them. An empty edit state
 * means browsing, 新增 a new record and 修改 a change in progress. Toolbar numbers are positions that
 * count separators too.
 */
#include "app/command_actions.h"
#include "app/commands.h"
#include "store/aliases.h"
#include "store/schema.h"
#include "support/core/edit_mode_text.h"
#include "support/gui/shell_fixture.h"

#include <QLabel>

#include <QAction>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::choose;
using testing_support::ShellFixture;

// No test relies on what an earlier one did, since windows, messages and edit state all hang on
// the local fixture. Rows shared between tests come from one _data function calling another.
class TestMainWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    void toolbarOpensWindows_data();
    void toolbarOpensWindows();
    void menuOpensWindows_data();
    void menuOpensWindows();
    void addSetsEditState_data();
    void addSetsEditState();
    void modifyEntersModify_data();
    void modifyEntersModify();
    void saveWhileModifyingEnablesToolbarModify_data();
    void saveWhileModifyingEnablesToolbarModify();
    void saveWhileBrowsingDoesNothing();
    void leavingWhileModifyingAsksFirst_data();
    void leavingWhileModifyingAsksFirst();
    void reportPreviewWhileAdding();
    void maintenanceWhileAddingAsksBeforeDropping_data();
    void maintenanceWhileAddingAsksBeforeDropping();
    void navigationButtons_data();
    void navigationButtons();
    void indexWithoutCommandDoesNothing_data();
    void indexWithoutCommandDoesNothing();
    void buttonRunsItsCommandWhateverItsCaption_data();
    void buttonRunsItsCommandWhateverItsCaption();
    void helpLinksOpenConfiguredAddresses();
};

void TestMainWindowCommands::toolbarOpensWindows_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("window");
    // Positions count separators: 查询 is 5, the separator is 6, the four record buttons are 7 to
    // 10, another separator is 11, and so 打印 is 12.
    QTest::newRow("查询") << 5 << u"查询窗口"_s;
    QTest::newRow("打印") << 12 << u"打印当前证明"_s;
    QTest::newRow("报表打印预览") << 13 << u"报表打印预览"_s;
    QTest::newRow("参数设置") << 15 << u"默认模板窗口"_s;
    QTest::newRow("报表设置") << 16 << u"报表设置窗口"_s;
    QTest::newRow("用户设置") << 17 << u"用户设置窗口"_s;
}

void TestMainWindowCommands::toolbarOpensWindows()
{
    QFETCH(int, index);
    QFETCH(QString, window);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    // Clears whatever came before the click, so the count at the end covers this command alone.
    f.fake.messages.clear();
    QVERIFY(choose(f.toolbar(index)));
    // Compares the whole list, so a second window opened by the same click would fail as well.
    QCOMPARE(f.opened, QStringList{window});
    QCOMPARE(f.fake.messages.shown().size(), 0);
}

void TestMainWindowCommands::menuOpensWindows_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("用户设置") << u"菜单用户设置"_s << u"用户设置窗口"_s;
    // Two menus have an item captioned 参数设置, and they open different windows. Items are therefore
    // looked up by a distinct name, not by caption.
    QTest::newRow("设置 参数设置") << u"菜单参数设置"_s << u"默认模板窗口"_s;
    QTest::newRow("定位设置") << u"菜单定位设置"_s << u"打印定位窗口"_s;
    QTest::newRow("打印机设置") << u"菜单打印机设置"_s << u"打印机设置"_s;
    QTest::newRow("数据备份") << u"菜单数据备份"_s << u"数据备份窗口"_s;
    QTest::newRow("数据恢复") << u"菜单数据恢复"_s << u"数据恢复窗口"_s;
    QTest::newRow("数据合并") << u"菜单数据合并"_s << u"数据合并窗口"_s;
    QTest::newRow("自动备份设置") << u"菜单自动备份设置"_s << u"自动备份设置窗口"_s;
    QTest::newRow("报表 参数设置") << u"菜单报表参数设置"_s << u"报表设置窗口"_s;
    QTest::newRow("导出") << u"菜单导出"_s << u"导出记录"_s;
}

void TestMainWindowCommands::menuOpensWindows()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.menuItem(item)));
    QCOMPARE(f.opened, QStringList{window});
}

void TestMainWindowCommands::addSetsEditState_data()
{
    QTest::addColumn<bool>("fromToolbar");
    QTest::newRow("toolbar") << true;
    QTest::newRow("menu") << false;
}

void TestMainWindowCommands::addSetsEditState()
{
    QFETCH(bool, fromToolbar);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    // Both routes must end in the same state, so one body serves the button and the menu item.
    QVERIFY(choose(fromToolbar ? f.toolbar(0) : f.menuItem(u"菜单添加"_s)));
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
}

void TestMainWindowCommands::modifyEntersModify_data()
{
    // Qt Test looks for a _data slot by the test's own name, so sharing the toolbar and menu rows
    // takes this forwarding call.
    addSetsEditState_data();
}

void TestMainWindowCommands::modifyEntersModify()
{
    QFETCH(bool, fromToolbar);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(choose(fromToolbar ? f.toolbar(1) : f.menuItem(u"菜单修改"_s)));
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    // Whichever route was taken, button and menu item must change together: 修改 goes off in both
    // places, while 保存 (index 2) and 撤消, disabled at the start, come on.
    QVERIFY(!f.menuItem(u"菜单修改"_s)->isEnabled());
    QVERIFY(!f.toolbar(1)->isEnabled());
    QVERIFY(f.toolbar(2)->isEnabled());
    QVERIFY(f.menuItem(u"菜单撤消"_s)->isEnabled());
}

void TestMainWindowCommands::saveWhileModifyingEnablesToolbarModify_data()
{
    addSetsEditState_data();
}

void TestMainWindowCommands::saveWhileModifyingEnablesToolbarModify()
{
    QFETCH(bool, fromToolbar);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    // Enters the state directly, without a click. The check on the next line shows that the
    // toolbar follows the edit state and not just its own button.
    f.context->登记.进入修改();
    QVERIFY(!f.toolbar(1)->isEnabled());
    QVERIFY(choose(fromToolbar ? f.toolbar(2) : f.menuItem(u"菜单保存"_s)));
    // Whatever the save made of it, toolbar 修改 is usable again.
    QVERIFY(f.toolbar(1)->isEnabled());
}

void TestMainWindowCommands::saveWhileBrowsingDoesNothing()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    f.toolbar(2)->setEnabled(true); // reachable only by a slip in the command sets
    // Serves as a marker: a save that really ran would enable 修改 again, as the test above shows.
    // Finding it still disabled proves that nothing ran.
    f.toolbar(1)->setEnabled(false);
    QVERIFY(choose(f.toolbar(2)));
    QVERIFY(!f.toolbar(1)->isEnabled());
    QCOMPARE(testing_support::编辑状态(*f.context), QString());
    QCOMPARE(f.fake.messages.shown().size(), 0);
}

void TestMainWindowCommands::leavingWhileModifyingAsksFirst_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("window");
    QTest::newRow("查询") << 5 << u"查询窗口"_s;
    QTest::newRow("打印") << 12 << u"打印当前证明"_s;
}

// Dropping the change lets the window open; keeping a change the checks
// refuse is the query window's own test.
void TestMainWindowCommands::leavingWhileModifyingAsksFirst()
{
    QFETCH(int, index);
    QFETCH(QString, window);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.toolbar(1)));
    f.fake.messages.clear();
    // The answer has to be queued first, because the question is asked and answered inside
    // choose().
    f.fake.messages.answerNext(platform::Answer::No);
    QVERIFY(choose(f.toolbar(index)));
    QCOMPARE(f.fake.messages.texts(), QStringList{u"记录已被修改，是否保存！"_s});
    QCOMPARE(f.opened, QStringList{window});
    // No means do not save: the change is dropped and the state returns to browsing before the
    // window opens.
    QCOMPARE(testing_support::编辑状态(*f.context), QString());
}

void TestMainWindowCommands::reportPreviewWhileAdding()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    f.context->登记.开始新增();
    // While a record is being added, printing, querying and the four record buttons are all
    // refused; choose() returns false for each and no window opens.
    for (int index : {12, 5, 7, 8, 9, 10})
        QVERIFY2(!choose(f.toolbar(index)), qPrintable(f.toolbar(index)->text()));
    QVERIFY(f.opened.isEmpty());
    // The report preview stays available, and being the only name in the list it also confirms
    // that the refused buttons opened nothing.
    QVERIFY(choose(f.toolbar(13)));
    QCOMPARE(f.opened, QStringList{u"报表打印预览"_s});
}

void TestMainWindowCommands::maintenanceWhileAddingAsksBeforeDropping_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("数据备份") << u"菜单数据备份"_s << u"数据备份窗口"_s;
    QTest::newRow("数据恢复") << u"菜单数据恢复"_s << u"数据恢复窗口"_s;
    QTest::newRow("数据合并") << u"菜单数据合并"_s << u"数据合并窗口"_s;
}

// Backup, restore and merge show the register anew when they are done: a new
// record being typed would be gone without a word.
void TestMainWindowCommands::maintenanceWhileAddingAsksBeforeDropping()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.toolbar(0)));
    f.fake.messages.clear();

    // No here means the opposite of what it does when leaving a change: it calls off the command
    // and keeps the new record, so no window opens and the state stays 新增.
    f.fake.messages.answerNext(platform::Answer::No);
    QVERIFY(choose(f.menuItem(item)));
    QCOMPARE(f.fake.messages.texts(), QStringList{u"新增的记录还没有保存，确实要放弃吗？"_s});
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);

    f.fake.messages.answerNext(platform::Answer::Yes);
    QVERIFY(choose(f.menuItem(item)));
    // A single entry after two attempts shows that only the confirmed one opened the window.
    QCOMPARE(f.opened, QStringList{window});
    QCOMPARE(testing_support::编辑状态(*f.context), QString());
}

void TestMainWindowCommands::navigationButtons_data()
{
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QString>("counter");
    // Every row starts at record 1 of 3. Clicks 10 then 8 go to 3 and back to 2, giving 2/3;
    // clicks 9 and 9 go through 2 to 3.
    QTest::newRow("尾记录") << QList<int>{10} << u" 记录数：3/3"_s;
    QTest::newRow("尾记录, 上一记录") << QList<int>{10, 8} << u" 记录数：2/3"_s;
    QTest::newRow("下一记录 twice") << QList<int>{9, 9} << u" 记录数：3/3"_s;
    QTest::newRow("尾记录, 首记录") << QList<int>{10, 7} << u" 记录数：1/3"_s;
}

void TestMainWindowCommands::navigationButtons()
{
    QFETCH(QList<int>, clicks);
    QFETCH(QString, counter);
    ShellFixture f;
    // Uses ok() rather than loggedIn(), because the records must be in place before the login puts
    // the counter on the status bar.
    QVERIFY(f.ok());
    store::RecordHandle sj = f.context->engine.file(store::别名::sj);
    // Two copies are added and the counter expects three, so the count relies on one record being
    // there already.
    for (int copy = 0; copy < 2; ++copy)
        QVERIFY(sj.add(store::schema::示范记录()));
    sj.first();
    f.logIn(u"王丽"_s, u"管理员"_s);
    // Pins the starting point; without it a wrong start could be mistaken for a navigation error.
    QCOMPARE(f.window->状态面板(0)->text(), u" 记录数：1/3"_s);
    for (int index : clicks)
        QVERIFY(choose(f.toolbar(index)));
    QCOMPARE(f.window->状态面板(0)->text(), counter);
}

void TestMainWindowCommands::indexWithoutCommandDoesNothing_data()
{
    QTest::addColumn<int>("index");
    // These are the separators' places. With 20 entries the valid positions are 0 to 19, so 20 and
    // -1 are the nearest values outside on either side.
    for (int separator : {6, 11, 14, 18})
        QTest::addRow("separator %d", separator) << separator;
    QTest::newRow("past the end") << 20;
    QTest::newRow("before the start") << -1;
}

void TestMainWindowCommands::indexWithoutCommandDoesNothing()
{
    QFETCH(int, index);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    f.fake.messages.clear();
    // Calls the handler directly, since a separator offers nothing to click and -1 and 20 have no
    // entry at all.
    f.window->commands().工具条点击(index);
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(f.fake.messages.shown().size(), 0);
    QCOMPARE(testing_support::编辑状态(*f.context), QString());
    // The window still showing means the index was not taken for 退出, the last button.
    QVERIFY(f.window->isVisible());
}

// A button is known by its command, not by what it reads: two buttons trade
// captions and each still runs its own.
void TestMainWindowCommands::buttonRunsItsCommandWhateverItsCaption_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("window");
    QTest::newRow("参数设置 captioned 报表设置") << 15 << 16 << u"默认模板窗口"_s;
    QTest::newRow("报表设置 captioned 参数设置") << 16 << 15 << u"报表设置窗口"_s;
    QTest::newRow("报表打印预览 captioned 用户设置") << 13 << 17 << u"报表打印预览"_s;
}

void TestMainWindowCommands::buttonRunsItsCommandWhateverItsCaption()
{
    QFETCH(int, pressed);
    QFETCH(int, other);
    QFETCH(QString, window);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QAction *button = f.toolbar(pressed);
    const QString caption = button->text();
    // The first caption was saved above because this line overwrites it; the swap leaves each
    // button reading as the other.
    button->setText(f.toolbar(other)->text());
    f.toolbar(other)->setText(caption);
    QVERIFY(choose(button));
    // Runs the command a second time by number, so the expected list holds the same window twice:
    // once through the action, once through the index.
    f.window->commands().工具条点击(pressed);
    QCOMPARE(f.opened, (QStringList{window, window}));
}

void TestMainWindowCommands::helpLinksOpenConfiguredAddresses()
{
    // The settings go in through the fixture's constructor, so they must be filled in before it is
    // built.
    store::AppSettings settings;
    settings.homePage = u"https://example.org/xiuhe/"_s;
    settings.suggestionMail = u"mailto:ideas@example.org?subject=test"_s;
    ShellFixture f(settings);
    QVERIFY(f.loggedIn(u"张三"_s, u"普通用户"_s));
    QVERIFY(choose(f.menuItem(u"菜单去主页"_s)));
    QVERIFY(choose(f.menuItem(u"菜单提建议"_s)));
    // Compares addresses and order with the configured values, query part included, so a built-in
    // address or an altered mail subject would fail.
    QCOMPARE(f.fake.urls.opened,
             (QList<QUrl>{QUrl(u"https://example.org/xiuhe/"_s), QUrl(u"mailto:ideas@example.org?subject=test"_s)}));
    // The links are handed over as URLs and open no window of the program itself.
    QVERIFY(f.opened.isEmpty());
}

QTEST_MAIN(TestMainWindowCommands)
#include "test_main_window_commands.moc"
