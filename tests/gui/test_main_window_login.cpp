/*
 * Checks what the main window offers an administrator and an ordinary user after login: which
 * menus show, which toolbar buttons work and which shortcut keys run something. A test builds its
 * own ShellFixture, logs in with a name and a user type, then acts through choose or key events.
 * The results are read back from the fixture's list of opened windows and from the edit state in
 * its context. Key tests must activate the window first, since Qt runs window shortcuts only in
 * the active window.
 */
#include "app/command_actions.h"
#include "support/core/edit_mode_text.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::choose;
using testing_support::ShellFixture;

namespace {

// Takes the titles in menu bar order with their & marks, so the callers' comparisons pin order and
// accelerator letters as well as visibility.
QStringList visibleMenus(QMainWindow &window)
{
    QStringList titles;
    for (QAction *menu : window.menuBar()->actions())
        if (menu->isVisible())
            titles.append(menu->text());
    return titles;
}

// Waits until the window really is active and returns false on timeout. Keys sent before that
// could reach no shortcut, and a test that expects nothing to happen would then pass for the wrong
// reason.
bool activate(QWidget *window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

} // namespace

class TestMainWindowLogin : public QObject
{
    Q_OBJECT

private slots:
    void administratorKeepsEverything();
    void ordinaryUserIsNarrowed();
    void narrowingSurvivesEveryEditMode();
    void sharedKeysRunOneItem_data();
    void sharedKeysRunOneItem();
    void hiddenMenuKeysDoNothing();
    void ctrlCUndoesWhileModifying();
};

void TestMainWindowLogin::administratorKeepsEverything()
{
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"王丽"_s, u"管理员"_s);
    QVERIFY(f.window->isVisible());
    QCOMPARE(visibleMenus(*f.window), (QStringList{u"文件(&F)"_s, u"设置(&S)"_s, u"工具(&G)"_s, u"报表(&B)"_s,
                                                   u"证件管理(&Z)"_s, u"帮助(&H)"_s}));
    for (int index : {15, 16, 17})
        QVERIFY(f.toolbar(index)->isEnabled());
}

void TestMainWindowLogin::ordinaryUserIsNarrowed()
{
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"张三"_s, u"普通用户"_s);
    QVERIFY(f.window->isVisible());
    // 工具 and 报表 keep only what reads: the data check and the statistics.
    QCOMPARE(visibleMenus(*f.window),
             (QStringList{u"文件(&F)"_s, u"工具(&G)"_s, u"报表(&B)"_s, u"证件管理(&Z)"_s, u"帮助(&H)"_s}));
    for (int index : {15, 16, 17})
        QVERIFY2(!choose(f.toolbar(index)), qPrintable(f.toolbar(index)->text()));
    for (const QString &item :
         {u"菜单用户设置"_s, u"菜单参数设置"_s, u"菜单定位设置"_s, u"菜单打印机设置"_s, u"菜单数据备份"_s,
          u"菜单数据恢复"_s, u"菜单数据合并"_s, u"菜单自动备份设置"_s, u"菜单报表参数设置"_s, u"菜单操作日志"_s})
        QVERIFY2(!choose(f.menuItem(item)), qPrintable(item));
    // Checked before the allowed items are chosen, so the three names compared at the end can come
    // only from those items.
    QVERIFY(f.opened.isEmpty());
    // What an ordinary user keeps.
    for (int index : {0, 1, 4, 5, 7, 8, 9, 10, 12, 13, 19})
        QVERIFY2(f.toolbar(index)->isEnabled(), qPrintable(f.toolbar(index)->text()));
    QVERIFY(choose(f.toolbar(13)));
    QVERIFY(choose(f.menuItem(u"菜单数据检查"_s)));
    QVERIFY(choose(f.menuItem(u"菜单统计分析"_s)));
    QCOMPARE(f.opened, (QStringList{u"报表打印预览"_s, u"数据检查窗口"_s, u"统计分析窗口"_s}));
}

