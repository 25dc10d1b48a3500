/*
 * Drives the record form through its commands as a clerk would and checks four things together:
 * the edit mode, the enabled menu and toolbar entries, the message boxes, and what the register
 * file then holds. Each test builds its own RecordFormFixture with one sample record (示范一, weight
 * 3500, entered by 超级用户), adds further records where it needs them, logs in, runs commands by name
 * and reads the result back from the engine. Answers to message boxes have to be queued before the
 * command that raises them. verifySet and storedText hold the checks shared by most groups, from
 * edit modes to query results.
 */
#include "support/core/edit_mode_text.h"
#include "support/core/real_identity_numbers.h"
#include "support/core/server_roots.h"
#include "support/gui/record_form_fixture.h"
#include "support/gui/shell_fixture.h"

#include "app/command_actions.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/session.h"
#include "store/date_text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;
using testing_support::onlyBox;
using testing_support::RecordFormFixture;

namespace {

// Names the three combinations of enabled commands that verifySet can check. Some outcomes match
// none of them, such as a failed modification or a refused one; those tests check the entries one
// by one.
enum class CommandSet { Browse, Modify, Add };

// The entries the edit mode switches, with the state each set gives them.
void verifySet(const RecordFormFixture &f, CommandSet set)
{
    // A QCOMPARE that fails in here returns from verifySet only, by default; the calling test is
    // marked as failed but runs on to its next line.
    const bool adding = set == CommandSet::Add;
    const bool modifying = set == CommandSet::Modify;
    const auto &a = *f.actions;
    // Each command is checked twice, as a menu item and as a toolbar button. Buttons 0 to 3 stand
    // for 添加, 修改, 保存 and 撤消 in that order, so a change to the toolbar order has to be made here as
    // well.
    QCOMPARE(a.item(app::命令号::添加)->isEnabled(), !adding);
    QCOMPARE(f.toolbarEnabled(0), !adding);
    QCOMPARE(a.item(app::命令号::修改)->isEnabled(), !modifying);
    QCOMPARE(f.toolbarEnabled(1), !modifying);
    // Saving and undoing make sense only while something is being edited, so both entries are off
    // in Browse and on in Modify and Add.
    QCOMPARE(a.item(app::命令号::保存)->isEnabled(), set != CommandSet::Browse);
    QCOMPARE(f.toolbarEnabled(2), set != CommandSet::Browse);
    QCOMPARE(a.item(app::命令号::撤消)->isEnabled(), set != CommandSet::Browse);
    QCOMPARE(f.toolbarEnabled(3), set != CommandSet::Browse);
    QCOMPARE(a.item(app::命令号::删除)->isEnabled(), !adding);
    // These buttons go off only while a record is being added; during a modification they stay
    // usable. Positions 6 and 11 are left out of the check.
    for (int index : {4, 5, 7, 8, 9, 10, 12})
        QCOMPARE(f.toolbarEnabled(index), !adding);
}

// A field of a register record.
QString storedText(RecordFormFixture &f, int recordNumber, const QString &field)
{
    // Reads from the file under the alias sj by record number, so a test sees what was really
    // written and not what the form shows. The read leaves the file's current record where it was,
    // which tests that check recordNumber() afterwards depend on.
    return f.context->engine.file(u"sj"_s).readAt(recordNumber, field).toString();
}

// Another program holding the register file locked until destroyed.
class ForeignLock
{
public:
    // Opens a second SQLite connection of its own to the file. The flags leave out
    // SQLITE_OPEN_CREATE, so a wrong path makes the open fail instead of creating an empty
    // database that would be locked to no effect.
    explicit ForeignLock(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        // BEGIN EXCLUSIVE takes the write lock at once, not at the first write. If it fails,
        // m_locked stays false, so a test has to check isLocked() before relying on the lock.
        m_locked = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ForeignLock()
    {
        // Ends the transaction before closing, which frees the file for the program under test.
        // Without a transaction the statement merely fails, and its result is ignored.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // The object owns one connection and one lock; a copy would roll back and close the same
    // handle a second time.
    ForeignLock(const ForeignLock &) = delete;
    ForeignLock &operator=(const ForeignLock &) = delete;
    bool isLocked() const { return m_locked; }

private:
    sqlite3 *m_db = nullptr;
    bool m_locked = false;
};

} // namespace

// QtTest runs the private slots in the order they are declared and feeds each slot with the rows
// of the _data slot of the same name. No state is kept in the class, so a test can be run alone or
// moved.
class TestRecordOperations : public QObject
{
    Q_OBJECT

private slots:
    // Edit modes through the operations.
    void addSwitchesToAddSet();
    void modifySwitchesToModifySet();
    void savedModificationReturnsToBrowse();
    void failedModificationKeepsModeWithToolbarModify();
    void undoOfModificationShowsStoredRecord();
    void savedNewRecordReturnsToBrowse();
    void failedNewRecordKeepsAddSet();
    void undoOfNewRecordReturnsToPreviousRecord();
    void modifyWhileAddingChangesNothing();
    void addWhileModifiedAsksAndUndoes();
    void addAfterFailedSaveKeepsTheChange();
    void addAfterDeclinedDataCheckKeepsTheChange();
    void ordinaryUserMayVoidTheirNewRecord();

    // Validations and messages.
    void emptyBirthTimeRefusedForNewRecord();
    void emptyNameAllowedForNewRecord();
    void emptyNameRefusedForModification();
    void emptyBirthTimeAllowedForModification();
    void emptyBirthplace_data();
    void emptyBirthplace();
    void idNumbersOnSave_data();
    void idNumbersOnSave();
    void failedWriteReportsEngineReason();
    void failedAppendReportsEngineReason();
    void unreadableDateRefused_data();
    void unreadableDateRefused();
    void datesSavedUnchangedKeepTheirValue();
    void doubtfulCertificateAsksBeforeSaving_data();
    void doubtfulCertificateAsksBeforeSaving();
    void voidedCertificateSavedWithoutQuestion();
    void serialOfAnotherRecordAsksBeforeSaving();

    // Rights.
    void ordinaryUserCannotModifyAnothersRecord();
    void ordinaryUserModifiesOwnRecord();
    void ordinaryUserCannotDeleteAnothersRecord();
    void ordinaryUserCannotVoidAnothersRecord();

