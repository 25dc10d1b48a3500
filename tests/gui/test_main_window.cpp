/*
 * Checks the main window as it stands right after it is built: frame, toolbar, menus, status bar
 * and clock. Each test makes its own ShellFixture and stops at QVERIFY(f.ok()) if that failed, so
 * no two tests share a window. Toolbar entries are reached by position, 0 to 19, and menus by
 * object name. The _data functions fill tables whose columns QFETCH reads back by name. Only
 * toolbarFitsTheWindow logs in, because it measures buttons on a window that is showing.
 */
#include "app/command_actions.h"
#include "record_form/record_form.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::ShellFixture;

// Qt Test runs each private slot as a test, but a slot named after another with _data added is
// called first to supply that test's rows. Such a pair must be renamed together, or QFETCH finds
// no data.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void windowFrame();
    void toolbarEntries_data();
    void toolbarEntries();
    void toolbarFitsTheWindow();
    void menuBarOrder();
    void menuItems_data();
    void menuItems();
    void noKeyRunsTwoCommands();
    void statusBarPanels();
    void clockRunsFromCreation();
};

void TestMainWindow::windowFrame()
{
    ShellFixture f;
    QVERIFY(f.ok());
    QCOMPARE(f.window->windowTitle(), u"岫禾出生医学证明管理系统v2.05"_s);
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(f.window->minimumSize(), QSize(696, 550));
    QCOMPARE(f.window->maximumSize(), QSize(696, 550));
    QVERIFY(qobject_cast<record_form::RecordForm *>(f.window->centralWidget()));
    QVERIFY(!f.window->isVisible()); // hidden until a login succeeds
}

void TestMainWindow::toolbarEntries_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption"); // empty: separator
    QTest::addColumn<bool>("enabled");
    // The place in this list is the index under test: 保存 stands third, so it is index 2, and the
    // separators fall on 6, 11, 14 and 18. Inserting an entry shifts every later index, including
    // those the command tests use.
    const QList<std::pair<QString, bool>> entries{
        {u"添加"_s, true},     {u"修改"_s, true},         {u"保存"_s, false},  {u"还原"_s, false},
        {u"删除"_s, true},     {u"查询"_s, true},         {QString(), true},   {u"首记录"_s, true},
        {u"上一记录"_s, true}, {u"下一记录"_s, true},     {u"尾记录"_s, true}, {QString(), true},
        {u"打印"_s, true},     {u"报表打印预览"_s, true}, {QString(), true},   {u"参数设置"_s, true},
        {u"报表设置"_s, true}, {u"用户设置"_s, true},     {QString(), true},   {u"退出"_s, true},
    };
    for (int index = 0; index < entries.size(); ++index)
        QTest::addRow("%d", index) << index << entries[index].first << entries[index].second;
}

void TestMainWindow::toolbarEntries()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(bool, enabled);

    ShellFixture f;
    QVERIFY(f.ok());
    app::CommandActions &actions = f.window->actions();
    QCOMPARE(actions.toolbarEntryCount(), 20);
    QCOMPARE(actions.toolbar()->objectName(), u"工具条1"_s);
    QCOMPARE(actions.toolbar()->actions().size(), 20);
    QAction *entry = f.toolbar(index);
    QCOMPARE(actions.toolbar()->actions().at(index), entry);
    QCOMPARE(entry->isSeparator(), caption.isEmpty());
    // A separator is checked for its place and kind alone; the true in its row is never compared.
    if (caption.isEmpty())
        return;
    QCOMPARE(entry->text(), caption);
    QCOMPARE(entry->isEnabled(), enabled);
    QVERIFY(!entry->icon().isNull());
    // The lookup must also work backwards, from the action to the index it was fetched by.
    QCOMPARE(actions.toolbarIndexOf(entry), index);
}

void TestMainWindow::toolbarFitsTheWindow()
{
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"管理员"_s, u"管理员"_s);
    // Geometry is only meaningful once the window is on screen and its layout has run, so the
    // measuring waits for that.
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QToolBar *bar = f.window->actions().toolbar();
    // QRect::right() is the last column inside the rectangle, x + width - 1, so in a window 696
    // wide it may be at most 695.
    QVERIFY(bar->geometry().right() < f.window->width());
    for (int index = 0; index < 20; ++index) {
        QAction *entry = f.toolbar(index);
        if (entry->isSeparator())
            continue;
        QWidget *button = bar->widgetForAction(entry);
        QVERIFY2(button && button->isVisible(), qPrintable(entry->text()));
        // A button's own position is relative to the toolbar; mapping its corner to the window
        // lets both rectangles be compared in the same coordinates.
        const QRect inWindow(button->mapTo(f.window.get(), QPoint(0, 0)), button->size());
        QVERIFY2(f.window->rect().contains(inWindow), qPrintable(entry->text()));
        // The whole caption is drawn, not elided.
        const int textWidth = button->fontMetrics().horizontalAdvance(entry->text());
        QVERIFY2(button->width() >= textWidth, qPrintable(entry->text()));
    }
    // No overflow arrow: every entry is on the bar itself.
    const auto extensions = bar->findChildren<QToolButton *>(u"qt_toolbar_ext_button"_s);
    // QToolBar keeps its extension button as a hidden child even when everything fits, so the test
    // is for visibility, not for absence.
    for (QToolButton *extension : extensions)
        QVERIFY(!extension->isVisible());
}

