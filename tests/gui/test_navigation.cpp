#include "support/core/edit_mode_text.h"
#include "support/gui/record_form_fixture.h"

#include "app/command_actions.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/session.h"

#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;
using testing_support::onlyBox;
using testing_support::RecordFormFixture;

namespace {

void clickRow(RecordFormFixture &f, int row)
{
    QTreeView *list = f.form->view().超级列表框1;
    const QModelIndex index = f.form->listModel().index(row, 0);
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    // A row the gate refused goes back once the click has been handled.
    QCoreApplication::processEvents();
}

// Two records; the clerk has typed this name into the first in modify mode.
bool renamingFirstOfTwo(RecordFormFixture &f, const QString &name)
{
    f.addNamed({u"二号"_s});
    if (!f.loggedIn())
        return false;
    f.命令(u"修改"_s);
    f.edit(u"新生儿姓名"_s)->setText(name);
    return true;
}

QString shownName(const RecordFormFixture &f)
{
    return f.edit(u"新生儿姓名"_s)->text();
}

} // namespace

class TestNavigation : public QObject
{
    Q_OBJECT

private slots:
    void refusedWithOneRecord_data();
    void refusedWithOneRecord();
    void movesShowAndCount_data();
    void movesShowAndCount();
    void selectionFollowsTheShownRecord();
    void nextWhileModifiedAsksAndNoUndoes();
    void nextWhileModifiedYesSaves();
    void failedSaveKeepsTheTypedRecord();
    void clickMovesToTheItem();
    void clickOnShownRecordChangesNothing();
    void clickWhileAddingAsksThenDropsTheNewRecord();
    void clickWhileModifiedAsksFirst();
    void clickWhileModifiedYesSavesAndMoves();
    void escapeAtTheSaveQuestionStays_data();
    void escapeAtTheSaveQuestionStays();
    void listKeysShowTheRecord_data();
    void listKeysShowTheRecord();
    void listKeyWhileModifiedAsksAndStays();
};

void TestNavigation::refusedWithOneRecord_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("首记录") << u"首记录"_s << u"已到首记录！"_s;
    QTest::newRow("尾记录") << u"尾记录"_s << u"已到尾记录！"_s;
    QTest::newRow("上一记录") << u"上一记录"_s << u"前面已无记录！"_s;
    QTest::newRow("下一记录") << u"下一记录"_s << u"后面已无记录！"_s;
}

void TestNavigation::refusedWithOneRecord()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.counter.clear();
    f.命令(command);
    QCOMPARE(f.platform.messages.boxes(), onlyBox(message, u"提醒！"_s, Icon::Information));
    QCOMPARE(f.platform.messages.shown().first().buttons, QList<Answer>{Answer::Ok});
    QCOMPARE(f.context->登记.记录号(), 1);
    QVERIFY(f.counter.isEmpty()); // nothing further happens
}

void TestNavigation::movesShowAndCount_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("expected");
    QTest::newRow("首记录") << 3 << u"首记录"_s << 1;
    QTest::newRow("尾记录") << 1 << u"尾记录"_s << 4;
    QTest::newRow("上一记录") << 3 << u"上一记录"_s << 2;
    QTest::newRow("下一记录") << 2 << u"下一记录"_s << 3;
}

void TestNavigation::movesShowAndCount()
{
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(int, expected);
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s, u"四号"_s});
    QVERIFY(f.loggedIn());
    f.context->登记.移到(start);
    f.命令(command);
    QVERIFY(f.platform.messages.shown().isEmpty());
    QCOMPARE(f.context->登记.记录号(), expected);
    const QStringList names{u"示范一"_s, u"二号"_s, u"三号"_s, u"四号"_s};
    QCOMPARE(shownName(f), names.at(expected - 1));
    QCOMPARE(f.counter, u" 记录数：%1/4"_s.arg(expected));
}

// The highlighted row is the shown record, whichever way the clerk moved.
void TestNavigation::selectionFollowsTheShownRecord()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    QTreeView *list = f.form->view().超级列表框1;
    QCOMPARE(list->currentIndex().row(), 0);
    f.命令(u"下一记录"_s);
    f.命令(u"下一记录"_s);
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 2);
    QCOMPARE(list->currentIndex().row(), 2);
    f.命令(u"首记录"_s);
    QCOMPARE(list->currentIndex().row(), 0);
}

