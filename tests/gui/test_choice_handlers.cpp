/*
 * Drives the form's edit boxes, radio buttons and combo boxes with simulated keys, clicks, pastes
 * and input-method events, and checks when a shown record goes into modify mode and what input a
 * box refuses. Each test builds its own FormViewFixture, shows a record with chosen field values,
 * acts on a control found by name, then reads the mode from the fixture's context and the refusals
 * from its fake messages. Tests of refused input run the event loop between the input and the
 * check. Data-driven tests take their rows from the function of the same name ending in _data.
 */
#include "form_view_fixture.h"
#include "support/core/edit_mode_text.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::FormViewFixture;
using testing_support::type;

// What starts modify mode depends on the control. Ordinary edit boxes react to an editing or
// cursor key even if the text stays the same, and the remarks box only to text the clerk changes.
// The birthplace box, the combo boxes and the radio buttons compare with the stored value, except
// that 单选框9 starts it regardless and an empty 性别 does not start it.
class TestChoiceHandlers : public QObject
{
    Q_OBJECT

private slots:
    void showingNeverStartsModify();
    void anyKeyInAnEditBoxStartsModify_data();
    void anyKeyInAnEditBoxStartsModify();
    void textWithoutKeyPressStartsModify_data();
    void textWithoutKeyPressStartsModify();
    void tabbingThroughBoxesStartsNothing();
    void keysThatChangeNothingStartNothing_data();
    void keysThatChangeNothingStartNothing();
    void keysWhileAddingLeaveTheMode();
    void remarksTypedThenErasedKeepsModify();
    void remarksProgramTextStartsNothing();
    void radioClickComparesWithStored_data();
    void radioClickComparesWithStored();
    void comboChoiceComparesWithStored_data();
    void comboChoiceComparesWithStored();
    void otherBirthplaceAlwaysStartsModify();
    void fixedBirthplaceWhileAddingSetsTheBox();
    void otherBirthplaceOpensEmptyBoxOnce();
    void birthplaceTextTypedComparesWithStored();
    void tooWideInputRefusedWithMessage_data();
    void tooWideInputRefusedWithMessage();
    void unencodableCharacterRefusedWithMessage();
    void wholeNumberBoxesTakeDigitsOnly();
    void refusedPasteIntoWholeNumberBoxIsTold_data();
    void refusedPasteIntoWholeNumberBoxIsTold();
    void fullWidthDigitsAreDigits();
    void controlCharactersInPastedText_data();
    void controlCharactersInPastedText();
    void overWideStoredValueCanBeShortened();
};

void TestChoiceHandlers::showingNeverStartsModify()
{
    FormViewFixture f;
    // Showing a record sets the controls from code, and those changes must not pass for the
    // clerk's. The first record has a free-text birthplace and a blood group outside the list; the
    // second goes back to a fixed birthplace and an empty choice, so controls change in both
    // directions.
    f.showRecord({{u"备注"_s, u"甲"_s}, {u"出生地点分类"_s, u"卫生所"_s}, {u"血型"_s, u"RH阴性"_s}});
    f.showRecord({{u"备注"_s, u"乙"_s}, {u"出生地点分类"_s, u"医院"_s}, {u"胞胎"_s, QString()}});
    QVERIFY(testing_support::编辑状态(f.context).isEmpty());
    QVERIFY(f.platform.messages.shown().isEmpty());
}

void TestChoiceHandlers::anyKeyInAnEditBoxStartsModify_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    // Cursor keys and Home leave the text alone and still start modify mode in these boxes, so the
    // rows mix them with keys that can edit.
    QTest::newRow("arrow in 体重") << u"体重"_s << int(Qt::Key_Left);
    QTest::newRow("letter in name") << u"新生儿姓名"_s << int(Qt::Key_A);
    QTest::newRow("arrow in date") << u"出生时间"_s << int(Qt::Key_Right);
    QTest::newRow("home in ID") << u"父亲身份证"_s << int(Qt::Key_Home);
    QTest::newRow("backspace in 市") << u"市"_s << int(Qt::Key_Backspace);
    QTest::newRow("delete in 母亲职业") << u"母亲职业"_s << int(Qt::Key_Delete);
    QTest::newRow("space in name") << u"新生儿姓名"_s << int(Qt::Key_Space);
}

