/*
 * These tests drive the real main window and query window with clicks and key events, over a
 * temporary data folder and a fake platform that records message boxes and hands out queued
 * answers. Apart from the layout test, a test builds its own QueryShell, usually adds four babies
 * to the register, runs steps inside the modal query window through query(), and then compares
 * labels, status panels, session state and stored records. The aliases matter throughout: sj is
 * the register, cx holds the result of one condition and cx1 the result of two. An answer must be
 * queued before the click that raises its question.
 */
#include "app/command_actions.h"
#include "app/main_window.h"
#include "app/window_openers.h"
#include "audit/core/change_entries.h"
#include "query/query_window.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/password_hash.h"
#include "store/schema.h"
#include "support/core/fixture_serials.h"
#include "support/gui/data_folder.h"
#include "support/gui/fake_platform.h"
#include "support/gui/shell_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;
using testing_support::choose;
using testing_support::onlyBox;
namespace 别名 = store::别名;

namespace {

// The main window with the real query window behind its 查询 command, logged in.
class QueryShell
{
public:
    // Any early return leaves m_ok false, and session and window may still be null then. That is
    // why a test checks ok() before it touches either of them.
    QueryShell()
    {
        if (!m_dir.isValid())
            return;
        store::passwords::useFastCostForTests();
        session = std::make_unique<session::Session>(m_dir.path(), fake.get(), audit::改动条目());
        // openDataFolder reports failure as text, with an empty string for success. A constructor
        // cannot fail a test by itself, so the text goes out as a warning and the test stops at
        // its own ok() check.
        if (const QString failure = testing_support::openDataFolder(*session); !failure.isEmpty()) {
            qWarning("%s", qPrintable(failure));
            return;
        }
        window = std::make_unique<app::主窗口>(*session, app::WindowOpeners::standard());
        // No login is played through: the operator's name and type are set by hand before 登录成功 is
        // called. The same name is repeated in queryPanel and in the records add() writes, so the
        // three must change together.
        session->当前操作员 = u"张医生"_s;
        session->当前操作员类型 = store::操作员类型::管理员;
        window->登录成功();
        m_ok = true;
    }
    ~QueryShell()
    {
        // The window was built on a reference to *session, so it has to go first. The files are
        // then closed while the session still exists and before the temporary folder is removed.
        window.reset();
        if (session)
            session->engine.closeAll();
        // An unused answer means that an expected question never appeared. Failing here catches
        // that even when the test's own comparisons passed.
        if (!fake.allAnswersUsed())
            QTest::qFail("an answer queued for a box was never asked for", __FILE__, __LINE__);
    }

    bool ok() const { return m_ok; }

    // Appends a register record and shows the register again as after a refill.
    void add(const QString &name, const QString &sex, const QDateTime &birth, const QString &mother = u"王芳"_s)
    {
        // The demonstration record supplies a value for each field that is not replaced below.
        // values and fields run in parallel, so position i must mean the same field in both.
        QVariantList values = store::schema::示范记录();
        const store::FieldList fields = store::schema::证明字段();
        // Fields are found by name, not position, so a reordered schema does not disturb the
        // fixture. The serial is made from the current record count plus one: on a register of one
        // record, the first add passes 2, the next 3.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).name == u"新生儿姓名"_s)
                values[i] = name;
            else if (fields.at(i).name == u"性别"_s)
                values[i] = sex;
            else if (fields.at(i).name == u"出生时间"_s)
                values[i] = birth;
            else if (fields.at(i).name == u"母亲姓名"_s)
                values[i] = mother;
            else if (fields.at(i).name == u"该记录操作员"_s)
                values[i] = u"张医生"_s;
            else if (fields.at(i).name == u"签发日期"_s)
                values[i] = QDateTime(QDate(2024, 6, 1), QTime(0, 0));
            else if (fields.at(i).name == u"出生证编号"_s)
                values[i] = testing_support::fixtureSerial(session->engine.file(别名::sj).recordCount() + 1);
            // The demonstration record's numbers are made up: saving a family
            // member would stop at the data check's question.
            else if (fields.at(i).name.endsWith(u"身份证号"_s))
                values[i] = QString();
        }
        store::RecordHandle sj = session->engine.file(别名::sj);
        // QVERIFY2 returns from add() only, not from the calling test. The failure is still
        // recorded, but the test runs on without the record.
        QVERIFY2(sj.add(values), qPrintable(sj.lastError()));
        // Each add ends with record 1 in view, whatever was shown before. A test that needs
        // another record must call comeBackTo after its last add.
        comeBackTo(1);
    }

    // Shows the register at that record as the login does: the list is
    // refilled there, so 返回记录号 is that record.
    void comeBackTo(int recordNumber)
    {
        session->engine.file(别名::sj).moveTo(recordNumber);
        session->登记.登录后显示();
    }

