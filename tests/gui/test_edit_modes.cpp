/*
 * Checks which menu items and toolbar entries are enabled as the clerk moves between browsing,
 * modifying and adding. A test names its steps as strings, run() turns them into calls on
 * app::EditModes, and snapshot() writes the resulting state as a line of signs to compare with
 * expectedSet(). The switches act on the actions, while 编辑状态 in the context is compared separately
 * because it does not follow them. init() builds a new window, context and set of actions for each
 * test or data row, so no state passes from one to the next.
 */
#include "app/app_context.h"
#include "app/command_actions.h"
#include "app/edit_modes.h"
#include "support/gui/fake_platform.h"

#include <QAction>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Entries the edit mode switches, in a fixed order for readable comparisons.
const QStringList switchedMenuItems{u"菜单添加"_s, u"菜单修改"_s, u"菜单保存"_s, u"菜单撤消"_s, u"菜单删除"_s};
// A sign's place in the snapshot follows this list, not the index: 6 is left out, so entry 7 is
// the seventh sign after the bar.
const QList<int> switchedToolbar{0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 12};

// "+" enabled, "-" disabled: menu items, a bar, then toolbar entries.
QString expectedSet(const QString &set)
{
    // In 修改 the menu part "+-+++" means that 修改 alone is off. Toolbar entries 0 to 4 show the same
    // pattern as the five menu items in each set. Changing either list above means changing these
    // strings too.
    static const QMap<QString, QString> sets{
        //                 menu    toolbar 0 1 2 3 4 5 7 8 9 10 12
        {u"浏览"_s, u"++--+|++--+++++++"_s},
        {u"修改"_s, u"+-+++|+-+++++++++"_s},
        {u"新增"_s, u"-+++-|-+++-------"_s},
    };
    // An unknown name gives an empty string, which matches no snapshot, so a misspelt set fails
    // the comparison.
    return sets.value(set);
}

} // namespace

class TestEditModes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsInBrowseSet();
    void switches_data();
    void switches();
    void addingIsReadFromMenuAdd();
    void enterModifyLeavesOtherEntriesAlone();

private:
    QString snapshot() const;
    void run(const QString &step);

    // Declared in the order they are built on one another; members are destroyed in reverse, so
    // the folder goes last.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testing_support::FakePlatform> m_fake;
    std::unique_ptr<app::AppContext> m_context;
    std::unique_ptr<QMainWindow> m_window;
    std::unique_ptr<app::CommandActions> m_actions;
    std::unique_ptr<app::EditModes> m_modes;
};

// QtTest calls this before each test function and each data row. The order matters: the context
// takes the folder's path and the fake platform, the actions take the window, and the modes take
// the context and the actions.
void TestEditModes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_fake = std::make_unique<testing_support::FakePlatform>();
    m_context = std::make_unique<app::AppContext>(m_dir->path(), m_fake->get());
    m_window = std::make_unique<QMainWindow>();
    m_actions = std::make_unique<app::CommandActions>(m_window.get());
    m_modes = std::make_unique<app::EditModes>(*m_context, *m_actions);
    // What the main window does at creation.
    m_actions->菜单保存->setEnabled(false);
    m_actions->菜单撤消->setEnabled(false);
}

// Takes down in reverse what init() built, so nothing outlives what it was given. The fake
// platform and the folder stay until the next init() replaces them, when the context made from
// them is already gone.
void TestEditModes::cleanup()
{
    m_modes.reset();
    m_actions.reset();
    m_window.reset();
    m_context.reset();
}

// Menu items are looked up by object name in the window, toolbar entries by index. The result has
// 5 signs, a bar and 11 signs.
QString TestEditModes::snapshot() const
{
    QString text;
    for (const QString &name : switchedMenuItems)
        text += m_window->findChild<QAction *>(name)->isEnabled() ? u'+' : u'-';
    text += u'|';
    for (int index : switchedToolbar)
        text += m_actions->toolbarEntry(index)->isEnabled() ? u'+' : u'-';
    return text;
}

// QFAIL leaves only run(), so after an unknown step the calling test goes on, but it is already
// marked as failed.
void TestEditModes::run(const QString &step)
{
    if (step == u"进入修改")
        m_modes->进入修改();
    else if (step == u"切换到新增")
        m_modes->切换到新增();
    else if (step == u"新增保存后浏览")
        m_modes->新增保存后浏览();
    else if (step == u"修改保存后浏览")
        m_modes->修改保存后浏览();
    else if (step == u"撤消后浏览")
        m_modes->撤消后浏览();
    else if (step == u"启用工具条修改")
        m_modes->启用工具条修改();
    else
        QFAIL(qPrintable(u"unknown step "_s + step));
}

// Browsing starts with an empty 编辑状态, not with the word 浏览.
void TestEditModes::startsInBrowseSet()
{
    QCOMPARE(snapshot(), expectedSet(u"浏览"_s));
    QVERIFY(!m_modes->正在新增());
    QCOMPARE(m_context->编辑状态, QString());
}