void TestChoiceHandlers::anyKeyInAnEditBoxStartsModify()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    FormViewFixture f;
    f.showRecord();
    const QString before = f.view->edit(box)->text();
    QTest::keyClick(f.view->edit(box), Qt::Key(key));
    QVERIFY(f.modifying());
    // Modify mode shows in the menus too: saving becomes available and starting another
    // modification does not.
    QVERIFY(f.context.登记.开关项可用(session::开关项::菜单保存));
    QVERIFY(!f.context.登记.开关项可用(session::开关项::菜单修改));
    // A letter, Space, Backspace and Delete may alter the text, so only the cursor keys are held
    // to leaving it as it was.
    if (key != Qt::Key_A && key != Qt::Key_Space && key != Qt::Key_Backspace && key != Qt::Key_Delete)
        QCOMPARE(f.view->edit(box)->text(), before);
}

void TestChoiceHandlers::textWithoutKeyPressStartsModify_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byInputMethod");
    QTest::newRow("input method commit in name") << u"新生儿姓名"_s << u"王"_s << true;
    QTest::newRow("input method commit in mother's work") << u"母亲工作单位"_s << u"医院"_s << true;
    QTest::newRow("paste into 体重") << u"体重"_s << u"3600"_s << false;
}

// A Chinese input method hands over its text without a key press reaching the
// box; that typing must still start modify mode, or moving on drops it unasked.
void TestChoiceHandlers::textWithoutKeyPressStartsModify()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(bool, byInputMethod);
    FormViewFixture f;
    f.showRecord();
    QLineEdit *edit = f.view->edit(box);
    // Clearing from code leaves the box empty, so the text can be compared exactly afterwards. It
    // must not start modify mode itself, or the check at the end would prove nothing.
    edit->clear();
    QVERIFY(testing_support::编辑状态(f.context).isEmpty());
    if (byInputMethod) {
        // The commit string arrives in an input-method event, so a handler watching only key
        // presses would miss it.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
    } else {
        QGuiApplication::clipboard()->setText(text);
        // paste() is called directly, so here too no key press reaches the box.
        edit->paste();
    }
    QCOMPARE(edit->text(), text);
    QVERIFY(f.modifying());
    QVERIFY(f.context.登记.开关项可用(session::开关项::菜单保存));
}

// Tab and Shift+Tab are pressed inside an edit box and are still no edit: they only move the
// focus, and a clerk reading through a record must not end up in modify mode.
void TestChoiceHandlers::tabbingThroughBoxesStartsNothing()
{
    FormViewFixture f;
    f.showRecord();
    QTest::keyClick(f.view->edit(u"出生编号"_s), Qt::Key_Tab);
    QTest::keyClick(f.view->edit(u"新生儿姓名"_s), Qt::Key_Backtab);
    QVERIFY(testing_support::编辑状态(f.context).isEmpty());
}

void TestChoiceHandlers::keysThatChangeNothingStartNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Shift alone (of Shift+Tab)") << int(Qt::Key_Shift) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier);
    QTest::newRow("Alt alone (opening a menu)") << int(Qt::Key_Alt) << int(Qt::AltModifier);
    QTest::newRow("Ctrl+Insert (copy)") << int(Qt::Key_Insert) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+S (a menu key)") << int(Qt::Key_S) << int(Qt::ControlModifier);
    // The same letter key without Ctrl starts modify mode in the test above, so a handler has to
    // look at the modifiers as well as the key.
    QTest::newRow("Ctrl+A (select all)") << int(Qt::Key_A) << int(Qt::ControlModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier);
}

void TestChoiceHandlers::keysThatChangeNothingStartNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FormViewFixture f;
    f.showRecord();
    QLineEdit *edit = f.view->edit(u"新生儿姓名"_s);
    const QString before = edit->text();
    // The table holds plain integers, which are turned back into Qt's key and modifier types here.
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit->text(), before);
    QVERIFY(testing_support::编辑状态(f.context).isEmpty());
    QVERIFY(!f.context.登记.开关项可用(session::开关项::菜单保存));
}