void TestMainWindowLogin::narrowingSurvivesEveryEditMode()
{
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"张三"_s, u"普通用户"_s);
    // Goes to 修改 and back, then to 新增 and back: button 1 starts a change, 0 a new record, and 3
    // leaves either. Buttons and menus are checked after this round because a mode change that set
    // them anew could bring back what login had taken away.
    QVERIFY(choose(f.toolbar(1)));
    QVERIFY(choose(f.toolbar(3)));
    QVERIFY(choose(f.toolbar(0)));
    QVERIFY(choose(f.toolbar(3)));
    for (int index : {15, 16, 17})
        QVERIFY(!f.toolbar(index)->isEnabled());
    QCOMPARE(visibleMenus(*f.window),
             (QStringList{u"文件(&F)"_s, u"工具(&G)"_s, u"报表(&B)"_s, u"证件管理(&Z)"_s, u"帮助(&H)"_s}));
}

void TestMainWindowLogin::sharedKeysRunOneItem_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<int>("urlsOpened");
    QTest::newRow("admin Ctrl+Y: 用户设置")
        << u"管理员"_s << QKeySequence(u"Ctrl+Y"_s) << QStringList{u"用户设置窗口"_s} << 0;
    // One key, one command: a user without the 设置 menu gets nothing from it.
    QTest::newRow("user Ctrl+Y: nothing") << u"普通用户"_s << QKeySequence(u"Ctrl+Y"_s) << QStringList{} << 0;
    // While browsing 撤消 cannot be chosen, and no other item takes its key.
    QTest::newRow("admin Ctrl+C while browsing: nothing")
        << u"管理员"_s << QKeySequence(u"Ctrl+C"_s) << QStringList{} << 0;
    QTest::newRow("admin Ctrl+B: 数据备份")
        << u"管理员"_s << QKeySequence(u"Ctrl+B"_s) << QStringList{u"数据备份窗口"_s} << 0;
}

void TestMainWindowLogin::sharedKeysRunOneItem()
{
    QFETCH(QString, type);
    QFETCH(QKeySequence, key);
    QFETCH(QStringList, opened);
    QFETCH(int, urlsOpened);
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"某人"_s, type);
    QVERIFY(activate(f.window.get()));
    // Two enabled actions on one key are ambiguous to Qt and neither is triggered, so the admin
    // rows for Ctrl+Y and Ctrl+B fail if a second live item takes the key.
    QTest::keySequence(f.window.get(), key);
    QCOMPARE(f.opened, opened);
    QCOMPARE(f.fake.urls.opened.size(), urlsOpened);
}

void TestMainWindowLogin::hiddenMenuKeysDoNothing()
{
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"张三"_s, u"普通用户"_s);
    QVERIFY(activate(f.window.get()));
    for (const char *key : {"Ctrl+W", "Ctrl+B", "Ctrl+F", "Ctrl+H", "Ctrl+C"})
        QTest::keySequence(f.window.get(), QKeySequence(QString::fromLatin1(key)));
    QVERIFY(f.opened.isEmpty());
    // The keys themselves work: Ctrl+T still starts a new record.
    QTest::keySequence(f.window.get(), QKeySequence(u"Ctrl+T"_s));
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
}

void TestMainWindowLogin::ctrlCUndoesWhileModifying()
{
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"王丽"_s, u"管理员"_s);
    QVERIFY(activate(f.window.get()));
    int undone = 0;
    // Counts triggers of the 撤消 action itself: 0 would mean that the key did not reach it, 2 that
    // it ran twice.
    connect(f.menuItem(u"菜单撤消"_s), &QAction::triggered, this, [&undone] { ++undone; });
    QVERIFY(choose(f.toolbar(1)));
    QTest::keySequence(f.window.get(), QKeySequence(u"Ctrl+C"_s));
    QCOMPARE(undone, 1);
    QVERIFY(f.opened.isEmpty());
}

QTEST_MAIN(TestMainWindowLogin)
#include "test_main_window_login.moc"