    // Delete.
    void deletingTheOnlyRecordIsRefused();
    void deleteConfirmationDefaultsToNo();
    void deleteShowsLastRecordAndNewCount();
    void failedDeleteStaysOnTheRecordAndIsNotCarriedOutLater();

    // Void.
    void voidingIsPermanent();
    void newRecordSavedVoidedStaysVoided();

    // Template.
    void templateFillsNewRecord();
    void templateWithFixedBirthplaceHidesTheBox();

    // Query results act on their register record.
    void modificationOfQueryResultReachesRegister();
    void deleteOfQueryResultReachesRegister();
};

// ---------------------------------------------------------------- edit modes

void TestRecordOperations::addSwitchesToAddSet()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    // The set is checked before the command too, so that the Add set below is known to come from
    // 添加 and not from the login.
    verifySet(f, CommandSet::Browse);
    f.命令(u"添加"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    verifySet(f, CommandSet::Add);
}

void TestRecordOperations::modifySwitchesToModifySet()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    verifySet(f, CommandSet::Modify);
}

void TestRecordOperations::savedModificationReturnsToBrowse()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3333"_s);
    f.命令(u"保存"_s);
    // A saved modification is reported with an information box that has no title. A saved new
    // record gives no box at all, see savedNewRecordReturnsToBrowse.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"修改成功！"_s, QString(), Icon::Information));
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    verifySet(f, CommandSet::Browse);
    QCOMPARE(storedText(f, 1, u"体重"_s), u"3333"_s);
    QCOMPARE(storedText(f, 1, u"该记录操作员"_s), u"超级用户"_s);
    // Saving must leave the clerk on the record that was changed.
    QCOMPARE(f.context->登记.返回记录号(), 1);
}

void TestRecordOperations::failedModificationKeepsModeWithToolbarModify()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    // An empty name is refused when a modification is saved, which is the simplest way to make the
    // save fail.
    f.edit(u"新生儿姓名"_s)->clear();
    f.命令(u"保存"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    // After the failed save the toolbar button for 修改 is on while the menu item stays off. That
    // differs from the Modify set, where both are off, so verifySet cannot be used here.
    QVERIFY(f.toolbarEnabled(1));
    QVERIFY(!f.actions->item(app::命令号::修改)->isEnabled());
    QVERIFY(f.actions->item(app::命令号::保存)->isEnabled());
    QVERIFY(f.toolbarEnabled(2));
}

void TestRecordOperations::undoOfModificationShowsStoredRecord()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"不要的"_s);
    // The undo command is named 还原, while the menu entry whose state is checked is 撤消.
    f.命令(u"还原"_s);
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    verifySet(f, CommandSet::Browse);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"示范一"_s);
    QCOMPARE(storedText(f, 1, u"新生儿姓名"_s), u"示范一"_s);
    // Undoing throws the typed text away without asking.
    QVERIFY(f.platform.messages.shown().isEmpty());
}

void TestRecordOperations::savedNewRecordReturnsToBrowse()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn(u"普通用户"_s, u"普通用户"_s));
    // An ordinary user does the adding, so the operator stored with the new record can be told
    // from the 超级用户 of the sample record.
    f.命令(u"添加"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"刘洋"_s);
    f.edit(u"出生时间"_s)->setText(u"2026年5月6日7时8分"_s);
    f.命令(u"保存"_s);
    // The second argument puts the texts of any unexpected boxes into the test output, which names
    // the refusal at once.
    QVERIFY2(f.platform.messages.shown().isEmpty(), qPrintable(f.platform.messages.texts().join(u'|')));
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    verifySet(f, CommandSet::Browse);
    store::RecordHandle sj = f.context->engine.file(u"sj"_s);
    QCOMPARE(sj.recordCount(), 2);
    // The file's current record has to be the appended one, since the readText and readDateTime
    // calls below read from wherever it stands.
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(sj.readText(u"新生儿姓名"_s), u"刘洋"_s);
    QCOMPARE(sj.readText(u"该记录操作员"_s), u"普通用户"_s);
    QCOMPARE(sj.readDateTime(u"出生时间"_s), QDateTime(QDate(2026, 5, 6), QTime(7, 8)));
    // The counter reads current record, slash, total: the sample is record 1 and the new one is
    // record 2 of 2.
    QCOMPARE(f.counter, u" 记录数：2/2"_s);
    QCOMPARE(f.form->view().提示3->text(), u"共有2条记录！"_s);
    QCOMPARE(f.context->登记.返回记录号(), 2);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"刘洋"_s);
}

void TestRecordOperations::failedNewRecordKeepsAddSet()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"添加"_s);
    f.命令(u"保存"_s); // no birth time
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    verifySet(f, CommandSet::Add);
}

void TestRecordOperations::undoOfNewRecordReturnsToPreviousRecord()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    // Starts from the middle record of three, so that a return to the first or to the last record
    // would show up as a wrong number below.
    f.context->登记.移到(2);
    f.命令(u"添加"_s);
    // Starting a new record neither moves the register nor appends anything. That is why undoing
    // can go back to record 2 and the count stays at 3.
    QCOMPARE(f.context->登记.返回记录号(), 2);
    f.edit(u"新生儿姓名"_s)->setText(u"不要的"_s);
    f.命令(u"还原"_s);
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    verifySet(f, CommandSet::Browse);
    QCOMPARE(f.context->engine.file(u"sj"_s).recordNumber(), 2);
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 3);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"二号"_s);
}

void TestRecordOperations::modifyWhileAddingChangesNothing()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"添加"_s);
    // The command is run by name although its menu item is enabled in this mode; it must not turn
    // the new record into a modification.
    f.命令(u"修改"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    verifySet(f, CommandSet::Add);
}

void TestRecordOperations::addWhileModifiedAsksAndUndoes()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"1"_s);
    // No gives up the typed weight and goes on to the new record, so the stored weight stays 3500.
    f.platform.messages.answerNext(Answer::No);
    f.命令(u"添加"_s);
    QCOMPARE(f.platform.messages.texts(), QStringList{u"记录已被修改，是否保存！"_s});
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    verifySet(f, CommandSet::Add);
    QCOMPARE(storedText(f, 1, u"体重"_s), u"3500"_s);
}