void TestChoiceHandlers::keysWhileAddingLeaveTheMode()
{
    FormViewFixture f;
    f.showRecord();
    f.context.登记.开始新增();
    // Typing a letter and choosing another radio button would each start modify mode on a shown
    // record. While a record is being added neither may, since that would replace the adding mode.
    type(f.view->edit(u"新生儿姓名"_s), u"x"_s);
    QTest::mouseClick(f.view->radio(u"单选框4"_s), Qt::LeftButton);
    QCOMPARE(testing_support::编辑状态(f.context), u"新增"_s);
    QVERIFY(!f.context.登记.开关项可用(session::开关项::菜单添加));
}

void TestChoiceHandlers::remarksTypedThenErasedKeepsModify()
{
    FormViewFixture f;
    f.showRecord({{u"备注"_s, u"早产"_s}});
    QLineEdit *remarks = f.view->edit(u"备注"_s);
    // The cursor goes to the end so that the x is the last character and Backspace removes exactly
    // that.
    remarks->setCursorPosition(remarks->text().size());
    type(remarks, u"x"_s);
    QVERIFY(f.modifying());
    QTest::keyClick(remarks, Qt::Key_Backspace);
    QCOMPARE(remarks->text(), u"早产"_s);
    // The text equals the stored one again, but modify mode stays: once started, it is not taken
    // back by comparing.
    QVERIFY(f.modifying());
}

void TestChoiceHandlers::remarksProgramTextStartsNothing()
{
    FormViewFixture f;
    f.showRecord({{u"备注"_s, u"早产"_s}});
    QLineEdit *remarks = f.view->edit(u"备注"_s);
    // A cursor key changes no text, so the remarks box does not count it.
    QTest::keyClick(remarks, Qt::Key_Left);
    QVERIFY(testing_support::编辑状态(f.context).isEmpty());
    // setText() emits textChanged but not textEdited, so a handler that listened to the first
    // would take this for the clerk's typing.
    remarks->setText(u"别的"_s);
    QVERIFY(testing_support::编辑状态(f.context).isEmpty());
}

// Each row gives the stored value, the button clicked and whether modify mode must follow. The row
// names tell which button carries which value: 单选框1 is 男, 单选框2 is 女, 单选框3 is 良好, 单选框4 is 一般, 单选框6
// is 医院 and 单选框8 is 家庭.
void TestChoiceHandlers::radioClickComparesWithStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("starts");
    QTest::newRow("良好 again") << u"健康状况"_s << u"良好"_s << u"单选框3"_s << false;
    QTest::newRow("一般 over 良好") << u"健康状况"_s << u"良好"_s << u"单选框4"_s << true;
    QTest::newRow("良好 over empty") << u"健康状况"_s << QString() << u"单选框3"_s << true;
    QTest::newRow("男 over 女") << u"性别"_s << u"女"_s << u"单选框1"_s << true;
    QTest::newRow("女 over 男") << u"性别"_s << u"男"_s << u"单选框2"_s << true;
    QTest::newRow("男 again") << u"性别"_s << u"男"_s << u"单选框1"_s << false;
    // An empty 性别 is an exception: choosing either button leaves the mode alone, while filling an
    // empty 健康状况 or 畸形 starts it.
    QTest::newRow("男 over empty") << u"性别"_s << QString() << u"单选框1"_s << false;
    QTest::newRow("女 over empty") << u"性别"_s << QString() << u"单选框2"_s << false;
    QTest::newRow("有 over empty") << u"畸形"_s << QString() << u"有"_s << true;
    QTest::newRow("无 again") << u"畸形"_s << u"无"_s << u"无"_s << false;
    QTest::newRow("否 over 是") << u"计划生育"_s << u"是"_s << u"否"_s << true;
    QTest::newRow("是 again") << u"计划生育"_s << u"是"_s << u"是"_s << false;
    QTest::newRow("医院 again") << u"出生地点分类"_s << u"医院"_s << u"单选框6"_s << false;
    QTest::newRow("家庭 over 医院") << u"出生地点分类"_s << u"医院"_s << u"单选框8"_s << true;
}

