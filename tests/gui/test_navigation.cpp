/*
 * Moves through the register by toolbar command, list click and list key, then checks that the
 * shown record, the list's highlighted row, the counter text and the stored file agree. A test
 * builds its own fixture, adds its records before logging in, queues an answer where a question is
 * to be settled, acts, and reads the results back. Helpers carry the mechanics: clickRow for the
 * list, renamingFirstOfTwo for an unsaved change, addGenerated for a long register,
 * listShowsCurrent for the list's state. Record numbers run from 1 and list rows from 0, so record
 * 3 is row 2.
 */
#include "support/core/edit_mode_text.h"
#include "support/gui/record_form_fixture.h"

#include "app/command_actions.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/session.h"
#include "store/record_engine.h"
#include "store/schema.h"

#include <QLineEdit>
#include <QTreeView>
#include <QtTest>

#include <sqlite3.h>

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
    // The row has to be in sight first: visualRect answers in viewport coordinates, and a centre
    // outside the viewport would hit no row. The click goes to the viewport because that is the
    // widget which receives an item view's mouse events.
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    // A row the gate refused goes back once the click has been handled.
    QCoreApplication::processEvents();
}

// Two records; the clerk has typed this name into the first in modify mode.
bool renamingFirstOfTwo(RecordFormFixture &f, const QString &name)
{
    f.addNamed({u"二号"_s});
    // QVERIFY returns without a value and so cannot stand in a bool helper; the failure is handed
    // back for the caller to wrap in QVERIFY.
    if (!f.loggedIn())
        return false;
    f.命令(u"修改"_s);
    f.edit(u"新生儿姓名"_s)->setText(name);
    return true;
}

// Reads the edit, not the file, so unsaved typing is included. Tests compare it with readAt to
// tell a typed name from a stored one.
QString shownName(const RecordFormFixture &f)
{
    return f.edit(u"新生儿姓名"_s)->text();
}

// Appends 婴1 … 婴count after the first-run record, written in one transaction
// and added as one file, as a large register arrives.
bool addGenerated(RecordFormFixture &f, int count)
{
    const QString path = f.dir.filePath(u"generated.kx"_s);
    {
        // The inner block destroys this engine before the same file is opened directly through
        // SQLite below.
        store::RecordEngine bulk;
        if (!bulk.create(path, store::schema::证明字段()))
            return false;
    }
    // Both start as null because the clean-up below also runs after a failed open or prepare, and
    // SQLite accepts null in sqlite3_finalize and sqlite3_close.
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new empty database. The
    // recursive query yields i = 1, 2, … up to the bound count, so 3 gives 婴1, 婴2, 婴3; the seed
    // row is there whatever the count, so the count must be at least 1.
    bool written = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                   sqlite3_prepare_v2(db,
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1) "
                                      "INSERT INTO kx_records (\"新生儿姓名\", \"出生时间\", \"是否作废\") "
                                      "SELECT '婴' || i, '2003-12-13 21:03:00', 0 FROM n",
                                      -1, &insert, nullptr) == SQLITE_OK;
    // An INSERT runs to its end in a single step, so SQLITE_DONE means that the whole statement
    // went through.
    written = written && sqlite3_bind_int(insert, 1, count) == SQLITE_OK && sqlite3_step(insert) == SQLITE_DONE;
    // The statement goes before the connection: sqlite3_close refuses with SQLITE_BUSY while a
    // prepared statement is left. Both are released before appendFrom reads the file.
    sqlite3_finalize(insert);
    sqlite3_close(db);
    store::RecordHandle sj = f.context->engine.file(store::别名::sj);
    if (!written || !sj.appendFrom(path))
        return false;
    // Leaves the file on record 1; farRecordIsTheListsCurrentRow expects the form to open at
    // 1/10001.
    sj.moveTo(1);
    return true;
}

// The list's current row is the shown record, highlighted and scrolled into sight.
bool listShowsCurrent(const RecordFormFixture &f, QString *why)
{
    QTreeView *list = f.form->view().超级列表框1;
    const int shown = f.context->登记.记录号();
    const QModelIndex current = list->currentIndex();
    // Record 4097 must be row 4096. An invalid index has row -1, so a list with no current row
    // fails here as well.
    if (current.row() != shown - 1) {
        *why = u"record %1 shown, list row %2 current"_s.arg(shown).arg(current.row());
        return false;
    }
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    // Qt keeps the current row and the selection apart, so the highlight can lag behind even when
    // the current row is right.
    if (selected.size() != 1 || selected.first().row() != shown - 1) {
        *why = u"record %1 shown, %2 rows highlighted"_s.arg(shown).arg(selected.size());
        return false;
    }
    // QRect::contains wants the whole rectangle inside, so a row cut off at the viewport's edge
    // counts as out of sight.
    if (!list->viewport()->rect().contains(list->visualRect(current))) {
        *why = u"record %1 shown, its row is out of sight"_s.arg(shown);
        return false;
    }
    return true;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot with a partner ending in _data runs
// once for each row of that table, and the fixture is a local of the test, so a row starts from a
// fresh register.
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
    void farRecordIsTheListsCurrentRow_data();
    void farRecordIsTheListsCurrentRow();
};