// The change could not be saved: adding would throw it away, so the clerk
// stays on it with everything typed.
void TestRecordOperations::addAfterFailedSaveKeepsTheChange()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"新生儿姓名"_s)->clear();
    f.edit(u"体重"_s)->setText(u"4100"_s);
    // Yes starts a save, which the empty name then makes fail. Two boxes are expected in this
    // order: the question first, then the reason.
    f.platform.messages.answerNext(Answer::Yes);
    f.命令(u"添加"_s);
    QCOMPARE(f.platform.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"姓名未输入！"_s}));
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    // The weight was valid and only the name was wrong, so this shows that the form was not read
    // back from the register after the refusal.
    QCOMPARE(f.edit(u"体重"_s)->text(), u"4100"_s);
    QCOMPARE(storedText(f, 1, u"体重"_s), u"3500"_s);
    QVERIFY(f.actions->item(app::命令号::保存)->isEnabled());
}

// The data check objected and the clerk would rather mend it: the change and
// the record stay, and no new record is started.
void TestRecordOperations::addAfterDeclinedDataCheckKeepsTheChange()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"9000"_s);
    // The two answers are used up in the order they are queued: the first goes to the question
    // whether to save, the second to the data check raised by the weight of 9000.
    f.platform.messages.answerNext(Answer::Yes); // save it
    f.platform.messages.answerNext(Answer::No);  // not as it is
    f.命令(u"添加"_s);
    QCOMPARE(f.platform.messages.shown().size(), 2);
    QVERIFY(f.platform.messages.texts().at(1).endsWith(u"仍要保存吗？"_s));
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(f.edit(u"体重"_s)->text(), u"9000"_s);
    QCOMPARE(storedText(f, 1, u"体重"_s), u"3500"_s);
}

// The rights check of the void box judges the record being entered, which is
// the clerk's own, not the one shown before 添加.
void TestRecordOperations::ordinaryUserMayVoidTheirNewRecord()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn(u"李护士"_s, u"普通用户"_s)); // the record shown is 超级用户's
    f.命令(u"添加"_s);
    QCheckBox *box = f.form->view().选择框1;
    // Clicks near the left edge, on the tick mark itself. A QCheckBox reacts only to its indicator
    // and label, and the middle of a wide box, where mouseClick aims by default, can lie beyond
    // both.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(f.platform.messages.shown().isEmpty());
    QVERIFY(box->isChecked());
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
}

// ---------------------------------------------------------------- validations

void TestRecordOperations::emptyBirthTimeRefusedForNewRecord()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"添加"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"陈静"_s);
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"出生时间不能为空！"_s, u"错误"_s, Icon::Error));
    // The box offers nothing but Ok, so there is no way to save a new record without a birth time.
    QCOMPARE(f.platform.messages.shown().last().buttons, QList<Answer>{Answer::Ok});
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 1);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"陈静"_s);
}

void TestRecordOperations::emptyNameAllowedForNewRecord()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"添加"_s);
    // Only the birth time is filled in. For a new record it is required and the name is not; for a
    // modification it is the other way round, as the next two tests show.
    f.edit(u"出生时间"_s)->setText(u"2026年1月2日"_s);
    f.命令(u"保存"_s);
    QVERIFY(f.platform.messages.shown().isEmpty());
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 2);
    QCOMPARE(storedText(f, 2, u"新生儿姓名"_s), QString());
}

void TestRecordOperations::emptyNameRefusedForModification()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"新生儿姓名"_s)->clear();
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"姓名未输入！"_s, u"错误"_s, Icon::Error));
    QCOMPARE(storedText(f, 1, u"新生儿姓名"_s), u"示范一"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
}

void TestRecordOperations::emptyBirthTimeAllowedForModification()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"出生时间"_s)->clear();
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.texts(), QStringList{u"修改成功！"_s});
    // A cleared box is stored as an unset date, and the form shows it as empty text again. Text
    // that cannot be read as a date is refused instead, see unreadableDateRefused.
    QVERIFY(store::dates::isUnset(f.context->engine.file(u"sj"_s).readDateTime(u"出生时间"_s)));
    QCOMPARE(f.edit(u"出生时间"_s)->text(), QString());
}

void TestRecordOperations::emptyBirthplace_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("new record") << true;
    QTest::newRow("modification") << false;
}

void TestRecordOperations::emptyBirthplace()
{
    QFETCH(bool, adding);
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(adding ? u"添加"_s : u"修改"_s);
    // A new record without a birth time would be refused for that reason, and the birthplace check
    // would not be what the test sees.
    f.edit(u"出生时间"_s)->setText(u"2026年1月2日"_s);
    // 单选框9 is the choice whose birthplace is typed into a box. The box is shown and cleared after
    // the choice is made, so whatever the choice may put there is gone before the save.
    f.radio(u"单选框9"_s)->setChecked(true);
    f.edit(u"出生地点分类"_s)->setVisible(true);
    f.edit(u"出生地点分类"_s)->clear();
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"出生地点不能为空！"_s, u"提示！"_s, Icon::Information));
    QCOMPARE(testing_support::编辑状态(*f.context), adding ? u"新增"_s : u"修改"_s);
    // Both modes share these checks: for a new record nothing may have been appended, and for a
    // modification the stored birthplace has to be unchanged.
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 1);
    QCOMPARE(storedText(f, 1, u"出生地点分类"_s), u"医院"_s);
}

void TestRecordOperations::idNumbersOnSave_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("mother");
    QTest::addColumn<QString>("father");
    QTest::addColumn<QString>("message");
    // Four cases in each of two modes give eight rows. The mode goes into the row name so that a
    // failure can be traced to one of them.
    for (bool adding : {true, false}) {
        const char *mode = adding ? "new" : "modify";
        // Nine Chinese characters pass, so this check does not ask for digits; in GBK they take 18
        // bytes.
        QTest::addRow("%s: both pass", mode) << adding << u"1234567890"_s << u"一二三四五六七八九"_s << QString();
        QTest::addRow("%s: mother 16", mode)
            << adding << u"1234567890123456"_s << u"123456789012345"_s << u"母亲身份证号输入错误！"_s;
        // The empty number for the mother passes her check, so the one for the father is reached.
        QTest::addRow("%s: father 16", mode)
            << adding << QString() << u"1234567890123456"_s << u"父亲身份证号输入错误！"_s;
        // With both numbers wrong only the mother's is reported, which fixes the order of the two
        // checks.
        QTest::addRow("%s: both wrong, mother first", mode)
            << adding << u"12"_s << u"34"_s << u"母亲身份证号输入错误！"_s;
    }
}