void TestChoiceHandlers::radioClickComparesWithStored()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, button);
    QFETCH(bool, starts);
    FormViewFixture f;
    f.showRecord({{field, stored}});
    QTest::mouseClick(f.view->radio(button), Qt::LeftButton);
    // The click has to take effect on the button even where it starts nothing.
    QVERIFY(f.view->radio(button)->isChecked());
    QCOMPARE(f.modifying(), starts);
}

void TestChoiceHandlers::comboChoiceComparesWithStored_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("starts");
    QTest::newRow("mother's stored education") << u"母亲文化程度"_s << u"初中"_s << u"组合框3"_s << u"初中"_s << false;
    QTest::newRow("mother's other education") << u"母亲文化程度"_s << u"初中"_s << u"组合框3"_s << u"大学"_s << true;
    // The two education boxes each compare with their own field; the rows for both parents catch a
    // mix-up.
    QTest::newRow("father compares with father")
        << u"父亲文化程度"_s << u"小学"_s << u"组合框4"_s << u"小学"_s << false;
    QTest::newRow("father's other education") << u"父亲文化程度"_s << u"小学"_s << u"组合框4"_s << u"初中"_s << true;
    QTest::newRow("plurality 其它 over empty") << u"胞胎"_s << QString() << u"胞胎"_s << u"其它"_s << true;
    QTest::newRow("delivery same") << u"分娩方式"_s << u"产钳"_s << u"分娩方式"_s << u"产钳"_s << false;
    // A stored value that is not among the usual choices must still be offered in the list, and
    // choosing it again counts as no change.
    QTest::newRow("unlisted value chosen again") << u"血型"_s << u"RH阴性"_s << u"血型"_s << u"RH阴性"_s << false;
}

// The row's own field comes last in the record: an education row names its field twice, and its
// stored value has to win over 高中.
void TestChoiceHandlers::comboChoiceComparesWithStored()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, control);
    QFETCH(QString, chosen);
    QFETCH(bool, starts);
    FormViewFixture f;
    // The other education field holds a different value, so a wrong comparison shows.
    f.showRecord({{u"母亲文化程度"_s, u"高中"_s}, {u"父亲文化程度"_s, u"高中"_s}, {field, stored}});
    QComboBox *box = f.view->combo(control);
    const int index = box->findText(chosen);
    // For the unlisted blood group this also proves that showing the record made the value
    // selectable.
    QVERIFY(index >= 0);
    // The choice is made through the open list because QComboBox emits activated only for a user's
    // choice. Setting the index from code would skip that, and choosing the current entry again
    // would not register at all.
    box->showPopup();
    QAbstractItemView *list = box->view();
    // The list is a window of its own and has to be on screen before it can take keys.
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    list->setCurrentIndex(list->model()->index(index, 0));
    // Return picks the entry highlighted on the line above and closes the list.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!list->isVisible());
    QCOMPARE(box->currentText(), chosen);
    QCOMPARE(f.modifying(), starts);
}

// The stored birthplace is free text, so this button already stands for the record as shown.
// Clicking it starts modify mode all the same, unlike the buttons for fixed places, which compare
// first.
void TestChoiceHandlers::otherBirthplaceAlwaysStartsModify()
{
    FormViewFixture f;
    f.showRecord({{u"出生地点分类"_s, u"城关卫生院"_s}});
    QLineEdit *box = f.view->edit(u"出生地点分类"_s);
    QTest::mouseClick(f.view->radio(u"单选框9"_s), Qt::LeftButton);
    QVERIFY(f.modifying());
    // The box was already open: the free text stays.
    QVERIFY(!box->isHidden());
    QCOMPARE(box->text(), u"城关卫生院"_s);
}