    // Opens 查询窗口 from the toolbar; `steps` runs inside it while it is modal.
    // False when the window never opened.
    [[nodiscard]] bool query(const std::function<void(query::QueryWindow &)> &steps)
    {
        // Stays false if the query window is not the active modal widget when the timer fires,
        // which is how a caller learns that the command was stopped before the window opened.
        bool ran = false;
        // The timer has to be armed before the command is chosen. Choosing it blocks in the
        // dialog's own event loop until the window closes, and it is that loop which fires the
        // timer and runs the steps.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<query::QueryWindow *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Set before the steps run, so that it tells only whether the window opened. A failing
            // QCOMPARE inside steps returns from that lambda alone; control comes back here, the
            // window is still closed, and the blocked command can end.
            ran = true;
            steps(*dialog);
            // A test that leaves the window open closes it as the clerk would.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Toolbar entries are addressed by position throughout: 0 adds a record, 2 saves, 4
        // deletes and 5 opens the query. Moving an entry breaks the tests without a compile error.
        if (!choose(window->actions().toolbarEntry(5)))
            return false;
        return ran;
    }

    // These accessors read what the widgets show, while valueIn, registerText and countIn read the
    // stored files. Comparing the two sides is how a test tells a display that was updated from a
    // record that was really written.
    QString 提示3() const { return window->form().view().提示3->text(); }
    QString operatorPanel() const { return window->状态面板(1)->text(); }
    QString shownName() const { return window->form().view().edit(u"新生儿姓名"_s)->text(); }
    int listRows() const { return window->form().view().超级列表框1->model()->rowCount(); }
    // A stored value of any open file.
    QVariant valueIn(const QString &alias, int recordNumber, const QString &field) const
    {
        // Record numbers count from 1 and belong to the file named by the alias: 理想 is record 5 of
        // sj but can be record 1 of cx.
        return session->engine.file(alias).readAt(recordNumber, field);
    }
    QString registerText(int recordNumber, const QString &field) const
    {
        return valueIn(别名::sj, recordNumber, field).toString();
    }
    int countIn(const QString &alias) const { return session->engine.file(alias).recordCount(); }

    // The order of these three matters: session holds a pointer obtained from fake, and window a
    // reference to *session. Members are destroyed in reverse order, so each outlives what depends
    // on it.
    testing_support::FakePlatform fake;
    std::unique_ptr<session::Session> session;
    std::unique_ptr<app::主窗口> window;

private:
    // Declared after session, so it is destroyed, and its folder removed, before the session
    // object goes. The destructor body therefore closes the data files explicitly.
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// Seconds are always zero, and without a time the result is midnight, the very start of the day. A
// test that needs 23:59:59 builds its QDateTime directly.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// QTest::keyClicks only knows Latin-1: each character goes in as a key event with its text.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    // Text goes in at the cursor and nothing is cleared first; retype() is there to replace a
    // value. The loop takes one UTF-16 unit at a time, so a character outside the basic plane
    // would arrive as two separate halves.
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The register after start-up holds 示范一; these follow as records 2 to 5.
void addFamily(QueryShell &f)
{
    // The tests rely on these exact values. 张丽 and 章莉 sound the same, so a query by name finds
    // both; 李强 is the only boy of the four and the only one with 陈芳 as mother; 理想 is born in
    // February, outside the January ranges.
    f.add(u"张丽"_s, u"女"_s, at(2024, 1, 5, 8, 0));
    f.add(u"章莉"_s, u"女"_s, at(2024, 1, 10, 21, 3));
    f.add(u"李强"_s, u"男"_s, at(2024, 1, 7, 9, 30), u"陈芳"_s);
    f.add(u"理想"_s, u"女"_s, at(2024, 2, 1, 9, 30));
}

// The full text of status panel 1 while a query result is shown. Outside query mode the panel
// holds only the operator part, so comparing with this string tells the two modes apart.
const QString queryPanel = u" 操作员：张医生    右键单击退出查询！"_s;

} // namespace

// QtTest runs the private slots as tests and pairs a slot ending in _data with the test of the
// same name, so both must be renamed together. No fixture is kept in the class, so no test depends
// on what an earlier one left behind.
class TestQueryWindow : public QObject
{
    Q_OBJECT

private slots:
    void controlsAtTheirPositions_data();
    void controlsAtTheirPositions();
    void openedWithTheNameField();
    void birthTimeShowsTheDateRange();
    void emptyValueIsRefused();
    void homophoneQueryShowsTheResult();
    void noMatchKeepsTheWindowOpen();
    void reversedDateRangeFindsNothing();
    void secondConditionNarrowsTheResult();
    void dateRangeEndsWithItsLastDay();
    void secondEmptyValueChangesNothing();
    void cancelCountsTheRecordsInView();
    void cancelInQueryModeKeepsQueryMode();
    void rightClickLeavesQueryMode();
    void rightClickOnTheListLeavesQueryMode();
    void rightClickOutsideQueryModeDoesNothing();
    void newQueryInQueryModeStartsFromTheRegister();
    void modificationInQueryModeReachesTheRegister();
    void voidInQueryModeReachesTheRegister();
    void deleteInQueryModeReachesTheRegister();
    void recordAddedInQueryModeIsTheOneChanged();
    void recordAddedInQueryModeIsTheOneDeleted();
    void lastRecordRuleCountsTheRegister();
    void deleteInAResultCountsTheResult();
    void emptiedResultLeavesForARegisterRecord();
    void refusedSaveKeepsTheResultAndTheTyping();
    void queryAsksAboutAPendingChange();
};