void TestRecordOperations::idNumbersOnSave()
{
    QFETCH(bool, adding);
    QFETCH(QString, mother);
    QFETCH(QString, father);
    QFETCH(QString, message);
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(adding ? u"添加"_s : u"修改"_s);
    // The new name serves as a marker: when the save is refused, record 1 must still be called
    // 示范一.
    f.edit(u"新生儿姓名"_s)->setText(u"周杰"_s);
    f.edit(u"出生时间"_s)->setText(u"2026年1月2日"_s);
    f.edit(u"签发日期"_s)->setText(u"2026年12月13日"_s); // issued in the year of the birth
    f.edit(u"母亲身份证"_s)->setText(mother);
    f.edit(u"父亲身份证"_s)->setText(father);
    f.命令(u"保存"_s);
    // An added record becomes number 2, after the sample; a modification stays on number 1.
    const int savedRecord = adding ? 2 : 1;
    // The boxes are not compared in this branch, because a modification reports success and an
    // added record does not. An empty edit mode is enough to tell that the save went through.
    if (message.isEmpty()) {
        QCOMPARE(testing_support::编辑状态(*f.context), QString());
        QCOMPARE(storedText(f, savedRecord, u"母亲身份证号"_s), mother);
        QCOMPARE(storedText(f, savedRecord, u"父亲身份证号"_s), father);
        return;
    }
    // This refusal carries neither title nor icon, unlike the ones for name and birth time, which
    // are shown as errors.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(message, QString(), Icon::None));
    QCOMPARE(testing_support::编辑状态(*f.context), adding ? u"新增"_s : u"修改"_s);
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 1);
    QCOMPARE(storedText(f, 1, u"新生儿姓名"_s), u"示范一"_s);
}

void TestRecordOperations::failedWriteReportsEngineReason()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"出生医院"_s)->setText(u"院\U0001F600"_s); // GBK cannot hold it: the engine refuses
    f.命令(u"保存"_s);
    // Taken from the engine after the command, so the test does not fix the engine's wording but
    // only requires that it reaches the clerk unchanged. The check below keeps an empty reason
    // from passing as a match.
    const QString reason = f.context->engine.file(u"sj"_s).lastError();
    QVERIFY(!reason.isEmpty());
    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(u"修改记录失败！原因为“"_s + reason + u"”。"_s, u"错误"_s, Icon::Error));
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    QCOMPARE(storedText(f, 1, u"出生医院"_s), u"试点卫生院"_s);
}

void TestRecordOperations::failedAppendReportsEngineReason()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"添加"_s);
    f.edit(u"出生时间"_s)->setText(u"2026年1月2日"_s);
    f.edit(u"出生医院"_s)->setText(u"院\U0001F600"_s);
    f.命令(u"保存"_s);
    const QString reason = f.context->engine.file(u"sj"_s).lastError();
    QVERIFY(!reason.isEmpty());
    // A failed append puts the reason on a line of its own, while a failed modification sets it in
    // quotation marks within the sentence.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"加入记录失败！\n"_s + reason, u"错误"_s, Icon::Error));
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    verifySet(f, CommandSet::Add);
    // The refused record must not leave a partly filled row behind.
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 1);
}

void TestRecordOperations::unreadableDateRefused_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    // A date that is readable up to its last two characters is still refused as a whole; the
    // readable part is not taken over.
    QTest::newRow("new record, birth time") << true << u"出生时间"_s << u"2024年5月6日早上"_s;
    QTest::newRow("new record, issue date") << true << u"签发日期"_s << u"去年"_s;
    QTest::newRow("modification, birth time") << false << u"出生时间"_s << u"不详"_s;
    QTest::newRow("modification, full-width digits") << false << u"签发日期"_s << u"２００４年１月２日"_s;
    // Blanks count as typed text and are refused, whereas a box that was cleared is accepted in a
    // modification.
    QTest::newRow("modification, blanks") << false << u"出生时间"_s << u"  "_s;
}

// A date the box cannot read would be stored as unset: the clerk is told instead.
void TestRecordOperations::unreadableDateRefused()
{
    QFETCH(bool, adding);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(adding ? u"添加"_s : u"修改"_s);
    // The issue date row needs a valid birth time to get as far as its own check. In the birth
    // time row the next line overwrites this value.
    if (adding)
        f.edit(u"出生时间"_s)->setText(u"2026年5月6日7时8分"_s);
    f.edit(box)->setText(typed);
    f.命令(u"保存"_s);
    // The box name is used three times in this test: to find the box, as the start of the message,
    // and as the name of the stored field.
    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(box + u"输入错误！请按“2003年12月13日21时3分”的样式输入。"_s, u"错误"_s, Icon::Error));
    QCOMPARE(testing_support::编辑状态(*f.context), adding ? u"新增"_s : u"修改"_s);
    QCOMPARE(f.edit(box)->text(), typed);
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 1);
    // When adding, the file still stands on the sample record, so this also shows that its dates
    // were left alone.
    QVERIFY(!store::dates::isUnset(f.context->engine.file(u"sj"_s).readDateTime(box)));
}