void TestNavigation::nextWhileModifiedAsksAndNoUndoes()
{
    RecordFormFixture f;
    QVERIFY(renamingFirstOfTwo(f, u"改过的"_s));
    f.platform.messages.answerNext(Answer::No);
    f.命令(u"下一记录"_s);

    QCOMPARE(f.platform.messages.shown().size(), 1);
    const platform::Message asked = f.platform.messages.shown().first();
    QCOMPARE(asked.text, u"记录已被修改，是否保存！"_s);
    QCOMPARE(asked.title, u"询问！"_s);
    QCOMPARE(asked.buttons, (QList<Answer>{Answer::Yes, Answer::No, Answer::Cancel}));
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    QCOMPARE(f.context->登记.记录号(), 2);
    QCOMPARE(shownName(f), u"二号"_s);
    QCOMPARE(f.context->engine.file(u"sj"_s).readAt(1, u"新生儿姓名"_s).toString(), u"示范一"_s);
    QVERIFY(f.toolbarEnabled(1));
    QVERIFY(!f.toolbarEnabled(2));
}

void TestNavigation::nextWhileModifiedYesSaves()
{
    RecordFormFixture f;
    QVERIFY(renamingFirstOfTwo(f, u"改过的"_s));
    f.platform.messages.answerNext(Answer::Yes);
    f.命令(u"下一记录"_s);

    QCOMPARE(f.platform.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"修改成功！"_s}));
    QCOMPARE(f.context->登记.记录号(), 2);
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    QVERIFY(f.toolbarEnabled(1));
    QCOMPARE(f.context->engine.file(u"sj"_s).readAt(1, u"新生儿姓名"_s).toString(), u"改过的"_s);
}

// The clerk asked to keep the change and the save failed its checks: moving
// on would throw the typed change away, so the form stays where it is.
void TestNavigation::failedSaveKeepsTheTypedRecord()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s});
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"新生儿姓名"_s)->clear();
    f.edit(u"体重"_s)->setText(u"4100"_s);
    f.platform.messages.answerNext(Answer::Yes);
    f.命令(u"下一记录"_s);

    QCOMPARE(f.platform.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"姓名未输入！"_s}));
    QCOMPARE(f.context->登记.记录号(), 1);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(f.edit(u"体重"_s)->text(), u"4100"_s);

    f.platform.messages.answerNext(Answer::Yes);
    clickRow(f, 1);
    QCOMPARE(f.context->登记.记录号(), 1);
    QCOMPARE(f.edit(u"体重"_s)->text(), u"4100"_s);
}

void TestNavigation::clickMovesToTheItem()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    clickRow(f, 2);
    QCOMPARE(f.context->登记.记录号(), 3);
    QCOMPARE(shownName(f), u"三号"_s);
    QCOMPARE(f.counter, u" 记录数：3/3"_s);
}

void TestNavigation::clickOnShownRecordChangesNothing()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s});
    QVERIFY(f.loggedIn());
    f.edit(u"体重"_s)->setText(u"未存的"_s); // would be overwritten by showing the record again
    f.counter.clear();
    clickRow(f, 0);
    QCOMPARE(f.context->登记.记录号(), 1);
    QCOMPARE(f.edit(u"体重"_s)->text(), u"未存的"_s);
    QVERIFY(f.counter.isEmpty());
    QVERIFY(f.platform.messages.shown().isEmpty());
}

void TestNavigation::clickWhileAddingAsksThenDropsTheNewRecord()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    f.context->登记.移到(2);
    f.命令(u"添加"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"新来的"_s);

    // No (the default) keeps the new record and everything typed into it.
    clickRow(f, 2);
    QCOMPARE(f.platform.messages.shown().size(), 1);
    const platform::Message asked = f.platform.messages.shown().first();
    QCOMPARE(asked.text, u"新增的记录还没有保存，确实要放弃吗？"_s);
    QCOMPARE(asked.title, u"询问"_s);
    QCOMPARE(asked.icon, platform::Icon::Question);
    QCOMPARE(asked.buttons, (QList<Answer>{Answer::Yes, Answer::No}));
    QCOMPARE(asked.defaultButton, Answer::No);
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    QCOMPARE(shownName(f), u"新来的"_s);

    f.platform.messages.answerNext(Answer::Yes);
    clickRow(f, 2);
    QCOMPARE(f.platform.messages.shown().size(), 2);
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    QVERIFY(f.actions->item(app::命令号::添加)->isEnabled());
    QVERIFY(!f.actions->item(app::命令号::保存)->isEnabled());
    QCOMPARE(f.context->登记.记录数(), 3);
    QCOMPARE(f.context->登记.记录号(), 3);
    QCOMPARE(shownName(f), u"三号"_s);
}