// A single record is both the first and the last, so all four commands are refused. 首记录 and 尾记录
// say that the end is already reached, the other two that nothing lies beyond.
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
    // Emptied as a marker: showing a record writes the counter text again, so a counter still
    // empty at the end proves that nothing was shown anew.
    f.counter.clear();
    f.命令(command);
    QCOMPARE(f.platform.messages.boxes(), onlyBox(message, u"提醒！"_s, Icon::Information));
    QCOMPARE(f.platform.messages.shown().first().buttons, QList<Answer>{Answer::Ok});
    QCOMPARE(f.context->登记.记录号(), 1);
    QVERIFY(f.counter.isEmpty()); // nothing further happens
}

// The start is chosen so that the command has somewhere to go: 上一记录 from 3 gives 2, 尾记录 from 1
// gives 4.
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
    // Placed directly, not by a command, so the one command under test is the only one that could
    // raise a message.
    f.context->登记.移到(start);
    f.命令(command);
    QVERIFY(f.platform.messages.shown().isEmpty());
    QCOMPARE(f.context->登记.记录号(), expected);
    const QStringList names{u"示范一"_s, u"二号"_s, u"三号"_s, u"四号"_s};
    // Names are indexed from 0: expected 3 picks names.at(2), 三号, and the counter must read 3/4.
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
    // Two steps from record 1 lead to record 3, which is row 2. Exactly one row may be selected,
    // so the rows passed on the way must have lost their highlight.
    QCOMPARE(selected.first().row(), 2);
    QCOMPARE(list->currentIndex().row(), 2);
    f.命令(u"首记录"_s);
    QCOMPARE(list->currentIndex().row(), 0);
}

void TestNavigation::nextWhileModifiedAsksAndNoUndoes()
{
    RecordFormFixture f;
    QVERIFY(renamingFirstOfTwo(f, u"改过的"_s));
    // Queued before the command, because the question is asked and answered while the command
    // runs. No drops the typed name but still lets the move go on.
    f.platform.messages.answerNext(Answer::No);
    f.命令(u"下一记录"_s);

    QCOMPARE(f.platform.messages.shown().size(), 1);
    const platform::Message asked = f.platform.messages.shown().first();
    QCOMPARE(asked.text, u"记录已被修改，是否保存！"_s);
    QCOMPARE(asked.title, u"询问！"_s);
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    QCOMPARE(asked.buttons, (QList<Answer>{Answer::Yes, Answer::No, Answer::Cancel}));
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    QCOMPARE(f.context->登记.记录号(), 2);
    QCOMPARE(shownName(f), u"二号"_s);
    // Read from the file by record number, since the form has already gone on to record 2. The
    // typed 改过的 must not have reached record 1.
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

    // The order matters: first the question, then the word that the save succeeded. The move to
    // record 2 follows without a further box.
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
    // An empty name is what makes the save fail its check. The weight typed next is the value that
    // has to survive the refused move.
    f.edit(u"新生儿姓名"_s)->clear();
    f.edit(u"体重"_s)->setText(u"4100"_s);
    f.platform.messages.answerNext(Answer::Yes);
    f.命令(u"下一记录"_s);

    QCOMPARE(f.platform.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"姓名未输入！"_s}));
    QCOMPARE(f.context->登记.记录号(), 1);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(f.edit(u"体重"_s)->text(), u"4100"_s);

    // The first answer has been used up, so the click on record 2 needs its own. It must be held
    // back just as the command was, with the weight still in its edit.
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

// A needless redisplay would leave one of three traces: the typed weight overwritten, the emptied
// counter filled again, or a message shown.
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
    // Adding starts from record 2, so ending on record 3 shows that the clicked row was followed
    // and not the record shown before.
    f.context->登记.移到(2);
    f.命令(u"添加"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"新来的"_s);

    // No (the default) keeps the new record and everything typed into it.
    clickRow(f, 2);
    // The list of shown messages is not emptied between the two clicks, hence 1 here and 2 after
    // the second.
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
    // Back to three: the abandoned record has left the register, and number 3 is 三号 again and not
    // the new one.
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
    // The list has to settle on the clicked row after the save, not return to the record that was
    // just stored.
    QCOMPARE(f.form->view().超级列表框1->currentIndex().row(), 1);
    QCOMPARE(f.context->engine.file(u"sj"_s).readAt(1, u"新生儿姓名"_s).toString(), u"改过的"_s);
}