// What a date box shows reads back as the stored value: seconds, midnight and
// an unset issue date all survive a save that changed something else.
void TestRecordOperations::datesSavedUnchangedKeepTheirValue()
{
    RecordFormFixture f;
    // The seconds are there on purpose: a box that showed only hours and minutes would write
    // 21:03:00 back.
    const QDateTime birth(QDate(2003, 12, 13), QTime(21, 3, 5));
    f.addRecord({{u"出生时间"_s, birth}, {u"签发日期"_s, QVariant()}});
    // Midnight on a leap day: a time of 0:00 has to come back as that same moment and must not be
    // taken for an unset date.
    f.addRecord({{u"出生时间"_s, QDateTime(QDate(2004, 2, 29), QTime(0, 0))},
                 {u"签发日期"_s, QDateTime(QDate(2004, 3, 1), QTime(0, 0))}});
    QVERIFY(f.loggedIn());
    store::RecordHandle sj = f.context->engine.file(u"sj"_s);
    for (int record : {2, 3}) {
        // Read before moving on to the record. Were readAt to move the file to record 2, 下一记录
        // would go on to 3 and the recordNumber check in the first pass would fail.
        const QDateTime storedBirth = sj.readAt(record, u"出生时间"_s).toDateTime();
        const QDateTime storedIssue = sj.readAt(record, u"签发日期"_s).toDateTime();
        f.命令(u"下一记录"_s);
        QCOMPARE(sj.recordNumber(), record);
        f.命令(u"修改"_s);
        f.edit(u"体重"_s)->setText(u"3100"_s);
        // Clears the boxes of the previous pass, so that the comparison below sees those of this
        // save alone.
        f.platform.messages.clear();
        f.命令(u"保存"_s);
        QCOMPARE(f.platform.messages.texts(), QStringList{u"修改成功！"_s});
        QCOMPARE(sj.readAt(record, u"体重"_s).toString(), u"3100"_s);
        QCOMPARE(sj.readAt(record, u"出生时间"_s).toDateTime(), storedBirth);
        // Unset dates are compared by isUnset only, which does not depend on the exact value an
        // unset field reads back as.
        QCOMPARE(store::dates::isUnset(sj.readAt(record, u"签发日期"_s).toDateTime()),
                 store::dates::isUnset(storedIssue));
        if (!store::dates::isUnset(storedIssue))
            QCOMPARE(sj.readAt(record, u"签发日期"_s).toDateTime(), storedIssue);
    }
    // The loop compares only before with after. This ties the result to 21:03:05, so seconds lost
    // when the record was first stored would be noticed too.
    QCOMPARE(sj.readAt(2, u"出生时间"_s).toDateTime(), birth);
}

void TestRecordOperations::doubtfulCertificateAsksBeforeSaving_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<Answer>("answer");
    for (bool adding : {true, false}) {
        QTest::addRow("%s: yes saves", adding ? "new" : "modify") << adding << Answer::Yes;
        QTest::addRow("%s: no goes back to the number", adding ? "new" : "modify") << adding << Answer::No;
    }
}

// The save checks pass, yet a check digit and an issue date look wrong: the
// clerk is asked, and No leads to the first of them to mend it.
void TestRecordOperations::doubtfulCertificateAsksBeforeSaving()
{
    QFETCH(bool, adding);
    QFETCH(Answer, answer);
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(adding ? u"添加"_s : u"修改"_s);
    if (adding)
        f.edit(u"出生时间"_s)->setText(u"2026年5月6日7时8分"_s);
    // The weighted sum of the first 17 digits is 202, and 202 modulo 11 is 4, which calls for the
    // check digit 8. The number ends in 3, so it is complete but doubtful.
    f.edit(u"母亲身份证"_s)->setText(u"110105197506150023"_s);
    f.edit(u"签发日期"_s)->setText(u"2026年12月20日"_s);
    f.edit(u"体重"_s)->setFocus(); // where the clerk happens to be
    f.platform.messages.answerNext(answer);
    f.命令(u"保存"_s);

    // The sample record changed was born in 2003: an issue date of 2026 is
    // questioned for that too.
    const QString late =
        adding ? QString() : u"2、出生时间2003年12月13日比签发日期2026年12月20日早一年以上，请核对出生和签发的年份\n"_s;
    // The findings are numbered in one sequence. For a new record born in 2026 the year finding is
    // missing, so the future issue date is number 2; for the sample record it is number 3.
    QList<testing_support::Box> boxes{{u"这份证明有以下内容可能填错了，请核对：\n"
                                       u"1、母亲身份证号的校验位应为8，输入的是3\n"_s +
                                           late + (adding ? u"2"_s : u"3"_s) +
                                           u"、签发日期2026年12月20日还没有到，签发日期不能晚于今天\n"
                                           u"仍要保存吗？"_s,
                                       u"提醒！"_s, Icon::Warning}};
    if (answer == Answer::Yes && !adding)
        boxes.append({u"修改成功！"_s, QString(), Icon::Information});
    QCOMPARE(f.platform.messages.boxes(), boxes);
    QCOMPARE(f.platform.messages.shown().first().buttons, (QList<Answer>{Answer::Yes, Answer::No}));
    // No is the default, so pressing Enter without reading does not save a doubtful certificate.
    QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::No);
    const int savedRecord = adding ? 2 : 1;
    if (answer == Answer::Yes) {
        QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
        QCOMPARE(storedText(f, savedRecord, u"母亲身份证号"_s), u"110105197506150023"_s);
        return;
    }
    QCOMPARE(testing_support::编辑状态(*f.context), adding ? u"新增"_s : u"修改"_s);
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 1);
    QCOMPARE(storedText(f, 1, u"母亲身份证号"_s), testing_support::母亲真实身份证号);
    // The focus was put on 体重 before the save, so finding it here proves that No moved it to the
    // box of the first finding.
    QCOMPARE(f.window->focusWidget(), f.edit(u"母亲身份证"_s));

    // Mended, the certificate is saved without a question.
    f.edit(u"母亲身份证"_s)->setText(u"110105197506150028"_s);
    // The new dates lie within a year of the birth: 2026 for the new record, 2003 for the sample.
    // The 13th is accepted and the 20th was questioned, so the test holds only while the check's
    // idea of today falls from 13 to 19 December 2026.
    f.edit(u"签发日期"_s)->setText(adding ? u"2026年12月13日"_s : u"2003年12月20日"_s);
    f.platform.messages.clear();
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.texts(), adding ? QStringList() : QStringList{u"修改成功！"_s});
    QCOMPARE(storedText(f, savedRecord, u"母亲身份证号"_s), u"110105197506150028"_s);
}

// A voided certificate will never be issued: nothing on it is questioned.
void TestRecordOperations::voidedCertificateSavedWithoutQuestion()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    QCheckBox *box = f.form->view().选择框1;
    // Ticking the void box starts the modification by itself, so no 修改 command is needed before
    // the weight is typed.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    f.edit(u"体重"_s)->setText(u"20"_s);
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.texts(), QStringList{u"修改成功！"_s});
    QCOMPARE(storedText(f, 1, u"体重"_s), u"20"_s);
}

