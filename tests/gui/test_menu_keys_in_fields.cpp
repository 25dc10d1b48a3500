/*
 * Checks who gets a key pressed while the cursor is in a box of the record form: the menu item
 * that has it as shortcut, or the box for editing text. Ctrl+C belongs to both, so it copies
 * inside a text box and runs 撤消 elsewhere, asking first if typed data would be lost. Tests focus a
 * box with focusBox, send keys with press, type or pressOn, and then compare text, clipboard, edit
 * state, message boxes or opened windows. focusBox has to come before offTheBoxes, because it is
 * what activates the window.
 */
#include "app/command_actions.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "store/password_hash.h"
#include "support/core/edit_mode_text.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;
using testing_support::choose;
using testing_support::onlyBox;
using testing_support::ShellFixture;

namespace {

// The main window up and active, the cursor in a box of the form as a clerk leaves it.
QLineEdit *focusBox(ShellFixture &f, const QString &name)
{
    // Returns null when the window does not become active or the focus does not land in the box,
    // so callers verify the result before going on.
    f.window->activateWindow();
    QApplication::setActiveWindow(f.window.get());
    if (!QTest::qWaitForWindowActive(f.window.get()))
        return nullptr;
    QLineEdit *box = f.window->form().view().edit(name);
    // Focus given by Tab makes a QLineEdit select its whole text. Callers that need a bare cursor
    // instead have to move it themselves.
    box->setFocus(Qt::TabFocusReason);
    return QApplication::focusWidget() == box ? box : nullptr;
}

void press(QLineEdit *box, const QKeySequence &key)
{
    // Only the first chord of the sequence is sent, which is enough for keys such as Ctrl+E; a
    // two-step shortcut would lose its second half.
    const QKeyCombination combination = key[0];
    QTest::keyClick(box, combination.key(), combination.keyboardModifiers());
}

// Types text key by key, as the keyboard does (QTest's key clicks take ASCII only).
void type(QWidget *widget, const QString &text)
{
    // The character travels as the event's text, so Key_unknown does as key code. Going by QChar
    // suits the characters typed here; one stored as a surrogate pair would arrive in two halves.
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Does the same as press for a widget that is not a line edit, such as the one offTheBoxes
// returns.
void pressOn(QWidget *widget, const QKeySequence &key)
{
    const QKeyCombination combination = key[0];
    QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
}

// The focus on a control that holds no text (the void box).
QWidget *offTheBoxes(ShellFixture &f)
{
    QWidget *box = f.window->form().view().选择框1;
    box->setFocus(Qt::TabFocusReason);
    return box;
}

// Compared in full by the tests for Ctrl+C, so a reworded question has to be changed here too.
const QString 放弃修改 = u"放弃对本记录所做的修改吗？"_s;

} // namespace

class TestMenuKeysInFields : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots, so the password cost is set before any fixture logs in.
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void menuKeyRunsItsItemNotTheBox_data();
    void menuKeyRunsItsItemNotTheBox();
    void disabledMenuKeyDoesNothingInTheBox_data();
    void disabledMenuKeyDoesNothingInTheBox();
    void editingKeysEditTheText_data();
    void editingKeysEditTheText();
    void ctrlZUndoesTheTyping();
    void clipboardKeysStayWithTheBox();
    void ctrlCAsksBeforeDroppingTypedChanges();
    void ctrlCWithoutTypedChangesUndoesAtOnce();
    void undoByMouseDoesNotAsk_data();
    void undoByMouseDoesNotAsk();
    void ctrlCWhileAddingAsksOnlyAfterTyping();
};