void TestQueryWindow::controlsAtTheirPositions_data()
{
    // The values streamed into a row must follow the order and types of these columns. The caption
    // is compared only for labels and buttons, so the rows of the other controls leave it empty.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    QTest::newRow("组合框1") << u"组合框1"_s << QRect(38, 17, 108, 20) << QString();
    QTest::newRow("透明标签45") << u"透明标签45"_s << QRect(152, 15, 25, 24) << u"等于"_s;
    QTest::newRow("查询1") << u"查询1"_s << QRect(182, 19, 108, 18) << QString();
    QTest::newRow("透明标签47") << u"透明标签47"_s << QRect(22, 54, 16, 24) << u"从"_s;
    QTest::newRow("日期框1") << u"日期框1"_s << QRect(38, 54, 108, 24) << QString();
    QTest::newRow("透明标签46") << u"透明标签46"_s << QRect(156, 54, 16, 24) << u"至"_s;
    QTest::newRow("日期框2") << u"日期框2"_s << QRect(182, 54, 108, 24) << QString();
    QTest::newRow("选择框1") << u"选择框1"_s << QRect(143, 88, 46, 18) << u"而且"_s;
    // The second condition's controls sit two pixels to the right of the first's: 组合框1 is at x 38
    // and 组合框2 at 40, 查询1 at 182 and 查询2 at 184. Copying coordinates from one row to the other
    // would fail here.
    QTest::newRow("组合框2") << u"组合框2"_s << QRect(40, 112, 108, 20) << QString();
    QTest::newRow("透明标签1") << u"透明标签1"_s << QRect(154, 110, 25, 24) << u"等于"_s;
    QTest::newRow("查询2") << u"查询2"_s << QRect(184, 114, 108, 18) << QString();
    QTest::newRow("透明标签2") << u"透明标签2"_s << QRect(24, 150, 16, 24) << u"从"_s;
    QTest::newRow("日期框3") << u"日期框3"_s << QRect(40, 150, 108, 24) << QString();
    QTest::newRow("透明标签3") << u"透明标签3"_s << QRect(158, 150, 16, 24) << u"至"_s;
    QTest::newRow("日期框4") << u"日期框4"_s << QRect(184, 150, 108, 24) << QString();
    QTest::newRow("按钮8") << u"按钮8"_s << QRect(73, 192, 82, 24) << u"开始查询(&S)"_s;
    QTest::newRow("按钮6") << u"按钮6"_s << QRect(177, 192, 82, 24) << u"放弃退出(&X)"_s;
}

void TestQueryWindow::controlsAtTheirPositions()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    // The window needs nothing of the data files to be laid out.
    testing_support::FakePlatform fake;
    session::Session session(QDir::tempPath(), fake.get(), audit::改动条目());
    query::QueryWindow window(session);
    // The lookup goes by object name, so renaming a control's object name fails the next check
    // instead of dereferencing null.
    QWidget *control = window.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // At most one of the two casts succeeds. The check box 选择框1 is a QAbstractButton too, so its
    // caption is compared along with those of the push buttons.
    if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), caption);
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        QCOMPARE(button->text(), caption);
}

void TestQueryWindow::openedWithTheNameField()
{
    QueryShell f;
    QVERIFY(f.ok());
    QVERIFY(f.query([&](query::QueryWindow &w) {
        QCOMPARE(w.windowTitle(), u"查询"_s);
        QCOMPARE(w.size(), QSize(338, 260));
        QCOMPARE(w.focusWidget(), w.查询1);
        // Entry 0 is the name. Other tests choose by index, with 1 for the birth time and 2 for
        // the sex, so the order of the entries matters as well as their number.
        for (QComboBox *chooser : {w.组合框1, w.组合框2}) {
            QCOMPARE(chooser->currentIndex(), 0);
            QCOMPARE(chooser->count(), 8);
            QCOMPARE(chooser->itemText(7), u"签发日期"_s);
        }
        // isHidden() reports the widget's own hidden state, while isVisible() also needs its
        // parents to be on screen.
        for (QWidget *hidden : {w.日期框1, w.日期框2, w.日期框3, w.日期框4})
            QVERIFY(hidden->isHidden());
        for (const QString &name : {u"透明标签47"_s, u"透明标签46"_s, u"透明标签2"_s, u"透明标签3"_s})
            QVERIFY(w.findChild<QLabel *>(name)->isHidden());
        QVERIFY(!w.findChild<QLabel *>(u"透明标签45"_s)->isHidden());
        QVERIFY(w.查询1->isVisible());
    }));
}

void TestQueryWindow::birthTimeShowsTheDateRange()
{
    QueryShell f;
    QVERIFY(f.ok());
    QVERIFY(f.query([&](query::QueryWindow &w) {
        // Only the second row is switched, which lets the check on 日期框1 show that the two rows
        // change independently.
        w.组合框2->setCurrentIndex(1);
        QVERIFY(w.查询2->isHidden());
        QVERIFY(w.findChild<QLabel *>(u"透明标签1"_s)->isHidden()); // no "等于" beside a range
        QVERIFY(w.日期框3->isVisible() && w.日期框4->isVisible());
        QVERIFY(w.findChild<QLabel *>(u"透明标签2"_s)->isVisible());
        QVERIFY(w.日期框1->isHidden()); // the first row is left as it was

        // Going back from a date field to a text field must undo the whole swap: the text box and
        // its "等于" return, the range disappears, and the focus moves to the box that is to be
        // filled in.
        w.组合框2->setCurrentIndex(4);
        QVERIFY(w.查询2->isVisible());
        QCOMPARE(w.focusWidget(), w.查询2);
        QVERIFY(w.日期框3->isHidden() && w.日期框4->isHidden());
        QVERIFY(w.findChild<QLabel *>(u"透明标签3"_s)->isHidden());
        QVERIFY(!w.findChild<QLabel *>(u"透明标签1"_s)->isHidden());
    }));
}