void TestEditModes::switches_data()
{
    // The column names must be spelled exactly like the variables in QFETCH, which looks them up
    // by name.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("编辑状态Before");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("编辑状态After");

    const QString browse = expectedSet(u"浏览"_s);
    const QString modify = expectedSet(u"修改"_s);
    const QString add = expectedSet(u"新增"_s);

    QTest::newRow("modify") << QStringList{u"进入修改"_s} << QString() << modify << u"修改"_s;
    QTest::newRow("modify twice changes nothing")
        << QStringList{u"进入修改"_s, u"进入修改"_s} << QString() << modify << u"修改"_s;
    QTest::newRow("modify saved") << QStringList{u"进入修改"_s, u"修改保存后浏览"_s, u"启用工具条修改"_s}
                                  << QString() << browse << u"修改"_s;
    // The switch leaves toolbar 修改 to its caller.
    QTest::newRow("modify saved, before the caller")
        << QStringList{u"进入修改"_s, u"修改保存后浏览"_s} << QString() << u"++--+|+---+++++++"_s << u"修改"_s;
    QTest::newRow("modify undone") << QStringList{u"进入修改"_s, u"撤消后浏览"_s} << QString() << browse << u"修改"_s;
    // A failed save while modifying: toolbar 修改 is back, the menu item is not.
    QTest::newRow("modify save failed") << QStringList{u"进入修改"_s, u"启用工具条修改"_s} << QString()
                                        << u"+-+++|+++++++++++"_s << u"修改"_s;
    // The add rows begin with 新增 already in 编辑状态, because 切换到新增 does not set it.
    QTest::newRow("add") << QStringList{u"切换到新增"_s} << u"新增"_s << add << u"新增"_s;
    QTest::newRow("add saved") << QStringList{u"切换到新增"_s, u"新增保存后浏览"_s} << u"新增"_s << browse
                               << u"新增"_s;
    QTest::newRow("add undone") << QStringList{u"切换到新增"_s, u"撤消后浏览"_s} << u"新增"_s << browse
                                << u"新增"_s;
    // 进入修改 must do nothing while a record is being added: neither the entries nor 编辑状态 change.
    QTest::newRow("modify refused while adding")
        << QStringList{u"切换到新增"_s, u"进入修改"_s} << u"新增"_s << add << u"新增"_s;
    // Once the new record is saved, modifying is open again, and 进入修改 turns the empty 编辑状态 into
    // 修改.
    QTest::newRow("add after modify, save, then modify again")
        << QStringList{u"切换到新增"_s, u"新增保存后浏览"_s, u"进入修改"_s} << QString() << modify << u"修改"_s;
}

void TestEditModes::switches()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, 编辑状态Before);
    QFETCH(QString, expected);
    QFETCH(QString, 编辑状态After);

    // The switches themselves never write 编辑状态; only 进入修改 does.
    m_context->编辑状态 = 编辑状态Before;
    for (const QString &step : steps)
        run(step);
    QCOMPARE(snapshot(), expected);
    QCOMPARE(m_context->编辑状态, 编辑状态After);
}

void TestEditModes::addingIsReadFromMenuAdd()
{
    m_modes->切换到新增();
    QVERIFY(m_modes->正在新增());
    m_modes->撤消后浏览();
    QVERIFY(!m_modes->正在新增());
    // No switch is called here: disabling the menu item by hand is enough to count as adding. Code
    // that disables 菜单添加 for another reason would therefore change what 正在新增() answers.
    m_actions->菜单添加->setEnabled(false);
    QVERIFY(m_modes->正在新增());
}

void TestEditModes::enterModifyLeavesOtherEntriesAlone()
{
    QList<QAction *> others{m_actions->toolbarEntry(13), m_actions->toolbarEntry(15), m_actions->toolbarEntry(16),
                            m_actions->toolbarEntry(17), m_actions->toolbarEntry(19), m_actions->菜单退出,
                            m_actions->菜单用户设置, m_actions->菜单参数设置, m_actions->菜单定位设置,
                            m_actions->菜单数据备份, m_actions->菜单数据恢复, m_actions->菜单数据合并,
                            m_actions->菜单报表参数设置, m_actions->菜单去主页, m_actions->菜单提建议,
                            m_actions->菜单关于};
    // One entry is off and the others are on, so a switch that wrongly enables an entry is caught
    // as well as one that wrongly disables it.
    m_actions->toolbarEntry(16)->setEnabled(false); // as for an ordinary user
    // Goes into both modes and out by each way, saved and undone, and compares after every step,
    // so a change that a later step would reverse still shows.
    const QStringList steps{u"进入修改"_s, u"修改保存后浏览"_s, u"切换到新增"_s, u"撤消后浏览"_s,
                            u"切换到新增"_s, u"新增保存后浏览"_s, u"进入修改"_s, u"撤消后浏览"_s};
    for (const QString &step : steps) {
        run(step);
        for (QAction *other : others)
            QCOMPARE(other->isEnabled(), other != m_actions->toolbarEntry(16));
    }
}

QTEST_MAIN(TestEditModes)
#include "test_edit_modes.moc"