void TestMenuKeysInFields::menuKeyRunsItsItemNotTheBox_data()
{
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("mode");       // 编辑状态 afterwards
    QTest::addColumn<QStringList>("opened"); // windows asked for
    QTest::addColumn<QStringList>("told");   // message boxes
    QTest::addColumn<int>("urls");
    QTest::newRow("Ctrl+E 修改") << QKeySequence(u"Ctrl+E"_s) << u"修改"_s << QStringList{} << QStringList{} << 0;
    QTest::newRow("Ctrl+T 添加") << QKeySequence(u"Ctrl+T"_s) << u"新增"_s << QStringList{} << QStringList{} << 0;
    QTest::newRow("Ctrl+D 删除") << QKeySequence(u"Ctrl+D"_s) << QString() << QStringList{}
                                 << QStringList{u"这是最后一条记录，不能删除！"_s} << 0;
    QTest::newRow("Ctrl+Y 用户设置") << QKeySequence(u"Ctrl+Y"_s) << QString() << QStringList{u"用户设置窗口"_s}
                                     << QStringList{} << 0;
    QTest::newRow("Ctrl+W 定位设置") << QKeySequence(u"Ctrl+W"_s) << QString() << QStringList{u"打印定位窗口"_s}
                                     << QStringList{} << 0;
    QTest::newRow("Ctrl+B 数据备份") << QKeySequence(u"Ctrl+B"_s) << QString() << QStringList{u"数据备份窗口"_s}
                                     << QStringList{} << 0;
    QTest::newRow("Ctrl+F 数据恢复") << QKeySequence(u"Ctrl+F"_s) << QString() << QStringList{u"数据恢复窗口"_s}
                                     << QStringList{} << 0;
    QTest::newRow("Ctrl+H 数据合并") << QKeySequence(u"Ctrl+H"_s) << QString() << QStringList{u"数据合并窗口"_s}
                                     << QStringList{} << 0;
    QTest::newRow("Ctrl+I 去主页") << QKeySequence(u"Ctrl+I"_s) << QString() << QStringList{} << QStringList{} << 1;
}

void TestMenuKeysInFields::menuKeyRunsItsItemNotTheBox()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, mode);
    QFETCH(QStringList, opened);
    QFETCH(QStringList, told);
    QFETCH(int, urls);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    // The box as the clerk finds it: the focus in 出生编号, its text selected on entry.
    QLineEdit *box = focusBox(f, u"出生编号"_s);
    QVERIFY(box);
    const QString text = box->text();
    QVERIFY(box->hasSelectedText());
    // Together with the selection this marker makes the later checks sharp: a box that took the
    // key for cutting, copying or typing would change the selected text or replace the marker.
    QGuiApplication::clipboard()->setText(u"剪贴板"_s);
    // Only the Ctrl+D row expects a box, so only there is an answer queued.
    if (!told.isEmpty())
        f.fake.messages.answerNext(Answer::No);

    press(box, key);
    QCOMPARE(testing_support::编辑状态(*f.context), mode);
    QCOMPARE(f.opened, opened);
    QCOMPARE(f.fake.messages.texts(), told);
    QCOMPARE(f.fake.urls.opened.size(), urls);
    // The box neither cut nor copied nor moved its cursor (添加 empties it itself).
    QCOMPARE(QGuiApplication::clipboard()->text(), u"剪贴板"_s);
    if (mode == u"新增"_s)
        return;
    QCOMPARE(box->text(), text);
    QCOMPARE(box->selectedText(), text);
}

void TestMenuKeysInFields::disabledMenuKeyDoesNothingInTheBox_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QKeySequence>("key");
    QTest::newRow("Ctrl+S while browsing") << u"管理员"_s << QKeySequence(u"Ctrl+S"_s);
    QTest::newRow("Ctrl+C for an ordinary user while browsing") << u"普通用户"_s << QKeySequence(u"Ctrl+C"_s);
    QTest::newRow("Ctrl+W for an ordinary user") << u"普通用户"_s << QKeySequence(u"Ctrl+W"_s);
}

void TestMenuKeysInFields::disabledMenuKeyDoesNothingInTheBox()
{
    QFETCH(QString, type);
    QFETCH(QKeySequence, key);
    ShellFixture f;
    QVERIFY(f.loggedIn(u"某人"_s, type));
    QLineEdit *box = focusBox(f, u"新生儿姓名"_s);
    QVERIFY(box);
    // Drops the selection that focusBox made. With it, Ctrl+C would copy the name, as the box does
    // for selected text, and the clipboard check below would fail.
    box->setCursorPosition(1);
    const QString text = box->text();
    QGuiApplication::clipboard()->setText(u"剪贴板"_s);

    press(box, key);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->cursorPosition(), 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"剪贴板"_s);
    QVERIFY(f.opened.isEmpty());
    QVERIFY(f.fake.messages.shown().isEmpty());
    // A key that ran nothing changed nothing: no question about saving later.
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
}