void TestMainWindow::menuBarOrder()
{
    ShellFixture f;
    QVERIFY(f.ok());
    QStringList titles;
    for (QAction *menu : f.window->menuBar()->actions())
        titles.append(menu->text());
    // The & marks the Alt key letter and is part of the action's text, so a changed letter fails
    // here just as a changed order does.
    QCOMPARE(titles, (QStringList{u"文件(&F)"_s, u"设置(&S)"_s, u"工具(&G)"_s, u"报表(&B)"_s, u"证件管理(&Z)"_s,
                                  u"帮助(&H)"_s}));
}

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("items"); // caption + tab + shortcut; "-" a separator
    QTest::addColumn<QStringList>("disabled");

    // An item without a shortcut still ends in a tab, because menuItems joins caption, tab and an
    // empty key text: 导出… becomes "导出…\t". The disabled list must follow menu order too, 保存 before
    // 撤消.
    QTest::newRow("文件") << u"文件菜单"_s << QStringList{u"添加\tCtrl+T"_s, u"修改\tCtrl+E"_s,
                                                          u"保存\tCtrl+S"_s, u"撤消\tCtrl+C"_s,
                                                          u"删除\tCtrl+D"_s, u"-"_s,
                                                          u"导出…\t"_s,      u"-"_s,
                                                          u"退出\tCtrl+X"_s}
                          << QStringList{u"保存"_s, u"撤消"_s};
    QTest::newRow("设置") << u"设置菜单"_s
                          << QStringList{u"用户设置\tCtrl+Y"_s, u"参数设置\t"_s, u"定位设置\tCtrl+W"_s,
                                         u"打印机设置…\t"_s}
                          << QStringList{};
    QTest::newRow("工具") << u"工具菜单"_s << QStringList{u"数据备份\tCtrl+B"_s,
                                                          u"数据恢复\tCtrl+F"_s,
                                                          u"数据合并\tCtrl+H"_s,
                                                          u"自动备份设置…\t"_s,
                                                          u"-"_s,
                                                          u"数据检查…\t"_s,
                                                          u"操作日志…\t"_s}
                          << QStringList{};
    QTest::newRow("报表") << u"报表菜单"_s << QStringList{u"参数设置\t"_s, u"-"_s, u"统计分析…\t"_s} << QStringList{};
    QTest::newRow("帮助") << u"帮助菜单"_s << QStringList{u"去主页\tCtrl+I"_s, u"提建议\t"_s, u"-"_s, u"关于\tCtrl+G"_s}
                          << QStringList{};
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, items);
    QFETCH(QStringList, disabled);

    ShellFixture f;
    QVERIFY(f.ok());
    auto *m = f.window->findChild<QMenu *>(menu);
    QVERIFY(m);
    // QAction visibility is a flag of the action itself, so it can be checked here although the
    // window has not been shown.
    QVERIFY(m->menuAction()->isVisible());
    QStringList actual;
    QStringList actualDisabled;
    for (QAction *item : m->actions()) {
        if (item->isSeparator()) {
            actual.append(u"-"_s);
            continue;
        }
        // PortableText spells keys the same way on every platform and in every language, as the
        // table does; NativeText would not.
        actual.append(item->text() + u'\t' + item->shortcut().toString(QKeySequence::PortableText));
        QVERIFY(item->isVisible());
        if (!item->isEnabled())
            actualDisabled.append(item->text());
    }
    QCOMPARE(actual, items);
    QCOMPARE(actualDisabled, disabled);
}

// Over every menu item the window built: a key shown in a menu belongs to that
// item alone.
void TestMainWindow::noKeyRunsTwoCommands()
{
    ShellFixture f;
    QVERIFY(f.ok());
    QMap<QString, QString> owners;
    for (const QMenu *menu : f.window->menuBar()->findChildren<QMenu *>()) {
        for (const QAction *item : menu->actions()) {
            // Items without a key must be skipped, or the second of them would count as a clash
            // over the empty string.
            if (item->shortcut().isEmpty())
                continue;
            const QString key = item->shortcut().toString(QKeySequence::PortableText);
            // The failure message names the key and both captions, the earlier owner first.
            QVERIFY2(!owners.contains(key), qPrintable(key + u": "_s + owners.value(key) + u", "_s + item->text()));
            owners.insert(key, item->text());
        }
    }
    // Guards against passing on nothing: if no menus were found, the loop above would check no key
    // at all. The tables in menuItems_data list thirteen shortcuts.
    QVERIFY(owners.size() >= 10);
    // These two keys commonly mean copy and redo elsewhere; here they belong to other commands.
    QCOMPARE(owners.value(u"Ctrl+C"_s), u"撤消"_s);
    QCOMPARE(owners.value(u"Ctrl+Y"_s), u"用户设置"_s);
}

void TestMainWindow::statusBarPanels()
{
    ShellFixture f;
    QVERIFY(f.ok());
    QStatusBar *bar = f.window->statusBar();
    QCOMPARE(bar->objectName(), u"状态条1"_s);
    // Widths in pixels from left to right; together they take 679 of the window's 696.
    const int widths[] = {106, 435, 138};
    for (int index = 0; index < 3; ++index) {
        QLabel *panel = f.window->状态面板(index);
        QVERIFY(panel);
        QCOMPARE(panel->parentWidget(), bar);
        QCOMPARE(panel->objectName(), u"状态面板"_s + QString::number(index));
        QCOMPARE(panel->width(), widths[index]);
        QCOMPARE(panel->text(), QString()); // empty until the clock, the login and the form write them
    }
    // An index past the last panel gives a null pointer, so callers can test for it.
    QCOMPARE(f.window->状态面板(3), nullptr);
}

void TestMainWindow::clockRunsFromCreation()
{
    ShellFixture f;
    QVERIFY(f.ok());
    QTimer *clock = f.window->时钟1();
    QCOMPARE(clock->objectName(), u"时钟1"_s);
    QCOMPARE(clock->interval(), 1000);
    // The timer already runs while the window is hidden, before any login, ticking once every 1000
    // ms.
    QVERIFY(clock->isActive());
    QVERIFY(!f.window->isVisible());
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