void TestChoiceHandlers::fixedBirthplaceWhileAddingSetsTheBox()
{
    FormViewFixture f;
    f.showRecord({{u"出生地点分类"_s, u"城关卫生院"_s}});
    f.context.登记.开始新增();
    // Choosing a fixed place hides the box but still writes the place into it, so its text agrees
    // with the button and the earlier free text does not linger.
    QTest::mouseClick(f.view->radio(u"单选框8"_s), Qt::LeftButton);
    QLineEdit *box = f.view->edit(u"出生地点分类"_s);
    QVERIFY(box->isHidden());
    QCOMPARE(box->text(), u"家庭"_s);
    QCOMPARE(testing_support::编辑状态(f.context), u"新增"_s);
}

void TestChoiceHandlers::otherBirthplaceOpensEmptyBoxOnce()
{
    FormViewFixture f;
    // A widget has the focus only while its window is active, so the hasFocus() check below
    // depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.showRecord({{u"出生地点分类"_s, u"医院"_s}});
    QLineEdit *box = f.view->edit(u"出生地点分类"_s);
    QVERIFY(box->isHidden());
    QTest::mouseClick(f.view->radio(u"单选框9"_s), Qt::LeftButton);
    QVERIFY(!box->isHidden());
    // Opening the box must not carry over 医院, the fixed place the record was shown with.
    QCOMPARE(box->text(), QString());
    QVERIFY(box->hasFocus());
    type(box, u"村卫生室"_s);
    // A second click finds the box already open and must not empty it again, or what the clerk has
    // typed would be lost.
    QTest::mouseClick(f.view->radio(u"单选框9"_s), Qt::LeftButton);
    QCOMPARE(box->text(), u"村卫生室"_s);
    // The value to be saved is the typed place, not a caption of the button.
    QCOMPARE(f.bindings.valuesForModify().at(testing_support::certificateIndex(u"出生地点分类"_s)).toString(),
             u"村卫生室"_s);
}

void TestChoiceHandlers::birthplaceTextTypedComparesWithStored()
{
    FormViewFixture f;
    f.showRecord({{u"出生地点分类"_s, u"卫生所"_s}});
    QLineEdit *box = f.view->edit(u"出生地点分类"_s);
    // The text is cut to 卫生 from code and the cursor put behind it, so the single character typed
    // next completes the stored 卫生所.
    box->setText(u"卫生"_s);
    box->setCursorPosition(2);
    // Typed back to the stored text: nothing differs yet.
    type(box, u"所"_s);
    QCOMPARE(box->text(), u"卫生所"_s);
    // A key was pressed and the text did change, yet nothing starts, because this box compares its
    // text with the stored value. One more character makes 卫生所x, which differs.
    QVERIFY(testing_support::编辑状态(f.context).isEmpty());
    type(box, u"x"_s);
    QVERIFY(f.modifying());
}

void TestChoiceHandlers::tooWideInputRefusedWithMessage_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("fits");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("message");
    // The limit is counted in bytes, two to a Chinese character and one to a digit or Latin
    // letter. Ten characters fill 20 bytes and one more makes 22; in the rows below 20 digits
    // become 21 bytes, and 50 characters with an x become 101.
    QTest::newRow("name") << u"新生儿姓名"_s << u"新生儿姓名"_s << u"一二三四五六七八九十"_s << u"多"_s
                          << u"“新生儿姓名”最多只能输入20个字节（10个汉字）。"_s;
    // The message uses the field's name, which here differs from the name the box is found by.
    QTest::newRow("ID box names its field") << u"母亲身份证"_s << u"母亲身份证号"_s << u"12345678901234567890"_s
                                            << u"1"_s << u"“母亲身份证号”最多只能输入20个字节（10个汉字）。"_s;
    QTest::newRow("remarks") << u"备注"_s << u"备注"_s << QString(50, u'注') << u"x"_s
                             << u"“备注”最多只能输入100个字节（50个汉字）。"_s;
}