// The keys every program uses to edit text do so in the form's boxes too:
// Ctrl+X cuts (it once offered to quit), Ctrl+C copies (it once undid the record).
void TestMenuKeysInFields::editingKeysEditTheText_data()
{
    // The box starts with 示范一, its first two characters selected, and the clipboard with 剪贴板.
    // Cutting therefore leaves 一 and puts 示范 on the clipboard; pasting replaces 示范 and gives 剪贴板一.
    // Only these two change the text, so only they move the record to 修改.
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("text");      // the box afterwards
    QTest::addColumn<QString>("clipboard"); // afterwards
    QTest::addColumn<QString>("mode");
    QTest::newRow("Ctrl+C copies") << QKeySequence(u"Ctrl+C"_s) << u"示范一"_s << u"示范"_s << QString();
    QTest::newRow("Ctrl+X cuts") << QKeySequence(u"Ctrl+X"_s) << u"一"_s << u"示范"_s << u"修改"_s;
    QTest::newRow("Ctrl+V pastes") << QKeySequence(u"Ctrl+V"_s) << u"剪贴板一"_s << u"剪贴板"_s << u"修改"_s;
    QTest::newRow("Ctrl+A selects all") << QKeySequence(u"Ctrl+A"_s) << u"示范一"_s << u"剪贴板"_s << QString();
}

void TestMenuKeysInFields::editingKeysEditTheText()
{
    QFETCH(QKeySequence, key);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(QString, mode);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QLineEdit *box = focusBox(f, u"新生儿姓名"_s);
    QVERIFY(box);
    QCOMPARE(box->text(), u"示范一"_s);
    QGuiApplication::clipboard()->setText(u"剪贴板"_s);
    box->setSelection(0, 2);
    press(box, key);
    QCOMPARE(box->text(), text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(testing_support::编辑状态(*f.context), mode);
    QVERIFY(f.fake.messages.shown().isEmpty());
    QVERIFY(f.opened.isEmpty());
    QCOMPARE(f.programEnded, 0);
    // Selecting all changes neither text nor clipboard, so without this check a key that did
    // nothing would pass the row.
    if (key == QKeySequence(u"Ctrl+A"_s))
        QCOMPARE(box->selectedText(), u"示范一"_s);
}

void TestMenuKeysInFields::ctrlZUndoesTheTyping()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QLineEdit *box = focusBox(f, u"新生儿姓名"_s);
    QVERIFY(box);
    // Puts the cursor after the last character and drops the selection. While the text was still
    // selected, typing would replace it instead of making 示范一乙.
    box->end(false);
    type(box, u"乙"_s);
    press(box, QKeySequence(u"Ctrl+Z"_s));
    QCOMPARE(box->text(), u"示范一"_s);
    QVERIFY(f.fake.messages.shown().isEmpty());
}