// A new record on the form number of a record already in the register: one
// question with the data check's findings, naming the serial and the record.
void TestRecordOperations::serialOfAnotherRecordAsksBeforeSaving()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"添加"_s);
    // This is the serial of the sample record, which is why the message names record 1 and 示范一.
    f.edit(u"出生证编号"_s)->setText(u"20030917"_s);
    f.edit(u"出生时间"_s)->setText(u"2026年12月12日7时8分"_s);
    f.edit(u"母亲身份证"_s)->setText(u"110105197506150023"_s);
    // No answer is queued, so the default No applies and the new record stays open to be mended
    // below.
    f.命令(u"保存"_s);

    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(u"这份证明有以下内容可能填错了，请核对：\n"
                     u"1、母亲身份证号的校验位应为8，输入的是3\n"
                     u"2、出生证编号20030917已用在登记册第1条记录（示范一）上，每个编号只对应一张印好的证明。\n"
                     u"仍要保存吗？"_s,
                     u"提醒！"_s, Icon::Warning));
    QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::No);
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 1);
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);

    // A number of its own, and the record is saved without a question.
    f.edit(u"出生证编号"_s)->setText(u"20030918"_s);
    f.edit(u"母亲身份证"_s)->setText(u"110105197506150028"_s);
    f.platform.messages.clear();
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.texts(), QStringList());
    QCOMPARE(storedText(f, 2, u"出生证编号"_s), u"20030918"_s);
}

// ---------------------------------------------------------------- rights

void TestRecordOperations::ordinaryUserCannotModifyAnothersRecord()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn(u"普通用户"_s, u"普通用户"_s));
    // The command and the typing are both let through; the right to change the record is checked
    // when it is saved.
    f.命令(u"修改"_s);
    f.edit(u"新生儿姓名"_s)->setText(u"别人的"_s);
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"对不起，您无权更改！"_s, QString(), Icon::None));
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    // Saving again could only be refused again; undoing puts the stored record back.
    QVERIFY(!f.actions->item(app::命令号::保存)->isEnabled());
    // The refusal ends the edit mode but leaves the typed name on the form. Saving is off and
    // undoing is on, a combination none of the three sets describes.
    QVERIFY(f.actions->item(app::命令号::撤消)->isEnabled());
    QVERIFY(!f.toolbarEnabled(2));
    QVERIFY(f.toolbarEnabled(3));
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"别人的"_s);
    QCOMPARE(storedText(f, 1, u"新生儿姓名"_s), u"示范一"_s);

    f.命令(u"还原"_s);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"示范一"_s);
    verifySet(f, CommandSet::Browse);
}

void TestRecordOperations::ordinaryUserModifiesOwnRecord()
{
    RecordFormFixture f;
    // The right to modify depends on the operator stored in the record, so this one is given the
    // name of the user who logs in.
    f.addRecord({{u"该记录操作员"_s, u"普通用户"_s}, {u"新生儿姓名"_s, u"自己的"_s}});
    QVERIFY(f.loggedIn(u"普通用户"_s, u"普通用户"_s));
    f.context->登记.移到(2);
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3100"_s);
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.texts(), QStringList{u"修改成功！"_s});
    QCOMPARE(storedText(f, 2, u"体重"_s), u"3100"_s);
    QCOMPARE(storedText(f, 2, u"该记录操作员"_s), u"普通用户"_s);
}

void TestRecordOperations::ordinaryUserCannotDeleteAnothersRecord()
{
    RecordFormFixture f;
    // A second record keeps the rule about the last record from being the reason for the refusal.
    f.addRecord({});
    QVERIFY(f.loggedIn(u"普通用户"_s, u"普通用户"_s));
    f.命令(u"删除"_s);
    // The only box is the refusal: the rights are checked before the clerk is asked to confirm.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"对不起，您无权删除！"_s, QString(), Icon::None));
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 2);
}

void TestRecordOperations::ordinaryUserCannotVoidAnothersRecord()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn(u"普通用户"_s, u"普通用户"_s));
    QCheckBox *box = f.form->view().选择框1;
    QVERIFY(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QCOMPARE(f.platform.messages.texts(), QStringList{u"对不起，您无权更改！"_s});
    QCOMPARE(f.platform.messages.shown().last().title, QString());
    // The click is refused, so the tick must not stay on the form, and no modification may have
    // been started by it.
    QVERIFY(!box->isChecked());
    QVERIFY(testing_support::编辑状态(*f.context).isEmpty());
    verifySet(f, CommandSet::Browse);
}

// ---------------------------------------------------------------- delete

void TestRecordOperations::deletingTheOnlyRecordIsRefused()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"删除"_s);
    // The refusal comes in place of the question, not after it. It holds for 超级用户 as well, whose
    // rights would allow the deletion.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"这是最后一条记录，不能删除！"_s, QString(), Icon::None));
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 1);
    // The menu item runs the same operation.
    f.platform.messages.clear();
    QVERIFY(testing_support::choose(f.actions->item(app::命令号::删除)));
    QCOMPARE(f.platform.messages.texts(), QStringList{u"这是最后一条记录，不能删除！"_s});
}

void TestRecordOperations::deleteConfirmationDefaultsToNo()
{
    RecordFormFixture f;
    f.addRecord({});
    QVERIFY(f.loggedIn());
    f.命令(u"删除"_s); // no answer queued: the default button answers
    // The question names serial and child, so the clerk can see which record is about to go.
    QCOMPARE(
        f.platform.messages.boxes(),
        onlyBox(u"你真的要删除当前记录吗？\n出生证编号：20030917　新生儿姓名：示范一"_s, u"询问"_s, Icon::Question));
    const platform::Message &question = f.platform.messages.shown().last();
    QCOMPARE(question.buttons, (QList<Answer>{Answer::Yes, Answer::No}));
    QCOMPARE(question.defaultButton, Answer::No);
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 2);
}

void TestRecordOperations::deleteShowsLastRecordAndNewCount()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    f.platform.messages.answerNext(Answer::Yes);
    f.命令(u"删除"_s);
    store::RecordHandle sj = f.context->engine.file(u"sj"_s);
    QCOMPARE(sj.recordCount(), 2);
    // Record 1 of 3 is deleted and the rest move up: 二号 becomes 1 and 三号 becomes 2. The form goes
    // to the last record, not to the one that took the deleted one's place.
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(storedText(f, 1, u"新生儿姓名"_s), u"二号"_s);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"三号"_s);
    QCOMPARE(f.form->view().提示3->text(), u"共有2条记录！"_s);
    QCOMPARE(f.counter, u" 记录数：2/2"_s);
    QCOMPARE(f.form->listModel().rowCount(), 2);
}