void TestChoiceHandlers::tooWideInputRefusedWithMessage()
{
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, fits);
    QFETCH(QString, extra);
    QFETCH(QString, message);
    FormViewFixture f;
    f.showRecord();
    QLineEdit *edit = f.view->edit(box);
    edit->clear();
    type(edit, fits);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), fits);
    // Filling the field exactly to its limit is allowed and brings no message.
    QVERIFY(f.platform.messages.shown().isEmpty());

    type(edit, extra);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), fits);
    QCOMPARE(f.platform.messages.shown().size(), 1);
    const platform::Message shown = f.platform.messages.shown().constFirst();
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.title, u"提示！"_s);
    QCOMPARE(shown.icon, platform::Icon::Information);

    // A paste that would overflow is refused whole.
    edit->setText(fits.left(fits.size() - 1));
    // The first refusal is cleared away so that the paste has to bring exactly one message of its
    // own.
    f.platform.messages.clear();
    edit->setCursorPosition(edit->text().size());
    // For the name, nine characters take 18 bytes and these two would make 22. One of them would
    // still fit, but neither goes in: the text is not cut to the limit.
    edit->insert(u"长长"_s);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), fits.left(fits.size() - 1));
    QCOMPARE(f.platform.messages.texts(), QStringList{message});
    Q_UNUSED(field);
}

void TestChoiceHandlers::unencodableCharacterRefusedWithMessage()
{
    FormViewFixture f;
    f.showRecord({{u"新生儿姓名"_s, u"小"_s}});
    QLineEdit *edit = f.view->edit(u"新生儿姓名"_s);
    edit->setCursorPosition(1);
    // A character beyond the 16-bit range, for which GBK has no code. QString holds it as two
    // units, so the message has to quote both together to show it properly.
    const QString rare = QString::fromUcs4(U"\U00020000");
    edit->insert(rare);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), u"小"_s);
    QCOMPARE(f.platform.messages.texts(), QStringList{u"“新生儿姓名”中的“"_s + rare + u"”无法保存，请改用其它字。"_s});
    QCOMPARE(f.platform.messages.shown().constFirst().title, u"提示！"_s);
}

void TestChoiceHandlers::wholeNumberBoxesTakeDigitsOnly()
{
    FormViewFixture f;
    f.showRecord({{u"体重"_s, QString()}});
    // The boxes that hold whole numbers share one rule, and the message must carry the name of the
    // box concerned.
    for (const QString &name : {u"孕次"_s, u"产次"_s, u"父亲年龄"_s, u"母亲年龄"_s, u"体重"_s, u"身长"_s}) {
        QLineEdit *edit = f.view->edit(name);
        edit->clear();
        f.platform.messages.clear();
        // The characters arrive one at a time, so each is judged by itself: 3 and 5 stay and make
        // 35, while a, the full stop and the minus sign are refused with a message each, in the
        // order typed.
        type(edit, u"3a5.-"_s);
        QCoreApplication::processEvents();
        QCOMPARE(edit->text(), u"35"_s);
        // Each refused key says why.
        const QString refused = u"“"_s + name + u"”只能输入数字，不能含有“%1”。"_s;
        QCOMPARE(f.platform.messages.texts(),
                 (QStringList{refused.arg(u"a"_s), refused.arg(u"."_s), refused.arg(u"-"_s)}));
    }
    // Free-text boxes take anything GBK holds.
    QLineEdit *weeks = f.view->edit(u"出生孕周"_s);
    weeks->clear();
    type(weeks, u"40+2"_s);
    QCOMPARE(weeks->text(), u"40+2"_s);
}

void TestChoiceHandlers::refusedPasteIntoWholeNumberBoxIsTold_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("message");
    // A paste is refused as a whole and names the character at fault. Dropping the comma quietly
    // would turn the text into a number the clerk never saw.
    QTest::newRow("3,500 into 体重") << u"体重"_s << u"3,500"_s << u"“体重”只能输入数字，不能含有“,”。"_s;
    QTest::newRow("28岁 into 母亲年龄") << u"母亲年龄"_s << u"28岁"_s << u"“母亲年龄”只能输入数字，不能含有“岁”。"_s;
    // A tab cannot be seen between quotation marks, so the message gives its code point.
    QTest::newRow("tab into 孕次") << u"孕次"_s << u"2\t3"_s << u"“孕次”只能输入数字，不能含有“U+0009”。"_s;
}