void TestMenuKeysInFields::clipboardKeysStayWithTheBox()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QLineEdit *box = focusBox(f, u"新生儿姓名"_s);
    QVERIFY(box);
    QCOMPARE(box->text(), u"示范一"_s);
    box->selectAll();

    // Ctrl+Insert copies, and copying changes nothing in the record.
    QTest::keyClick(box, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"示范一"_s);
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());

    // Shift+Delete cuts, Shift+Insert pastes; both change the record.
    box->setSelection(2, 1);
    QTest::keyClick(box, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(box->text(), u"示范"_s);
    QCOMPARE(QGuiApplication::clipboard()->text(), u"一"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    box->setCursorPosition(0);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(box->text(), u"一示范"_s);
}

void TestMenuKeysInFields::ctrlCAsksBeforeDroppingTypedChanges()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QLineEdit *box = focusBox(f, u"新生儿姓名"_s);
    QVERIFY(box);
    box->end(false);
    type(box, u"乙"_s);
    // Typing alone has moved the record to 修改; no button was pressed for it.
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    // Outside a text box Ctrl+C is 撤消's key.
    QWidget *button = offTheBoxes(f);

    // No, the default: what was typed stays.
    pressOn(button, QKeySequence(u"Ctrl+C"_s));
    QCOMPARE(f.fake.messages.boxes(), onlyBox(放弃修改, u"询问"_s, Icon::Question));
    const platform::Message &question = f.fake.messages.shown().constFirst();
    QCOMPARE(question.buttons, (QList<Answer>{Answer::Yes, Answer::No}));
    QCOMPARE(question.defaultButton, Answer::No);
    QCOMPARE(box->text(), u"示范一乙"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QVERIFY(f.opened.isEmpty());

    // Yes: 撤消 shows the stored record again.
    f.fake.messages.clear();
    f.fake.messages.answerNext(Answer::Yes);
    // The same key from the same widget: the first No has left the typed text and the 修改 state in
    // place, so the question can be asked once more.
    pressOn(button, QKeySequence(u"Ctrl+C"_s));
    QCOMPARE(f.fake.messages.texts(), QStringList{放弃修改});
    QCOMPARE(box->text(), u"示范一"_s);
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    QVERIFY(f.opened.isEmpty());
}

void TestMenuKeysInFields::ctrlCWithoutTypedChangesUndoesAtOnce()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.toolbar(1))); // 修改, nothing typed
    // The box itself is not used; the call is needed to activate the window, so that the shortcut
    // can run from the other widget.
    QVERIFY(focusBox(f, u"体重"_s));
    pressOn(offTheBoxes(f), QKeySequence(u"Ctrl+C"_s));
    QVERIFY(f.fake.messages.shown().isEmpty());
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    QVERIFY(f.opened.isEmpty());
}

void TestMenuKeysInFields::undoByMouseDoesNotAsk_data()
{
    QTest::addColumn<bool>("toolbar");
    QTest::newRow("toolbar 还原") << true;
    QTest::newRow("menu 撤消") << false;
}

void TestMenuKeysInFields::undoByMouseDoesNotAsk()
{
    QFETCH(bool, toolbar);
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QLineEdit *box = focusBox(f, u"新生儿姓名"_s);
    QVERIFY(box);
    box->end(false);
    type(box, u"乙"_s);
    // The same typed change that makes Ctrl+C ask is dropped here without a question, whether by
    // button or by menu item. The question thus hangs on the key, not on the undoing.
    QVERIFY(choose(toolbar ? f.toolbar(3) : f.menuItem(u"菜单撤消"_s)));
    QVERIFY(f.fake.messages.shown().isEmpty());
    QCOMPARE(box->text(), u"示范一"_s);
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
}

void TestMenuKeysInFields::ctrlCWhileAddingAsksOnlyAfterTyping()
{
    ShellFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.toolbar(0))); // 添加: the template fills the form
    QLineEdit *box = focusBox(f, u"出生编号"_s);
    QVERIFY(box);
    // The new form starts with this box empty. Typing 0001 makes it differ, so Ctrl+C asks;
    // clearing it brings back the starting value, and the second Ctrl+C drops the record unasked.
    QVERIFY(box->text().isEmpty());
    type(box, u"0001"_s);
    f.fake.messages.answerNext(Answer::No);
    pressOn(offTheBoxes(f), QKeySequence(u"Ctrl+C"_s));
    QCOMPARE(f.fake.messages.texts(), QStringList{放弃修改});
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    QCOMPARE(box->text(), u"0001"_s);

    // The typed number erased again: nothing is lost by dropping the new form.
    box->clear();
    f.fake.messages.clear();
    pressOn(offTheBoxes(f), QKeySequence(u"Ctrl+C"_s));
    QVERIFY(f.fake.messages.shown().isEmpty());
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
}

// The moc file has to be included below because the Q_OBJECT class is defined in this .cpp and not
// in a header.
QTEST_MAIN(TestMenuKeysInFields)
#include "test_menu_keys_in_fields.moc"