void TestQueryWindow::emptyValueIsRefused()
{
    QueryShell f;
    QVERIFY(f.ok());
    QVERIFY(f.query([&](query::QueryWindow &w) {
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
        QCOMPARE(f.fake.messages.boxes(), onlyBox(u"查询内容不能为空，请重新输入！"_s, u"提示！"_s, Icon::Information));
        QVERIFY(w.isVisible());
        QCOMPARE(w.focusWidget(), w.查询1);
    }));
    // The refusal comes before any result is made, so closing the window afterwards leaves neither
    // query mode nor an open cx file.
    QVERIFY(!f.session->登记.查询模式());
    QVERIFY(!f.session->engine.isOpen(别名::cx));
}

void TestQueryWindow::homophoneQueryShowsTheResult()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    // Taken inside the steps because query() closes a window that is still open. After the call it
    // would be closed in either case, and the check would prove nothing.
    bool closed = false;
    QVERIFY(f.query([&](query::QueryWindow &w) {
        // The typed text equals neither stored name. It has to match by sound, with the space
        // ignored, to find 张丽 and 章莉; the scope text at the end still shows it exactly as typed,
        // space included.
        typeInto(w.查询1, u"章 丽"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
        closed = !w.isVisible();
    }));

    QVERIFY(closed);
    QVERIFY(f.fake.messages.boxes().isEmpty());
    QCOMPARE(f.提示3(), u"符合条件有2条！"_s);
    QCOMPARE(f.operatorPanel(), queryPanel);
    QCOMPARE(f.shownName(), u"张丽"_s);
    QCOMPARE(f.listRows(), 2);
    QCOMPARE(f.session->登记.显示文件别名(), 别名::cx);
    QCOMPARE(f.session->登记.记录范围(), u"[姓名]等于[章 丽]"_s);
}

void TestQueryWindow::noMatchKeepsTheWindowOpen()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    // Record 3 is 章莉. Starting away from record 1 makes a failed query that jumps back to the
    // first record show up in the name check below.
    f.comeBackTo(3);
    bool open = false;
    QVERIFY(f.query([&](query::QueryWindow &w) {
        typeInto(w.查询1, u"赵"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
        open = w.isVisible();
    }));

    QVERIFY(open);
    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"未找到相关记录，请重新设置查询条件！"_s, u"提示！"_s, Icon::Information));
    QCOMPARE(f.session->登记.记录范围(), u"全部记录"_s);
    // The result files must be closed again after a query without matches, even though the query
    // window itself is still open at that moment.
    QVERIFY(!f.session->engine.isOpen(别名::cx));
    QVERIFY(!f.session->engine.isOpen(别名::cx1));
    QCOMPARE(f.shownName(), u"章莉"_s);
    QVERIFY(f.operatorPanel() != queryPanel);
}

