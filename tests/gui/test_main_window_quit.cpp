/*
 * Checks the questions asked when the program is left by the window's close box, the toolbar or
 * the menu, and what the answers lead to. Answers are queued in the fake message service before
 * the quit is tried and are taken in that order, so the queue must match the questions. Afterwards
 * the tests compare the texts shown, the window's visibility, the edit state and programEnded,
 * which counts endings while the test process itself goes on. Messages are cleared first so that
 * only boxes from the quit are compared.
 */
#include "support/core/edit_mode_text.h"
#include "support/gui/shell_fixture.h"

#include "app/main_window.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"

#include <QLineEdit>

#include <QAction>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Answer;
using testing_support::choose;
using testing_support::onlyBox;
using testing_support::ShellFixture;

class TestMainWindowQuit : public QObject
{
    Q_OBJECT

private slots:
    void asksBeforeLeaving_data();
    void asksBeforeLeaving();
    void quitWhileModifyingSettlesTheChangeFirst_data();
    void quitWhileModifyingSettlesTheChangeFirst();
    void quitWhileAddingAsksOnlyOnce();
    void confirmedQuitDoesNotAskAgainOnClose();
    void quitAfterADeclinedSaveStays();
};

void TestMainWindowQuit::asksBeforeLeaving_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<Answer>("answer");
    // Three ways times two answers give six rows, named for example "toolbar, no".
    for (const QString &way : {u"close box"_s, u"toolbar"_s, u"menu"_s}) {
        QTest::addRow("%s, yes", qPrintable(way)) << way << Answer::Yes;
        QTest::addRow("%s, no", qPrintable(way)) << way << Answer::No;
    }
}

void TestMainWindowQuit::asksBeforeLeaving()
{
    QFETCH(QString, way);
    QFETCH(Answer, answer);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.fake.messages.clear();
    f.fake.messages.answerNext(answer);

    // close() returns whether the window accepted closing, so Yes must give true and No false. For
    // toolbar and menu, choose only tells that the item could be chosen; the outcome shows in the
    // checks below.
    if (way == u"close box")
        QCOMPARE(f.window->close(), answer == Answer::Yes);
    else
        QVERIFY(choose(way == u"toolbar" ? f.toolbar(19) : f.menuItem(u"菜单退出"_s)));

    QCOMPARE(f.fake.messages.boxes(), onlyBox(u"真的要退出吗？"_s, u"询问"_s, platform::Icon::Question));
    QCOMPARE(f.fake.messages.shown().first().buttons, (QList<Answer>{Answer::Yes, Answer::No}));
    QVERIFY(f.fake.allAnswersUsed());

    const bool ended = answer == Answer::Yes;
    QCOMPARE(f.window->isVisible(), !ended);
    QCOMPARE(f.programEnded, ended ? 1 : 0);
    QCOMPARE(testing_support::编辑状态(*f.context), QString());
}

void TestMainWindowQuit::quitWhileModifyingSettlesTheChangeFirst_data()
{
    QTest::addColumn<QString>("way");
    for (const QString &way : {u"close box"_s, u"toolbar"_s, u"menu"_s})
        QTest::newRow(qPrintable(way)) << way;
}

void TestMainWindowQuit::quitWhileModifyingSettlesTheChangeFirst()
{
    QFETCH(QString, way);
    ShellFixture f;
    QVERIFY(f.loggedIn(u"王丽"_s, u"管理员"_s));
    QVERIFY(choose(f.toolbar(1)));
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    f.fake.messages.clear();
    f.fake.messages.answerNext(Answer::No); // do not save: undo
    f.fake.messages.answerNext(Answer::No); // and stay
    if (way == u"close box")
        QVERIFY(!f.window->close());
    else
        QVERIFY(choose(way == u"toolbar" ? f.toolbar(19) : f.menuItem(u"菜单退出"_s)));
    QCOMPARE(f.fake.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"真的要退出吗？"_s}));
    // With both answers No, the first drops the change and the second the quit, so the window
    // stays but is back to browsing, and 修改 can be chosen again.
    QVERIFY(f.window->isVisible());
    QCOMPARE(testing_support::编辑状态(*f.context), QString());
    QVERIFY(f.toolbar(1)->isEnabled());
}

void TestMainWindowQuit::quitWhileAddingAsksOnlyOnce()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.toolbar(0)));
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    f.fake.messages.clear();
    // The question names the unsaved record, and its default (Return) keeps it.
    QVERIFY(!f.window->close());
    // One text only: the question about saving a changed record is not asked on top of this one.
    QCOMPARE(f.fake.messages.texts(), QStringList{u"新增的记录还没有保存，真的要退出吗？"_s});
    QCOMPARE(f.fake.messages.shown().first().defaultButton, Answer::No);
    QVERIFY(f.window->isVisible());
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);

    f.fake.messages.clear();
    f.fake.messages.answerNext(Answer::Yes);
    QVERIFY(f.window->close());
    QCOMPARE(f.fake.messages.texts(), QStringList{u"新增的记录还没有保存，真的要退出吗？"_s});
    QCOMPARE(f.programEnded, 1);
}

// The clerk wanted the change saved, but not as the data check found it: the
// program does not end and the change is still there.
void TestMainWindowQuit::quitAfterADeclinedSaveStays()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.toolbar(1)));
    // A 体重 of 9000 makes the data check object once saving is accepted. Yes to saving and No to
    // 仍要保存吗 use up both answers, and with exactly two boxes shown the question 真的要退出吗 was not
    // reached.
    f.window->form().view().edit(u"体重"_s)->setText(u"9000"_s);
    f.fake.messages.clear();
    f.fake.messages.answerNext(Answer::Yes);
    f.fake.messages.answerNext(Answer::No);
    QVERIFY(choose(f.toolbar(19)));
    QCOMPARE(f.fake.messages.shown().size(), 2);
    QCOMPARE(f.fake.messages.texts().first(), u"记录已被修改，是否保存！"_s);
    QVERIFY(f.fake.messages.texts().last().endsWith(u"仍要保存吗？"_s));
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.programEnded, 0);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(f.window->form().view().edit(u"体重"_s)->text(), u"9000"_s);
}

void TestMainWindowQuit::confirmedQuitDoesNotAskAgainOnClose()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    f.fake.messages.clear();
    f.fake.messages.answerNext(Answer::Yes);
    QVERIFY(choose(f.toolbar(19)));
    QVERIFY(!f.window->isVisible());
    // Closing again (as the window system may at shutdown) asks nothing more.
    f.window->close();
    // The count still includes the box from the confirmed quit; a second question would make it 2.
    QCOMPARE(f.fake.messages.shown().size(), 1);
}

QTEST_MAIN(TestMainWindowQuit)
#include "test_main_window_quit.moc"