// Escape (and the close box) at the save question is 取消: the change and the
// record stay, whatever way out the clerk tried.
void TestNavigation::escapeAtTheSaveQuestionStays_data()
{
    // The value click is no command; the test turns it into a click on row 1 and passes the others
    // to 命令. 添加 is included because it leaves the record without being a move.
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
    // Cancel neither saves nor undoes: the mode and the typed name stay on the form, while the
    // file still holds 示范一.
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(f.context->登记.记录号(), 1);
    QCOMPARE(shownName(f), u"改过的"_s);
    QCOMPARE(f.form->view().超级列表框1->currentIndex().row(), 0);
    QCOMPARE(f.context->engine.file(u"sj"_s).readAt(1, u"新生儿姓名"_s).toString(), u"示范一"_s);
}

void TestNavigation::listKeysShowTheRecord_data()
{
    // The column is int, and QFETCH needs exactly the declared type, hence the int() around the Qt
    // keys. From record 2 both Up and Down have room; four rows fit into one page, so PageDown
    // ends on 4.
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
    // Keys are sent to the view itself, which holds the focus, unlike clicks, which go to its
    // viewport.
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
    // A refused row goes back through the event loop, as in clickRow. Both the current row and the
    // highlight must have returned to row 0.
    QCoreApplication::processEvents();
    QCOMPARE(f.platform.messages.texts(), QStringList{u"记录已被修改，是否保存！"_s});
    QCOMPARE(f.context->登记.记录号(), 1);
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(list->selectionModel()->selectedRows().first().row(), 0);
    QCOMPARE(shownName(f), u"改过的"_s);
}

// The list is first given only a part of a long register: a record beyond it,
// however it was reached, is still the list's current row and in sight.
void TestNavigation::farRecordIsTheListsCurrentRow_data()
{
    QTest::addColumn<int>("start"); // record shown before, 0 for the first
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // The first-run record and the 10000 generated ones.
    constexpr int last = 10001;
    QTest::newRow("尾记录") << 0 << u"尾记录"_s << 0 << last;
    QTest::newRow("尾记录 then 上一记录") << last << u"上一记录"_s << 0 << last - 1;
    QTest::newRow("下一记录 far in") << 7000 << u"下一记录"_s << 0 << 7001;
    QTest::newRow("End in the list") << 0 << QString() << int(Qt::Key_End) << last;
    // An expected value of -1 asks only that the key moves somewhere, since the length of a page
    // depends on the height of the view.
    QTest::newRow("PageUp from the end") << last << QString() << int(Qt::Key_PageUp) << -1;
    QTest::newRow("PageDown at the end of the first part") << 4096 << QString() << int(Qt::Key_PageDown) << -1;
}

void TestNavigation::farRecordIsTheListsCurrentRow()
{
    QFETCH(int, start);
    QFETCH(QString, command);
    QFETCH(int, key);
    QFETCH(int, expected);
    RecordFormFixture f;
    // The fixture is checked before addGenerated uses its folder and engine, ahead of the login
    // that the other tests rely on.
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    QVERIFY(addGenerated(f, 10000));
    QVERIFY(f.loggedIn());
    QTreeView *list = f.form->view().超级列表框1;
    QCOMPARE(f.counter, u" 记录数：1/10001"_s);
    if (start > 0) {
        // Reached from elsewhere: the data check's jump or a record shown after a restore.
        QVERIFY(f.context->登记.移到(start));
        QCOMPARE(f.context->登记.记录号(), start);
        QString why;
        QVERIFY2(listShowsCurrent(f, &why), qPrintable(why));
    }
    if (!command.isEmpty())
        f.命令(command);
    if (key != 0) {
        list->setFocus();
        QTest::keyClick(list, Qt::Key(key));
    }
    const int shown = f.context->登记.记录号();
    if (expected > 0)
        QCOMPARE(shown, expected);
    else
        QVERIFY2(shown != start, "the key moved nowhere"); // a page, however long the view makes it
    // The first-run record holds number 1, so names lag by one: record 7001 is 婴7000 and record
    // 10001 is 婴10000.
    QCOMPARE(shownName(f), u"婴%1"_s.arg(shown - 1));
    QCOMPARE(f.counter, u" 记录数：%1/10001"_s.arg(shown));
    QString why;
    QVERIFY2(listShowsCurrent(f, &why), qPrintable(why));
}

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp and not in a
// header.
QTEST_MAIN(TestNavigation)
#include "test_navigation.moc"