void TestQueryWindow::reversedDateRangeFindsNothing()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    QVERIFY(f.query([&](query::QueryWindow &w) {
        w.组合框1->setCurrentIndex(1);
        // The from-date lies after the to-date. If the two were quietly swapped, the range from 1
        // January to 1 February would take in all four added babies; instead the query must find
        // nothing.
        w.日期框1->setDate(QDate(2024, 2, 1));
        w.日期框2->setDate(QDate(2024, 1, 1));
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    QCOMPARE(f.fake.messages.texts(), QStringList{u"未找到相关记录，请重新设置查询条件！"_s});
    QVERIFY(!f.session->登记.查询模式());
}

void TestQueryWindow::secondConditionNarrowsTheResult()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    QVERIFY(f.query([&](query::QueryWindow &w) {
        // 女 selects 张丽, 章莉 and 理想 among the added babies. The range from 5 to 10 January then
        // drops 理想, born on 1 February, which leaves two.
        w.组合框1->setCurrentIndex(2);
        typeInto(w.查询1, u"女"_s);
        w.选择框1->setChecked(true);
        w.组合框2->setCurrentIndex(1);
        w.日期框3->setDate(QDate(2024, 1, 5));
        w.日期框4->setDate(QDate(2024, 1, 10));
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));

    // 章莉 was born at 21:03 on the to-date: the range holds the whole day.
    QCOMPARE(f.提示3(), u"符合条件有2条！"_s);
    QCOMPARE(f.shownName(), u"张丽"_s);
    QCOMPARE(f.session->登记.显示文件别名(), 别名::cx1);
    QCOMPARE(f.session->登记.记录范围(), u"[性别]等于[女]且[出生时间]介于[2024年1月5日至2024年1月10日]"_s);
    QCOMPARE(f.listRows(), 2);
    // The result has its own numbering: 章莉 is record 3 in the register and record 2 here.
    QCOMPARE(f.valueIn(别名::cx1, 2, u"新生儿姓名"_s).toString(), u"章莉"_s);
}

void TestQueryWindow::dateRangeEndsWithItsLastDay()
{
    QueryShell f;
    QVERIFY(f.ok());
    // The two births are one second apart, on either side of the end of the range. 23:59:59 on 9
    // January must be found and 00:00:00 on 10 January must not, so the upper limit is the start
    // of the next day, itself excluded.
    f.add(u"李明"_s, u"男"_s, QDateTime(QDate(2024, 1, 9), QTime(23, 59, 59)));
    f.add(u"王五"_s, u"男"_s, at(2024, 1, 10));
    QVERIFY(f.query([&](query::QueryWindow &w) {
        w.组合框1->setCurrentIndex(1);
        w.日期框1->setDate(QDate(2024, 1, 1));
        w.日期框2->setDate(QDate(2024, 1, 9));
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));

    QCOMPARE(f.提示3(), u"符合条件有1条！"_s);
    QCOMPARE(f.shownName(), u"李明"_s);
    QCOMPARE(f.session->登记.记录范围(), u"[出生时间]介于[2024年1月1日至2024年1月9日]"_s);
}

void TestQueryWindow::secondEmptyValueChangesNothing()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    bool open = false;
    QVERIFY(f.query([&](query::QueryWindow &w) {
        // The first condition alone would find 张丽. The empty second one must still refuse the
        // whole query, not run it with a single condition.
        typeInto(w.查询1, u"张丽"_s);
        w.选择框1->setChecked(true);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
        open = w.isVisible();
        QCOMPARE(w.focusWidget(), w.查询2);
    }));
    QVERIFY(open);
    QCOMPARE(f.fake.messages.texts(), QStringList{u"查询内容不能为空，请重新输入！"_s});
    QVERIFY(!f.session->登记.查询模式());
    QCOMPARE(f.session->登记.显示文件别名(), 别名::sj);
}

void TestQueryWindow::cancelCountsTheRecordsInView()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    // Clearing the label first proves that the text checked below was written by cancelling and
    // was not left from start-up. Five is 示范一 plus the four added babies.
    f.window->form().view().提示3->clear();
    QVERIFY(f.query([&](query::QueryWindow &w) { QTest::mouseClick(w.按钮6, Qt::LeftButton); }));
    QCOMPARE(f.提示3(), u"共有5条记录！"_s);
    QVERIFY(!f.session->登记.查询模式());
}

void TestQueryWindow::cancelInQueryModeKeepsQueryMode()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    QVERIFY(f.query([&](query::QueryWindow &w) {
        typeInto(w.查询1, u"张丽"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    QVERIFY(f.query([&](query::QueryWindow &w) { QTest::mouseClick(w.按钮6, Qt::LeftButton); }));
    // Cancelling counts the file in view, here the two records of the result and not the five of
    // the register. The wording also changes from "符合条件有2条" to the plain count.
    QCOMPARE(f.提示3(), u"共有2条记录！"_s);
    QCOMPARE(f.operatorPanel(), queryPanel);
    QVERIFY(f.session->登记.查询模式());
}

void TestQueryWindow::rightClickLeavesQueryMode()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    QVERIFY(f.query([&](query::QueryWindow &w) {
        typeInto(w.查询1, u"李强"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    // 李强 is record 4 of the register but record 1 of this result. The return below goes by that 1,
    // so 示范一 appears and not the baby shown last.
    QCOMPARE(f.shownName(), u"李强"_s);

    QTest::mouseClick(f.window.get(), Qt::RightButton, {}, QPoint(5, 5));

    QVERIFY(!f.session->登记.查询模式());
    QCOMPARE(f.operatorPanel(), u" 操作员：张医生"_s);
    QCOMPARE(f.session->登记.记录范围(), u"全部记录"_s);
    QCOMPARE(f.提示3(), u"共有5条记录！"_s);
    QCOMPARE(f.listRows(), 5);
    // 返回记录号 was taken in the result: its first record, so the register's first.
    QCOMPARE(f.shownName(), u"示范一"_s);
}

void TestQueryWindow::rightClickOutsideQueryModeDoesNothing()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    // Moving to record 2 first matters: a right-click that wrongly refilled the register would go
    // back to a first record, and at record 1 nobody could tell.
    f.window->form().下一记录();
    const QString panel = f.operatorPanel();
    const QString shown = f.shownName();
    const QString label = f.提示3();

    QTest::mouseClick(f.window.get(), Qt::RightButton, {}, QPoint(5, 5));

    QCOMPARE(f.operatorPanel(), panel);
    QCOMPARE(f.shownName(), shown);
    QCOMPARE(f.提示3(), label);
    QCOMPARE(f.session->登记.记录号(), 2);
}

void TestQueryWindow::newQueryInQueryModeStartsFromTheRegister()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    QVERIFY(f.query([&](query::QueryWindow &w) {
        typeInto(w.查询1, u"张丽"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    QVERIFY(f.query([&](query::QueryWindow &w) {
        // 理想 is not in the first result, which holds 张丽 and 章莉. Finding it proves that the second
        // query searches the whole register and does not narrow the earlier result.
        typeInto(w.查询1, u"里想"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    QCOMPARE(f.提示3(), u"符合条件有1条！"_s);
    QCOMPARE(f.shownName(), u"理想"_s);
    QCOMPARE(f.session->登记.记录范围(), u"[姓名]等于[里想]"_s);
}

void TestQueryWindow::modificationInQueryModeReachesTheRegister()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    QVERIFY(f.query([&](query::QueryWindow &w) {
        typeInto(w.查询1, u"理想"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    QLineEdit *mother = f.window->form().view().edit(u"母亲姓名"_s);
    mother->selectAll();
    typeInto(mother, u"周敏"_s);
    QVERIFY(choose(f.window->actions().toolbarEntry(2)));

    QCOMPARE(f.fake.messages.texts(), QStringList{u"修改成功！"_s});
    // The edited baby is record 1 of the result and record 5 of the register, so the save has to
    // find its way back by more than the position. Record 4 keeping 陈芳 shows that the neighbour
    // was not written.
    QCOMPARE(f.registerText(5, u"母亲姓名"_s), u"周敏"_s);
    QCOMPARE(f.registerText(4, u"母亲姓名"_s), u"陈芳"_s);
    QCOMPARE(f.valueIn(别名::cx, 1, u"母亲姓名"_s).toString(), u"周敏"_s);
}

void TestQueryWindow::voidInQueryModeReachesTheRegister()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    QVERIFY(f.query([&](query::QueryWindow &w) {
        typeInto(w.查询1, u"李强"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    // This is the check box on the record form; the query window has one of the same object name.
    // The flag must reach register record 4 and leave record 5 alone.
    QTest::mouseClick(f.window->form().view().选择框1, Qt::LeftButton);
    QVERIFY(choose(f.window->actions().toolbarEntry(2)));

    QCOMPARE(f.fake.messages.texts(), QStringList{u"修改成功！"_s});
    QVERIFY(f.valueIn(别名::sj, 4, u"是否作废"_s).toBool());
    QVERIFY(!f.valueIn(别名::sj, 5, u"是否作废"_s).toBool());
}

void TestQueryWindow::deleteInQueryModeReachesTheRegister()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    QVERIFY(f.query([&](query::QueryWindow &w) {
        w.组合框1->setCurrentIndex(2);
        typeInto(w.查询1, u"女"_s);
        w.选择框1->setChecked(true);
        typeInto(w.查询2, u"章丽"_s);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    QCOMPARE(f.session->登记.显示文件别名(), 别名::cx1);
    QCOMPARE(f.shownName(), u"张丽"_s);
    // The answer is queued first because the delete command asks its question, and takes the
    // answer, before choose() returns.
    f.fake.messages.answerNext(Answer::Yes);
    QVERIFY(choose(f.window->actions().toolbarEntry(4)));

    QCOMPARE(f.countIn(别名::sj), 4);
    // Both files lose one record: the register goes from five to four, and cx1 from two to one,
    // where 章莉 moves up to record 1.
    for (int record = 1; record <= 4; ++record)
        QVERIFY(f.registerText(record, u"新生儿姓名"_s) != u"张丽"_s);
    QCOMPARE(f.countIn(别名::cx1), 1);
    QCOMPARE(f.valueIn(别名::cx1, 1, u"新生儿姓名"_s).toString(), u"章莉"_s);
}

namespace {

// Needs the name chooser at its first entry, as in a newly opened window. The checks return from
// this helper only, so after a failure the calling test still runs on.
void queryName(QueryShell &f, const QString &name)
{
    QVERIFY(f.query([&](query::QueryWindow &w) {
        typeInto(w.查询1, name);
        QTest::mouseClick(w.按钮8, Qt::LeftButton);
    }));
    QCOMPARE(f.operatorPanel(), queryPanel);
}

void retype(QLineEdit *box, const QString &text)
{
    box->selectAll();
    // For empty text typeInto() would send no key at all and the selected value would stay, so the
    // selection is removed with Delete. Key events are used instead of setText so that the form
    // sees the change as typing and enters 修改.
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        typeInto(box, text);
}

QStringList registerNames(const QueryShell &f)
{
    // Names come in record order, so record n is at index n - 1.
    QStringList names;
    for (int record = 1; record <= f.countIn(别名::sj); ++record)
        names << f.registerText(record, u"新生儿姓名"_s);
    return names;
}

// 添加 while a result is shown, a name and a birth time typed, 保存.
void addWangWu(QueryShell &f)
{
    QVERIFY(choose(f.window->actions().toolbarEntry(0)));
    typeInto(f.window->form().view().edit(u"新生儿姓名"_s), u"王五"_s);
    typeInto(f.window->form().view().edit(u"出生时间"_s), u"2026年6月1日8时30分"_s);
    QVERIFY(choose(f.window->actions().toolbarEntry(2)));
    // The list of boxes must be empty before this helper is called as well, since one left from an
    // earlier step fails the check. When it does fail, the joined texts show which box stopped the
    // save.
    QVERIFY2(f.fake.messages.texts().isEmpty(), qPrintable(f.fake.messages.texts().join(u'|')));
}

} // namespace

void TestQueryWindow::recordAddedInQueryModeIsTheOneChanged()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    queryName(f, u"示范一"_s);
    addWangWu(f);
    // The register is in view at the new record; the list shows what navigation moves through.
    QVERIFY(f.operatorPanel() != queryPanel);
    QCOMPARE(f.listRows(), f.countIn(别名::sj));
    // Five records plus the new one give six, with the new one current. Had the form stayed on the
    // result, the panel would not count the register.
    QCOMPARE(f.window->状态面板(0)->text(), u" 记录数：6/6"_s);

    retype(f.window->form().view().edit(u"母亲姓名"_s), u"赵敏"_s);
    QVERIFY(choose(f.window->actions().toolbarEntry(2)));
    QCOMPARE(f.fake.messages.texts(), QStringList{u"修改成功！"_s});
    // One 王五 and one 示范一 show that the second save neither appended a copy nor overwrote the
    // record the earlier result had shown.
    const QStringList names = registerNames(f);
    QCOMPARE(names.count(u"王五"_s), 1);
    QCOMPARE(names.count(u"示范一"_s), 1);
    QCOMPARE(f.registerText(6, u"新生儿姓名"_s), u"王五"_s);
    QCOMPARE(f.registerText(6, u"母亲姓名"_s), u"赵敏"_s);
    QCOMPARE(f.registerText(1, u"母亲姓名"_s) == u"赵敏"_s, false);
}

void TestQueryWindow::recordAddedInQueryModeIsTheOneDeleted()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    queryName(f, u"示范一"_s);
    addWangWu(f);
    f.fake.messages.answerNext(Answer::Yes);
    // The current record must be the added one, number 6. If the form still held on to the earlier
    // result, this would remove 示范一 instead.
    QVERIFY(choose(f.window->actions().toolbarEntry(4)));
    const QStringList names = registerNames(f);
    QVERIFY(!names.contains(u"王五"_s));
    QVERIFY(names.contains(u"示范一"_s));
    QCOMPARE(names.size(), 5);
}

void TestQueryWindow::lastRecordRuleCountsTheRegister()
{
    {
        // A one-record second result of a register of five may lose its record.
        QueryShell f;
        QVERIFY(f.ok());
        addFamily(f);
        QVERIFY(f.query([&](query::QueryWindow &w) {
            w.组合框1->setCurrentIndex(2);
            typeInto(w.查询1, u"男"_s);
            w.选择框1->setChecked(true);
            typeInto(w.查询2, u"李强"_s);
            QTest::mouseClick(w.按钮8, Qt::LeftButton);
        }));
        // The rule against deleting the last record must look at the register, which has five
        // records here, and not at this result of one.
        QCOMPARE(f.countIn(别名::cx1), 1);
        f.fake.messages.answerNext(Answer::Yes);
        QVERIFY(choose(f.window->actions().toolbarEntry(4)));
        QCOMPARE(f.fake.messages.texts(),
                 QStringList{u"你真的要删除当前记录吗？\n出生证编号：20030920　新生儿姓名：李强"_s});
        QVERIFY(!registerNames(f).contains(u"李强"_s));
        QCOMPARE(f.countIn(别名::sj), 4);
    }
    {
        // A result holding the register's only record: the register keeps it.
        QueryShell f;
        QVERIFY(f.ok());
        queryName(f, u"示范一"_s);
        // No answer is queued, because the refusal asks nothing and the QueryShell destructor
        // fails a test that leaves an answer unused.
        QVERIFY(choose(f.window->actions().toolbarEntry(4)));
        QCOMPARE(f.fake.messages.boxes(), onlyBox(u"这是最后一条记录，不能删除！"_s, QString(), Icon::None));
        QCOMPARE(f.countIn(别名::sj), 1);
    }
}

// The label above the list counts what is in view: after a delete in a
// result of two, the one left, not the register.
void TestQueryWindow::deleteInAResultCountsTheResult()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    queryName(f, u"张丽"_s); // 张丽 and 章莉 read alike
    QCOMPARE(f.countIn(别名::cx), 2);
    f.fake.messages.answerNext(Answer::Yes);
    QVERIFY(choose(f.window->actions().toolbarEntry(4)));
    QCOMPARE(f.countIn(别名::cx), 1);
    QCOMPARE(f.window->form().view().提示3->text(), u"符合条件有1条！"_s);
}

void TestQueryWindow::emptiedResultLeavesForARegisterRecord()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    queryName(f, u"李强"_s);
    f.fake.messages.answerNext(Answer::Yes);
    QVERIFY(choose(f.window->actions().toolbarEntry(4)));

    // Nothing is left to show in the result: the register is in view, at a real record.
    QVERIFY(f.operatorPanel() != queryPanel);
    QCOMPARE(f.session->登记.记录范围(), u"全部记录"_s);
    QCOMPARE(f.listRows(), 4);
    // Which record comes into view is left open. The test asks only for a number within the four
    // that remain, and for the panel, the form and the stored name to agree on it.
    const int shown = f.session->登记.记录号();
    QVERIFY(shown >= 1 && shown <= 4);
    QCOMPARE(f.window->状态面板(0)->text(), u" 记录数：%1/4"_s.arg(shown));
    QCOMPARE(f.shownName(), f.registerText(shown, u"新生儿姓名"_s));
    QVERIFY(!f.shownName().isEmpty());

    // Query mode has already ended, so this click must change nothing; in particular it must not
    // move to another record.
    QTest::mouseClick(f.window.get(), Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(f.window->状态面板(0)->text(), u" 记录数：%1/4"_s.arg(shown));
}

void TestQueryWindow::refusedSaveKeepsTheResultAndTheTyping()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    queryName(f, u"李强"_s);
    retype(f.window->form().view().edit(u"新生儿姓名"_s), QString());
    // Erasing the name is enough to count as a pending change, and without that state the
    // right-click below would have nothing to ask about.
    QVERIFY(f.session->登记.编辑状态() == session::EditMode::修改);

    f.fake.messages.answerNext(Answer::Yes);
    QTest::mouseClick(f.window.get(), Qt::RightButton, {}, QPoint(5, 5));

    // The order tells the story: the question comes first, and answering Yes starts a save that
    // stops at the missing name. Leaving the query must then be abandoned, with the blank name
    // still in the form and 李强 still in the register.
    QCOMPARE(f.fake.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"姓名未输入！"_s}));
    QCOMPARE(f.operatorPanel(), queryPanel);
    QVERIFY(f.session->登记.查询模式());
    QCOMPARE(f.shownName(), QString());
    QVERIFY(f.session->登记.编辑状态() == session::EditMode::修改);
    QCOMPARE(f.registerText(4, u"新生儿姓名"_s), u"李强"_s);

    // Dropping the change lets the clerk leave.
    f.fake.messages.answerNext(Answer::No);
    QTest::mouseClick(f.window.get(), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(!f.session->登记.查询模式());
    QVERIFY(f.session->登记.编辑状态() != session::EditMode::修改);
    QCOMPARE(f.registerText(4, u"新生儿姓名"_s), u"李强"_s);
}

void TestQueryWindow::queryAsksAboutAPendingChange()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    // Record 4 is 李强, whose mother is 陈芳, so the 赵敏 read back later can only come from the save.
    f.comeBackTo(4);
    retype(f.window->form().view().edit(u"母亲姓名"_s), u"赵敏"_s);

    // Yes: the change is saved before the query window opens.
    f.fake.messages.answerNext(Answer::Yes);
    bool opened = false;
    QVERIFY(f.query([&](query::QueryWindow &) { opened = true; }));
    QVERIFY(opened);
    QCOMPARE(f.fake.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"修改成功！"_s}));
    QCOMPARE(f.registerText(4, u"母亲姓名"_s), u"赵敏"_s);

    // A save the checks refuse keeps the clerk on the typed record.
    f.fake.messages.clear();
    retype(f.window->form().view().edit(u"新生儿姓名"_s), QString());
    f.fake.messages.answerNext(Answer::Yes);
    // The steps are empty because they must not run: query() returns false when the refused save
    // keeps the window from opening.
    QVERIFY(!f.query([&](query::QueryWindow &) {}));
    QCOMPARE(f.fake.messages.texts(), (QStringList{u"记录已被修改，是否保存！"_s, u"姓名未输入！"_s}));
    QCOMPARE(f.shownName(), QString());
}

// The list is the largest place a clerk right-clicks: its blank part leaves
// the query, and a row's menu offers it.
void TestQueryWindow::rightClickOnTheListLeavesQueryMode()
{
    QueryShell f;
    QVERIFY(f.ok());
    addFamily(f);
    queryName(f, u"张丽"_s);
    auto *list = f.window->findChild<QTreeView *>(u"超级列表框1"_s);
    const QPoint onRow = list->visualRect(list->model()->index(0, 0)).center();
    // The event carries the position twice, in the viewport's own coordinates and in screen
    // coordinates. It goes to the viewport because that is the widget lying under the mouse in an
    // item view, and sendEvent delivers it before returning.
    QContextMenuEvent rowClick(QContextMenuEvent::Mouse, onRow, list->viewport()->mapToGlobal(onRow));
    QApplication::sendEvent(list->viewport(), &rowClick);
    auto *menu = f.window->findChild<QMenu *>(u"记录菜单"_s);
    QVERIFY(menu);
    QAction *leave = menu->findChild<QAction *>(u"菜单退出查询"_s);
    QVERIFY(leave);
    // Closing the menu without choosing its entry must leave the query as it is. Only then can the
    // click on the blank part be credited with ending it.
    menu->close();
    QVERIFY(f.session->登记.查询模式());

    // A point five pixels above the bottom edge lies below the two result rows. The next check
    // confirms this, so a layout in which rows reach that far fails there and not in a confusing
    // way later.
    const QPoint blank(5, list->viewport()->height() - 5);
    QVERIFY(!list->indexAt(blank).isValid());
    QContextMenuEvent blankClick(QContextMenuEvent::Mouse, blank, list->viewport()->mapToGlobal(blank));
    QApplication::sendEvent(list->viewport(), &blankClick);
    QVERIFY(!f.session->登记.查询模式());
    QCOMPARE(f.listRows(), 5);
    QCOMPARE(f.提示3(), u"共有5条记录！"_s);
}

// The macro supplies main() with a QApplication and runs the slots. The moc output has to be
// included after it because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestQueryWindow)
#include "test_query_window.moc"