void TestRecordOperations::failedDeleteStaysOnTheRecordAndIsNotCarriedOutLater()
{
    // The lock is taken on the file sj.kx in the data folder, which means nothing when the
    // register is kept on a server.
    if (testing_support::registersOnServer())
        QSKIP("about the data folder's own files; the register is on the server");
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    f.命令(u"下一记录"_s);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"二号"_s);
    store::RecordHandle sj = f.context->engine.file(u"sj"_s);
    {
        // The inner block limits the lock to this one delete. It is released at the closing brace,
        // so the checks and the second delete below work on a free file.
        ForeignLock lock(f.dir.filePath(u"data/sj.kx"_s));
        // Without the lock the delete would succeed, and the test would fail further down for a
        // misleading reason.
        QVERIFY(lock.isLocked());
        f.platform.messages.answerNext(Answer::Yes);
        f.命令(u"删除"_s);
    }
    // Two boxes: the question, which was answered with Yes, and the reason for the failure.
    QCOMPARE(f.platform.messages.texts().size(), 2);
    QVERIFY2(f.platform.messages.texts().last().startsWith(u"删除记录失败！原因为“"_s),
             qPrintable(f.platform.messages.texts().last()));
    QCOMPARE(f.platform.messages.shown().last().title, u"错误"_s);
    QCOMPARE(sj.recordCount(), 3);
    // A successful delete goes to the last record; a failed one has to stay on 二号, with the
    // counter still at 2/3.
    QCOMPARE(sj.recordNumber(), 2);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"二号"_s);
    QCOMPARE(f.counter, u" 记录数：2/3"_s);
    QCOMPARE(f.form->view().提示3->text(), u"共有3条记录！"_s);

    // The next delete removes only the record it was asked for.
    f.platform.messages.clear();
    f.命令(u"下一记录"_s);
    f.platform.messages.answerNext(Answer::Yes);
    f.命令(u"删除"_s);
    QCOMPARE(f.platform.messages.texts(),
             QStringList{u"你真的要删除当前记录吗？\n出生证编号：20030919　新生儿姓名：三号"_s});
    // Three records less 三号 leave two. Had the failed delete of 二号 been kept and carried out now,
    // only one would remain.
    QCOMPARE(sj.recordCount(), 2);
    QCOMPARE(storedText(f, 1, u"新生儿姓名"_s), u"示范一"_s);
    QCOMPARE(storedText(f, 2, u"新生儿姓名"_s), u"二号"_s);
}

// ---------------------------------------------------------------- void

void TestRecordOperations::voidingIsPermanent()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    QCheckBox *box = f.form->view().选择框1;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
    // Ticking the box counts as a change to the record and switches to the modify mode without a
    // command.
    QCOMPARE(testing_support::编辑状态(*f.context), u"修改"_s);
    verifySet(f, CommandSet::Modify);

    // Not voided until saved.
    QVERIFY(!f.context->engine.file(u"sj"_s).readLogical(u"是否作废"_s));
    f.命令(u"保存"_s);
    QVERIFY(f.context->engine.file(u"sj"_s).readLogical(u"是否作废"_s));
    // isHidden() tells whether the box itself was hidden, whatever the state of its parent window.
    // With the box gone there is no way left on the form to take the voiding back.
    QVERIFY(box->isHidden());
    QVERIFY(f.form->view().标签1->text().endsWith(u"　该记录已作废！"_s));

    // A later modification keeps it voided although the box is hidden.
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3600"_s);
    f.命令(u"保存"_s);
    // The mark has to survive a save in which the clerk could not see the box, so it must not be
    // lost through the hidden box's state.
    QVERIFY(f.context->engine.file(u"sj"_s).readLogical(u"是否作废"_s));
    QCOMPARE(storedText(f, 1, u"体重"_s), u"3600"_s);
}

// The form is not read back after adding, yet a record saved voided must not
// keep a void box that could be unticked and saved to revive it.
void TestRecordOperations::newRecordSavedVoidedStaysVoided()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"添加"_s);
    f.edit(u"出生时间"_s)->setText(u"2026年5月6日7时8分"_s);
    QCheckBox *box = f.form->view().选择框1;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    QVERIFY(box->isChecked());
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
    f.命令(u"保存"_s);
    QVERIFY2(f.platform.messages.shown().isEmpty(), qPrintable(f.platform.messages.texts().join(u'|')));
    store::RecordHandle sj = f.context->engine.file(u"sj"_s);
    QCOMPARE(sj.recordNumber(), 2);
    QVERIFY(sj.readLogical(u"是否作废"_s));
    QVERIFY(box->isHidden());
    // The whole label is compared: it has to name the operator of the new record and add the void
    // notice after it.
    QCOMPARE(f.form->view().标签1->text(), u"该记录操作员：超级用户　该记录已作废！"_s);

    // Saving again with nothing changed is enough to show whether the voiding holds.
    f.命令(u"修改"_s);
    f.命令(u"保存"_s);
    QVERIFY(sj.readLogical(u"是否作废"_s));
}

// ---------------------------------------------------------------- template