void TestChoiceHandlers::refusedPasteIntoWholeNumberBoxIsTold()
{
    QFETCH(QString, box);
    QFETCH(QString, pasted);
    QFETCH(QString, message);
    FormViewFixture f;
    f.showRecord();
    QLineEdit *edit = f.view->edit(box);
    const QString before = edit->text();
    edit->setFocus();
    // With the cursor at the end, the digits pasted later follow the old text, which is what the
    // last comparison expects.
    edit->setCursorPosition(before.size());
    QGuiApplication::clipboard()->setText(pasted);
    // Shift+Insert pastes through the keyboard, so the box's key handling is exercised along with
    // its check of the text.
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), before);
    QCOMPARE(f.platform.messages.boxes(), testing_support::onlyBox(message, u"提示！"_s, platform::Icon::Information));

    // Digits go in.
    f.platform.messages.clear();
    QGuiApplication::clipboard()->setText(u"35"_s);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), before + u"35"_s);
    QVERIFY(f.platform.messages.shown().isEmpty());
}

void TestChoiceHandlers::fullWidthDigitsAreDigits()
{
    FormViewFixture f;
    f.showRecord({{u"体重"_s, QString()}});
    QLineEdit *edit = f.view->edit(u"体重"_s);
    edit->setFocus();
    // Full-width digits, as a Chinese input method may produce, become ordinary ones. Four come by
    // paste and the fifth by typing, so both ways have to convert them, and neither counts as a
    // refusal.
    QGuiApplication::clipboard()->setText(u"３２００"_s);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    type(edit, u"５"_s);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), u"32005"_s);
    QVERIFY(f.platform.messages.shown().isEmpty());
}

// A name copied with its line break or tab: at either end it is dropped, as a
// space would be overlooked; inside, it is refused, naming the field.
void TestChoiceHandlers::controlCharactersInPastedText_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");
    QTest::newRow("line break after") << u"陈五\n"_s << u"陈五"_s << QString();
    // Control characters at both ends are dropped in one paste, and the two-character line break
    // goes as a whole.
    QTest::newRow("CR LF after, tab before") << u"\t陈五\r\n"_s << u"陈五"_s << QString();
    // An empty kept text means that the paste was refused entirely: joining the two halves would
    // store a name the clerk did not check.
    QTest::newRow("tab inside") << u"陈\t五"_s << QString()
                                << u"“新生儿姓名”不能含有换行、制表符等控制字符（U+0009）。"_s;
    QTest::newRow("line break inside") << u"陈\n五"_s << QString()
                                       << u"“新生儿姓名”不能含有换行、制表符等控制字符（U+000A）。"_s;
}

void TestChoiceHandlers::controlCharactersInPastedText()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, message);
    FormViewFixture f;
    f.showRecord({{u"新生儿姓名"_s, QString()}});
    QLineEdit *edit = f.view->edit(u"新生儿姓名"_s);
    edit->setFocus();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), kept);
    // A row without a message expects silence: what is dropped at the ends is not reported.
    QCOMPARE(f.platform.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestChoiceHandlers::overWideStoredValueCanBeShortened()
{
    FormViewFixture f;
    f.showRecord();
    QLineEdit *edit = f.view->edit(u"新生儿姓名"_s);
    // Text too wide for the field, written by the program, is shown as it is and not reported...
    edit->setText(QString(12, u'长'));
    // Twelve characters are 24 bytes in a field of 20. Messages are checked only after the event
    // loop has run, so a late one would be noticed too.
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), QString(12, u'长'));
    QVERIFY(f.platform.messages.shown().isEmpty());
    // ...and the clerk can shorten it.
    edit->setCursorPosition(12);
    // Eleven characters are 22 bytes, still too many, yet the deletion has to be accepted. If each
    // edit had to fit the limit, the clerk could never work an overlong value down to size one key
    // at a time.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    QCOMPARE(edit->text(), QString(11, u'长'));
    QVERIFY(f.platform.messages.shown().isEmpty());
}

// QTEST_MAIN supplies a main() with the QApplication that widgets need. The test functions are
// found through the meta-object code included below, so a new one has to be declared as a private
// slot to be run.
QTEST_MAIN(TestChoiceHandlers)
#include "test_choice_handlers.moc"
