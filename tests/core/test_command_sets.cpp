/*
 * Drives the menu and toolbar states through sequences of named steps and compares the complete
 * pattern of enabled and disabled entries after each sequence. The entries are turned into one
 * string of plus and minus signs, so a single comparison also catches an entry that changed when
 * it should not have. The last test checks that a listener is told enough to keep an exact copy of
 * those states.
 */
#include "session/command_sets.h"

#include <QMap>
#include <QtTest>

using namespace Qt::StringLiterals;
using session::CommandSets;
using session::EditMode;
using session::开关项;

namespace {

// "+" enabled, "-" disabled: menu items 添加 修改 保存 撤消 删除, a bar, then
// toolbar entries 0 1 2 3 4 5 7 8 9 10 12.
QString expectedSet(const QString &set)
{
    static const QMap<QString, QString> sets{
        {u"浏览"_s, u"++--+|++--+++++++"_s},
        {u"修改"_s, u"+-+++|+-+++++++++"_s},
        {u"新增"_s, u"-+++-|-+++-------"_s},
    };
    // An unknown name gives an empty string, which no snapshot can equal.
    return sets.value(set);
}

QString snapshot(const CommandSets &modes)
{
    QString text;
    // Relies on the enum values running from 0 without gaps, in the order of the expected strings,
    // with 工具添加 as the first toolbar entry. Adding or moving an entry means changing those strings
    // as well.
    for (int entry = 0; entry < session::开关项数; ++entry) {
        if (entry == static_cast<int>(开关项::工具添加))
            text += u'|';
        text += modes.isEnabled(static_cast<开关项>(entry)) ? u'+' : u'-';
    }
    return text;
}

QString modeText(EditMode mode)
{
    // Browsing gives an empty text, which is why the tables below write QString() for it. Without
    // a default branch, a compiler can warn when a new mode is not handled.
    switch (mode) {
    case EditMode::新增:
        return u"新增"_s;
    case EditMode::修改:
        return u"修改"_s;
    case EditMode::浏览:
        break;
    }
    return {};
}

void run(CommandSets &modes, const QString &step)
{
    // The step names are the method names. QFAIL returns from this function only: the test is
    // marked as failed, but the caller goes on with its next step.
    if (step == u"进入修改")
        modes.进入修改();
    else if (step == u"开始新增")
        modes.开始新增();
    else if (step == u"新增已保存")
        modes.新增已保存();
    else if (step == u"修改已保存")
        modes.修改已保存();
    else if (step == u"修改被拒")
        modes.修改被拒();
    else if (step == u"撤消")
        modes.撤消();
    else if (step == u"启用工具条修改")
        modes.启用工具条修改();
    else
        QFAIL(qPrintable(u"unknown step "_s + step));
}

} // namespace

class TestCommandSets : public QObject
{
    Q_OBJECT

private slots:
    void startsInBrowseSet();
    void switches_data();
    void switches();
    void listenerMirrorsEveryChange();
};

void TestCommandSets::startsInBrowseSet()
{
    CommandSets modes;
    QCOMPARE(snapshot(modes), expectedSet(u"浏览"_s));
    QCOMPARE(modes.mode(), EditMode::浏览);
}

void TestCommandSets::switches_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("modeAfter");

    const QString browse = expectedSet(u"浏览"_s);
    const QString modify = expectedSet(u"修改"_s);
    const QString add = expectedSet(u"新增"_s);

    QTest::newRow("modify") << QStringList{u"进入修改"_s} << modify << u"修改"_s;
    // The second call must not toggle anything back.
    QTest::newRow("modify twice changes nothing") << QStringList{u"进入修改"_s, u"进入修改"_s} << modify << u"修改"_s;
    // Saving takes a third step to reach the browsing set, because toolbar 修改 is switched on
    // separately.
    QTest::newRow("modify saved") << QStringList{u"进入修改"_s, u"修改已保存"_s, u"启用工具条修改"_s} << browse
                                  << QString();
    // The switch leaves toolbar 修改 to its caller.
    QTest::newRow("modify saved, before the caller")
        << QStringList{u"进入修改"_s, u"修改已保存"_s} << u"++--+|+---+++++++"_s << QString();
    // Undoing brings toolbar 修改 back by itself, unlike saving.
    QTest::newRow("modify undone") << QStringList{u"进入修改"_s, u"撤消"_s} << browse << QString();
    // A failed save while modifying: toolbar 修改 is back, the menu item is not.
    QTest::newRow("modify save failed") << QStringList{u"进入修改"_s, u"启用工具条修改"_s} << u"+-+++|+++++++++++"_s
                                        << u"修改"_s;
    // No right to change: browsing, while undoing stays on until undone;
    // saving again could only be refused again.
    QTest::newRow("modify refused") << QStringList{u"进入修改"_s, u"修改被拒"_s} << u"+--++|+--++++++++"_s << QString();
    // The refusal already ended the modify mode but left a mixed set; undoing must still work from
    // there and clear up the rest.
    QTest::newRow("modify refused, then undone")
        << QStringList{u"进入修改"_s, u"修改被拒"_s, u"撤消"_s} << browse << QString();
    QTest::newRow("add") << QStringList{u"开始新增"_s} << add << u"新增"_s;
    // No separate toolbar step is needed here, as there is after a saved change.
    QTest::newRow("add saved") << QStringList{u"开始新增"_s, u"新增已保存"_s} << browse << QString();
    QTest::newRow("add undone") << QStringList{u"开始新增"_s, u"撤消"_s} << browse << QString();
    // Entering modify is ignored during an addition: both the set and the mode stay as they were.
    QTest::newRow("modify refused while adding") << QStringList{u"开始新增"_s, u"进入修改"_s} << add << u"新增"_s;
    // An unsaved change left 修改 off; adding gives it back.
    QTest::newRow("add after a refused change")
        << QStringList{u"进入修改"_s, u"修改被拒"_s, u"开始新增"_s, u"撤消"_s} << browse << QString();
    QTest::newRow("add, save, then modify")
        << QStringList{u"开始新增"_s, u"新增已保存"_s, u"进入修改"_s} << modify << u"修改"_s;
}

void TestCommandSets::switches()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    QFETCH(QString, modeAfter);

    // Each row starts from a new object, so its steps begin in the browsing set.
    CommandSets modes;
    for (const QString &step : steps)
        run(modes, step);
    QCOMPARE(snapshot(modes), expected);
    QCOMPARE(modeText(modes.mode()), modeAfter);
}

void TestCommandSets::listenerMirrorsEveryChange()
{
    CommandSets modes;
    QMap<开关项, bool> mirror;
    modes.setListener([&mirror](开关项 entry, bool enabled) { mirror[entry] = enabled; });
    // The size shows that each entry was reported once connected, so the loop at the end, which
    // walks the mirror's keys, covers the full set.
    QCOMPARE(mirror.size(), session::开关项数); // the whole set on connecting
    // Ends in the modify set, which differs from the one reported on connecting, so a listener
    // that missed the later changes would hold wrong values.
    for (const QString &step : {u"进入修改"_s, u"修改已保存"_s, u"开始新增"_s, u"撤消"_s, u"进入修改"_s})
        run(modes, step);
    for (auto it = mirror.cbegin(); it != mirror.cend(); ++it)
        QCOMPARE(it.value(), modes.isEnabled(it.key()));
}

QTEST_GUILESS_MAIN(TestCommandSets)
#include "test_command_sets.moc"