void TestNavigation::clickWhileModifiedAsksFirst()
{
    RecordFormFixture f;
    QVERIFY(renamingFirstOfTwo(f, u"改过的"_s));
    f.platform.messages.answerNext(Answer::No);
    clickRow(f, 1);
    QCOMPARE(f.platform.messages.texts(), QStringList{u"记录已被修改，是否保存！"_s});
    QCOMPARE(f.context->登记.记录号(), 2);
    QCOMPARE(shownName(f), u"二号"_s);
}

void TestNavigation::clickWhileModifiedYesSavesAndMoves()
{
    RecordFormFixture f;
    QVERIFY(renamingFirstOfTwo(f, u"改过的"_s));
    f.platform.messages.answerNext(Answer::Yes);
    clickRow(f, 1);
    QCOMPARE(f.platform.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"修改成功！"_s}));
    QCOMPARE(f.context->登记.记录号(), 2);
    QCOMPARE(shownName(f), u"二号"_s);
    QCOMPARE(f.form->view().超级列表框1->currentIndex().row(), 1);
    QCOMPARE(f.context->engine.file(u"sj"_s).readAt(1, u"新生儿姓名"_s).toString(), u"改过的"_s);
}

// Escape (and the close box) at the save question is 取消: the change and the
// record stay, whatever way out the clerk tried.
void TestNavigation::escapeAtTheSaveQuestionStays_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("下一记录") << u"下一记录"_s;
    QTest::newRow("添加") << u"添加"_s;
    QTest::newRow("list click") << u"click"_s;
}

void TestNavigation::escapeAtTheSaveQuestionStays()
{
    QFETCH(QString, way);
    RecordFormFixture f;
    QVERIFY(renamingFirstOfTwo(f, u"改过的"_s));
    f.platform.messages.answerNext(Answer::Cancel);
    if (way == u"click")
        clickRow(f, 1);
    else
        f.命令(way);
    QCOMPARE(f.platform.messages.texts(), QStringList{u"记录已被修改，是否保存！"_s});
    QCOMPARE(f.platform.messages.shown().first().buttons, (QList<Answer>{Answer::Yes, Answer::No, Answer::Cancel}));
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(f.context->登记.记录号(), 1);
    QCOMPARE(shownName(f), u"改过的"_s);
    QCOMPARE(f.form->view().超级列表框1->currentIndex().row(), 0);
    QCOMPARE(f.context->engine.file(u"sj"_s).readAt(1, u"新生儿姓名"_s).toString(), u"示范一"_s);
}

void TestNavigation::listKeysShowTheRecord_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected"); // record number, from the second of four
    QTest::newRow("Down") << int(Qt::Key_Down) << 3;
    QTest::newRow("Up") << int(Qt::Key_Up) << 1;
    QTest::newRow("End") << int(Qt::Key_End) << 4;
    QTest::newRow("Home") << int(Qt::Key_Home) << 1;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 4;
}

void TestNavigation::listKeysShowTheRecord()
{
    QFETCH(int, key);
    QFETCH(int, expected);
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s, u"四号"_s});
    QVERIFY(f.loggedIn());
    clickRow(f, 1);
    QTreeView *list = f.form->view().超级列表框1;
    list->setFocus();
    QTest::keyClick(list, Qt::Key(key));
    QCOMPARE(f.context->登记.记录号(), expected);
    const QStringList names{u"示范一"_s, u"二号"_s, u"三号"_s, u"四号"_s};
    QCOMPARE(shownName(f), names.at(expected - 1));
    QCOMPARE(f.counter, u" 记录数：%1/4"_s.arg(expected));
    QCOMPARE(list->currentIndex().row(), expected - 1);
}

void TestNavigation::listKeyWhileModifiedAsksAndStays()
{
    RecordFormFixture f;
    QVERIFY(renamingFirstOfTwo(f, u"改过的"_s));
    QTreeView *list = f.form->view().超级列表框1;
    list->setFocus();
    f.platform.messages.answerNext(Answer::Cancel);
    QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    QCOMPARE(f.platform.messages.texts(), QStringList{u"记录已被修改，是否保存！"_s});
    QCOMPARE(f.context->登记.记录号(), 1);
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), 0);
    QCOMPARE(shownName(f), u"改过的"_s);
}

QTEST_MAIN(TestNavigation)
#include "test_navigation.moc"