void TestRecordOperations::templateFillsNewRecord()
{
    RecordFormFixture f;
    // The values are stored by position: sex, the four parts of the address, the kind of
    // birthplace and the name of the institution. The checks below follow the same order, so a new
    // column in the file mr has to be matched here.
    QVERIFY(f.context->engine.file(u"mr"_s).write(
        QVariantList{u"女"_s, u"浙江"_s, u"杭州"_s, u"西湖"_s, u"转塘"_s, u"乡卫生院"_s, u"转塘卫生院"_s}));
    f.addRecord({{u"畸形"_s, u"有"_s}, {u"畸形种类"_s, u"多指"_s}, {u"胞胎"_s, u"双胎"_s}});
    QVERIFY(f.loggedIn());
    // The form has to show this record when 添加 runs, since fields the template leaves alone keep
    // its values.
    f.context->登记.移到(2);
    f.命令(u"添加"_s);

    QCOMPARE(f.form->view().标签1->text(), u"该记录操作员：超级用户"_s);
    QVERIFY(f.form->view().选择框1->isVisible());
    // The void box starts visible and unticked, so a new record is not voided unless the clerk
    // ticks it.
    QVERIFY(!f.form->view().选择框1->isChecked());
    for (const QString &name : {u"出生证编号"_s, u"新生儿姓名"_s, u"出生时间"_s, u"体重"_s, u"母亲身份证"_s,
                                u"父亲姓名"_s, u"出生编号"_s, u"备注"_s, u"户籍地址"_s})
        QVERIFY2(f.edit(name)->text().isEmpty(), qPrintable(name));
    // The record shown before had 双胎, so 单胎 proves that this field is reset and not carried over.
    QCOMPARE(f.combo(u"胞胎"_s)->currentText(), u"单胎"_s);
    // The issue date is taken from the fixture's clock, so the check does not depend on the day
    // the test is run.
    QCOMPARE(f.edit(u"签发日期"_s)->text(), store::dates::dateText(f.platform.clock.now().date()));
    QVERIFY(f.radio(u"单选框2"_s)->isChecked());
    QCOMPARE(f.edit(u"省"_s)->text(), u"浙江"_s);
    QCOMPARE(f.edit(u"市"_s)->text(), u"杭州"_s);
    QCOMPARE(f.edit(u"县"_s)->text(), u"西湖"_s);
    QCOMPARE(f.edit(u"乡"_s)->text(), u"转塘"_s);
    QVERIFY(f.radio(u"单选框3"_s)->isChecked());
    QCOMPARE(f.edit(u"母亲国籍"_s)->text(), u"中国"_s);
    QCOMPARE(f.edit(u"父亲国籍"_s)->text(), u"中国"_s);
    QCOMPARE(f.edit(u"母亲民族"_s)->text(), u"汉"_s);
    QCOMPARE(f.edit(u"父亲民族"_s)->text(), u"汉"_s);
    // 乡卫生院 has no choice of its own, so 单选框9 is checked and the text goes into the visible box.
    QVERIFY(f.radio(u"单选框9"_s)->isChecked());
    QVERIFY(f.edit(u"出生地点分类"_s)->isVisible());
    QCOMPARE(f.edit(u"出生地点分类"_s)->text(), u"乡卫生院"_s);
    QCOMPARE(f.edit(u"接生机构名称"_s)->text(), u"转塘卫生院"_s);
    // What the template does not name keeps what the form showed.
    QVERIFY(f.radio(u"有"_s)->isChecked());
    QCOMPARE(f.edit(u"畸形种类"_s)->text(), u"多指"_s);
    QCOMPARE(testing_support::编辑状态(*f.context), u"新增"_s);
}

void TestRecordOperations::templateWithFixedBirthplaceHidesTheBox()
{
    RecordFormFixture f;
    QVERIFY(f.context->engine.file(u"mr"_s).write(
        QVariantList{u"男"_s, u"省"_s, u"市"_s, u"县"_s, u"乡"_s, u"家庭"_s, u"机构"_s}));
    QVERIFY(f.loggedIn());
    f.命令(u"添加"_s);
    QVERIFY(f.radio(u"单选框1"_s)->isChecked());
    // 家庭 has a choice of its own, 单选框8, so the box is hidden. It holds the word all the same, as
    // the last check shows.
    QVERIFY(f.radio(u"单选框8"_s)->isChecked());
    QVERIFY(!f.radio(u"单选框9"_s)->isChecked());
    QVERIFY(f.edit(u"出生地点分类"_s)->isHidden());
    QCOMPARE(f.edit(u"出生地点分类"_s)->text(), u"家庭"_s);
}

// ---------------------------------------------------------------- query results

namespace {

// Shows a copy of the register's second record, as a query result would.
bool showCopyOfSecond(RecordFormFixture &f)
{
    // The register has to hold a record named 二号 before this is called, so the tests run addNamed
    // first. It returns a bool for the caller to check with QVERIFY, which cannot be used in a
    // function that returns a value.
    auto &engine = f.context->engine;
    const QString path = f.context->dataFile(u"cx.kx"_s);
    if (!engine.file(u"sj"_s).copyMatching(
            path, [](const store::RecordRow &row) { return row.text(u"新生儿姓名"_s) == u"二号"_s; }))
        return false;
    // The copy has to be opened in the engine before the view can switch to it under the alias cx.
    if (!engine.open(path))
        return false;
    f.context->登记.进入查询(u"cx"_s, u"[姓名]等于[二号]"_s);
    // Exactly one record has to match: none would leave nothing to edit, and with two the tests
    // could not tell which one they act on.
    return f.context->登记.记录数() == 1;
}

} // namespace

void TestRecordOperations::modificationOfQueryResultReachesRegister()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    QVERIFY(showCopyOfSecond(f));
    // Record 二号 is number 1 in the copy and number 2 in the register, whose own position is now 3.
    // A save that trusted either position would change the wrong record, and the weights of
    // records 1 and 3 checked below would show it.
    f.context->engine.file(u"sj"_s).moveTo(3); // the register's own cursor elsewhere

    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"2900"_s);
    f.命令(u"保存"_s);
    QCOMPARE(f.platform.messages.texts(), QStringList{u"修改成功！"_s});
    // Saving keeps the query result in view, and its copy has to carry the new weight as well as
    // the register.
    QCOMPARE(f.context->登记.显示文件别名(), u"cx"_s);
    QCOMPARE(f.context->登记.当前记录().text(u"体重"_s), u"2900"_s);
    QCOMPARE(storedText(f, 2, u"体重"_s), u"2900"_s);
    QCOMPARE(storedText(f, 1, u"体重"_s), u"3500"_s);
    QCOMPARE(storedText(f, 3, u"体重"_s), u"3500"_s);
}

void TestRecordOperations::deleteOfQueryResultReachesRegister()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    QVERIFY(showCopyOfSecond(f));
    f.platform.messages.answerNext(Answer::Yes);
    f.命令(u"删除"_s);
    QCOMPARE(f.platform.messages.texts(),
             QStringList{u"你真的要删除当前记录吗？\n出生证编号：20030918　新生儿姓名：二号"_s});
    // The record is removed from the copy and from the register, which goes from three records to
    // two with 三号 moving up to number 2.
    QCOMPARE(f.context->engine.file(u"cx"_s).recordCount(), 0);
    // The emptied result has nothing to show: the register is in view again.
    QVERIFY(!f.context->登记.查询模式());
    QCOMPARE(f.context->engine.file(u"sj"_s).recordCount(), 2);
    QCOMPARE(storedText(f, 1, u"新生儿姓名"_s), u"示范一"_s);
    QCOMPARE(storedText(f, 2, u"新生儿姓名"_s), u"三号"_s);
}

// Creates the QApplication that the form's widgets need and runs the slots. The moc file is
// included after it because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(TestRecordOperations)
#include "test_record_operations.moc"
