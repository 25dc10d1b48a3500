/*
 * Drives the report settings window through its own widgets and checks the outcome in three
 * places: the boxes on screen, the messages the fake platform recorded, and the settings record in
 * the engine. Each test, and each data row, gets a fresh ReportSession from init(). The window is
 * built on that session at the first call of window(), which box() and click() go through, so
 * whatever the window reads at opening must be staged before then. Dialog answers and fonts are
 * queued ahead of the click that will ask for them, and cleanup() fails a test whose queued
 * answers were not used up.
 */
#include "printing/report_font.h"
#include "printing/report_settings_window.h"
#include "printing/report_settings_window_opener.h"
#include "store/record_engine.h"
#include "support/core/audit_entries.h"
#include "support/core/report_files.h"
#include "support/gui/report_session.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <utility>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;
using testing_support::Box;
using testing_support::onlyBox;
using testing_support::ReportSession;

namespace {

// QTest::keyClicks only knows Latin-1; Chinese goes in as key events with
// their text, as an input method delivers it.
void 键入(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two events; the
    // texts typed in these tests have none.
    for (QChar c : text) {
        // Below 0x80 the cast to char is exact. Above it the cast would cut the code: 标 is U+6807
        // and would arrive as 0x07.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            // No key stands for the character, so the key is Key_unknown and the line edit takes
            // the event's text instead.
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// Empties the box as a clerk does (select all, delete) and types the text.
void 改写(QLineEdit *box, const QString &text)
{
    box->setFocus();
    // Keys rather than setText(), because setText() emits no textEdited and passes by any
    // validator. With an empty text the box is simply left empty, which the tests of empty fields
    // use.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    键入(box, text);
}

const QString 字段[] = {u"标题"_s,     u"标题字号"_s, u"单位"_s,     u"单位字号"_s,
                        u"标题字体"_s, u"单位字体"_s, u"报表字体"_s, u"报表字号"_s};

// The settings record as text, field by field, the offsets and switches included.
QStringList stored(store::RecordEngine &engine)
{
    // as_const picks the read-only handle, so taking a snapshot cannot change the record it
    // describes.
    const store::ConstRecordHandle settings = std::as_const(engine).file(u"id"_s);
    // Each entry reads name=value, for example 标题字号=60, taken from record 1 in the order of
    // fields(). Two snapshots can therefore be compared as whole lists, and a single field can be
    // looked up with contains().
    QStringList values;
    for (const auto &field : settings.fields())
        values << field.name + u'=' + settings.readAt(1, field.name).toString();
    return values;
}

const Box 标题为空{u"您将标题设为空，要保存吗？"_s, u"询问！"_s, Icon::Information};
const Box 单位为空{u"您将单位设为空，要保存吗？"_s, u"询问！"_s, Icon::Information};
// Ends the expected list of each save that went through; a list without it means the save was
// given up or refused.
const Box 修改成功{u"修改成功！下次将启用新的设置！请单击打印预览查看效果！"_s, u"恭喜！"_s, Icon::Information};

} // namespace

// QTest calls init() and cleanup() around each test function and around each row of its _data
// function, so no test sees settings another one stored.
class TestReportSettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void showsTheStoredSettings();
    void storesTheBoxes();
    void emptyTitleAndUnitAreAskedInTurn_data();
    void emptyTitleAndUnitAreAskedInTurn();
    void sizeText_data();
    void sizeText();
    void fontDialogKeepsItsLastChoiceAcrossGroups();
    void fontDialogStartsAtSongtiOnEachOpening();
    void returnStoresNothing();
    void failedWriteKeepsTheWindowOpen();
    void faceItsFieldCannotStoreIsRefused_data();
    void faceItsFieldCannotStoreIsRefused();
    void refusedTypingIsTold();
    void typedFaceTooLongIsRefusedWhole_data();
    void typedFaceTooLongIsRefusedWhole();

private:
    printing::报表设置窗口 &window();
    // findChild() searches the whole tree below the window by object name and type, and gives null
    // when no child matches both. box() and click() use the result directly, so the name they get
    // must belong to a line edit or a push button.
    template <typename T> T *control(const QString &name) { return window().findChild<T *>(name); }
    QLineEdit *box(const QString &name) { return control<QLineEdit>(name); }
    // Goes through window(), so a click can also be what opens the window, as in
    // fontDialogStartsAtSongtiOnEachOpening().
    void click(const QString &button) { QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton); }

    std::unique_ptr<ReportSession> m_s;
    // Declared after the session it is built on: members are destroyed in reverse order, so the
    // window goes first here as it does in cleanup().
    std::unique_ptr<printing::报表设置窗口> m_window;
};

void TestReportSettingsWindow::init()
{
    m_s = std::make_unique<ReportSession>();
    QVERIFY(m_s->ok());
}

void TestReportSettingsWindow::cleanup()
{
    // The window was built on the session, so it has to go before the session does.
    m_window.reset();
    // A leftover answer means the window asked fewer questions than the test planned for, even if
    // every other check passed.
    if (m_s)
        QVERIFY2(m_s->fake.allAnswersUsed(), "an answer the test queued was not asked for");
    m_s.reset();
}

printing::报表设置窗口 &TestReportSettingsWindow::window()
{
    // A window that was closed stays here, hidden, so a test can still ask for its visibility,
    // result and texts. To open a new one a test resets m_window, and the next call builds it from
    // the settings stored by then.
    if (!m_window) {
        m_window = std::make_unique<printing::报表设置窗口>(*m_s->session);
        m_window->show();
    }
    return *m_window;
}

void TestReportSettingsWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("container");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");

    // The rectangle is x, y, width, height relative to the named container. 按钮5 at (229, 37) in
    // 分组框5 at (6, 22) in 分组框2 at (4, 6) thus sits at (239, 65) in the window.
    QTest::newRow("分组框2") << u"分组框2"_s << u"报表设置窗口"_s << QRect(4, 6, 304, 256) << u"报表设置"_s;
    QTest::newRow("分组框5") << u"分组框5"_s << u"分组框2"_s << QRect(6, 22, 288, 64) << u"标题"_s;
    QTest::newRow("透明标签40") << u"透明标签40"_s << u"分组框5"_s << QRect(8, 12, 25, 21) << u"名称"_s;
    // Edit boxes carry an empty caption only to fill the column; layout() compares captions for
    // group boxes, labels and buttons.
    QTest::newRow("标题编辑框") << u"标题编辑框"_s << u"分组框5"_s << QRect(39, 13, 240, 16) << QString();
    QTest::newRow("透明标签42") << u"透明标签42"_s << u"分组框5"_s << QRect(8, 36, 48, 21) << u"标题字体"_s;
    QTest::newRow("字体编辑框") << u"字体编辑框"_s << u"分组框5"_s << QRect(62, 37, 86, 16) << QString();
    QTest::newRow("透明标签41") << u"透明标签41"_s << u"分组框5"_s << QRect(151, 36, 25, 21) << u"字号"_s;
    QTest::newRow("字号编辑框") << u"字号编辑框"_s << u"分组框5"_s << QRect(179, 37, 45, 16) << QString();
    QTest::newRow("按钮5") << u"按钮5"_s << u"分组框5"_s << QRect(229, 37, 56, 20) << u"设置字体"_s;
    QTest::newRow("分组框7") << u"分组框7"_s << u"分组框2"_s << QRect(6, 97, 288, 64) << u"单位"_s;
    QTest::newRow("透明标签37") << u"透明标签37"_s << u"分组框7"_s << QRect(8, 12, 25, 21) << u"名称"_s;
    QTest::newRow("单位编辑框") << u"单位编辑框"_s << u"分组框7"_s << QRect(39, 13, 240, 16) << QString();
    QTest::newRow("透明标签38") << u"透明标签38"_s << u"分组框7"_s << QRect(8, 37, 48, 21) << u"单位字体"_s;
    QTest::newRow("字体编辑框1") << u"字体编辑框1"_s << u"分组框7"_s << QRect(62, 37, 86, 16) << QString();
    QTest::newRow("透明标签39") << u"透明标签39"_s << u"分组框7"_s << QRect(151, 37, 25, 21) << u"字号"_s;
    QTest::newRow("字号编辑框1") << u"字号编辑框1"_s << u"分组框7"_s << QRect(179, 37, 45, 16) << QString();
    QTest::newRow("按钮12") << u"按钮12"_s << u"分组框7"_s << QRect(229, 37, 56, 20) << u"设置字体"_s;
    QTest::newRow("分组框3") << u"分组框3"_s << u"分组框2"_s << QRect(6, 172, 288, 36) << u"表项设置"_s;
    QTest::newRow("透明标签43") << u"透明标签43"_s << u"分组框3"_s << QRect(8, 12, 48, 21) << u"报表字体"_s;
    QTest::newRow("字体编辑框2") << u"字体编辑框2"_s << u"分组框3"_s << QRect(62, 13, 86, 16) << QString();
    QTest::newRow("透明标签44") << u"透明标签44"_s << u"分组框3"_s << QRect(151, 12, 25, 21) << u"字号"_s;
    QTest::newRow("字号编辑框2") << u"字号编辑框2"_s << u"分组框3"_s << QRect(179, 13, 45, 16) << QString();
    QTest::newRow("按钮18") << u"按钮18"_s << u"分组框3"_s << QRect(229, 13, 56, 20) << u"设置字体"_s;
    // The caption has a full-width space between its two characters, and the comparison is exact.
    QTest::newRow("按钮13") << u"按钮13"_s << u"分组框2"_s << QRect(83, 220, 50, 24) << u"修　改"_s;
    QTest::newRow("按钮14") << u"按钮14"_s << u"分组框2"_s << QRect(171, 220, 50, 24) << u"返　回"_s;
}

void TestReportSettingsWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, container);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);

    QCOMPARE(window().windowTitle(), u"报表设置"_s);
    QCOMPARE(window().size(), QSize(318, 298));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(window().minimumSize(), window().maximumSize());
    // Looked up as a plain QWidget so one call serves every row; the casts below find out which
    // kind it is and where its caption is kept.
    QWidget *widget = control<QWidget>(name);
    QVERIFY(widget);
    QCOMPARE(widget->parentWidget()->objectName(), container);
    QCOMPARE(widget->geometry(), geometry);
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(group->title(), caption);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), caption);
    else if (auto *button = qobject_cast<QPushButton *>(widget))
        QCOMPARE(button->text(), caption);
}

void TestReportSettingsWindow::showsTheStoredSettings()
{
    // Must come before the first box(), which builds the window. 36 differs from the 40 a new
    // record holds, so the last check proves the value was read from the record.
    QVERIFY(testing_support::setSetting(m_s->engine(), u"报表字号"_s, 36));
    QCOMPARE(box(u"标题编辑框"_s)->text(), u"请在系统设置里设置"_s);
    QCOMPARE(box(u"字体编辑框"_s)->text(), u"宋体"_s);
    QCOMPARE(box(u"字号编辑框"_s)->text(), u"60"_s);
    QCOMPARE(box(u"单位编辑框"_s)->text(), u"请在系统设置里设置"_s);
    QCOMPARE(box(u"字体编辑框1"_s)->text(), u"宋体"_s);
    QCOMPARE(box(u"字号编辑框1"_s)->text(), u"40"_s);
    QCOMPARE(box(u"字体编辑框2"_s)->text(), u"宋体"_s);
    QCOMPARE(box(u"字号编辑框2"_s)->text(), u"36"_s);
}

void TestReportSettingsWindow::storesTheBoxes()
{
    // Taken before any typing, to be the base of the expected record further down.
    const QStringList before = stored(m_s->engine());
    改写(box(u"标题编辑框"_s), u"出生医学证明登记表"_s);
    改写(box(u"单位编辑框"_s), u"试点卫生院"_s);
    改写(box(u"字号编辑框"_s), u"72"_s);
    改写(box(u"字体编辑框2"_s), u"黑体"_s);
    click(u"按钮13"_s);

    QCOMPARE(m_s->fake.messages.boxes(), QList<Box>{修改成功});
    // The window has been closed by the save but not destroyed, so its state and result can still
    // be read.
    QVERIFY(!window().isVisible());
    QCOMPARE(window().result(), int(QDialog::Accepted));
    // Starts from the old record and swaps four entries. Each pattern includes the field name and
    // the old value, so 标题= does not touch 标题字号=, and a different starting value would leave the
    // entry unswapped and fail the comparison.
    QStringList expected = before;
    expected.replaceInStrings(u"标题=请在系统设置里设置"_s, u"标题=出生医学证明登记表"_s);
    expected.replaceInStrings(u"单位=请在系统设置里设置"_s, u"单位=试点卫生院"_s);
    expected.replaceInStrings(u"标题字号=60"_s, u"标题字号=72"_s);
    expected.replaceInStrings(u"报表字体=宋体"_s, u"报表字体=黑体"_s);
    QCOMPARE(stored(m_s->engine()), expected); // offsets, dyxz and yy as they were
    // The trail has each change, before → after, and nothing that stayed.
    const QList<store::AuditEntry> trail = testing_support::auditEntries(m_s->session->dataFile(u".audit.kx"_s));
    // One save makes one entry, with the four changed fields as its details.
    QCOMPARE(trail.size(), 1);
    QCOMPARE(trail.last().event, u"修改报表设置"_s);
    QStringList changes;
    for (const store::AuditDetail &d : trail.last().details)
        changes << d.item + u'=' + d.before + u"→"_s + d.after;
    // Sorted so that the order of the details does not matter. The order is by character code: 单
    // (U+5355), 报 (U+62A5), 标 (U+6807), and 标题= comes before 标题字号= because = is lower than 字.
    changes.sort();
    QCOMPARE(changes, (QStringList{u"单位=请在系统设置里设置→试点卫生院"_s, u"报表字体=宋体→黑体"_s,
                                   u"标题=请在系统设置里设置→出生医学证明登记表"_s, u"标题字号=60→72"_s}));
}

void TestReportSettingsWindow::emptyTitleAndUnitAreAskedInTurn_data()
{
    QTest::addColumn<bool>("titleEmpty");
    QTest::addColumn<bool>("unitEmpty");
    QTest::addColumn<QList<Answer>>("answers");
    QTest::addColumn<QList<Box>>("boxes");
    QTest::addColumn<bool>("storedAndClosed");

    QTest::newRow("title: yes") << true << false << QList<Answer>{Answer::Yes} << QList<Box>{标题为空, 修改成功}
                                << true;
    QTest::newRow("title: no") << true << false << QList<Answer>{Answer::No} << QList<Box>{标题为空} << false;
    QTest::newRow("unit: yes") << false << true << QList<Answer>{Answer::Yes} << QList<Box>{单位为空, 修改成功} << true;
    QTest::newRow("both: yes, yes") << true << true << QList<Answer>{Answer::Yes, Answer::Yes}
                                    << QList<Box>{标题为空, 单位为空, 修改成功} << true;
    // The title's Yes does not save anything by itself: the No to the second question leaves the
    // whole record as it was.
    QTest::newRow("both: yes, no") << true << true << QList<Answer>{Answer::Yes, Answer::No}
                                   << QList<Box>{标题为空, 单位为空} << false;
    // A No to the title ends the save at once. The unit is empty too, but its question is not
    // asked, so only one answer is queued.
    QTest::newRow("both: no") << true << true << QList<Answer>{Answer::No} << QList<Box>{标题为空} << false;
}

void TestReportSettingsWindow::emptyTitleAndUnitAreAskedInTurn()
{
    QFETCH(bool, titleEmpty);
    QFETCH(bool, unitEmpty);
    QFETCH(QList<Answer>, answers);
    QFETCH(QList<Box>, boxes);
    QFETCH(bool, storedAndClosed);

    const QStringList before = stored(m_s->engine());
    if (titleEmpty)
        改写(box(u"标题编辑框"_s), QString());
    if (unitEmpty)
        改写(box(u"单位编辑框"_s), QString());
    // Queued before the click because the click runs through all the questions before it returns.
    for (Answer answer : answers)
        m_s->fake.messages.answerNext(answer);
    click(u"按钮13"_s);

    QCOMPARE(m_s->fake.messages.boxes(), boxes);
    QCOMPARE(window().isVisible(), !storedAndClosed);
    const QStringList after = stored(m_s->engine());
    if (!storedAndClosed) {
        QCOMPARE(after, before);
        return;
    }
    // contains() compares whole entries, so 标题= matches only a title stored empty, not
    // 标题=请在系统设置里设置. Comparing with the flag also proves that a box left alone was not emptied.
    QCOMPARE(after.contains(u"标题="_s), titleEmpty);
    QCOMPARE(after.contains(u"单位="_s), unitEmpty);
}

void TestReportSettingsWindow::sizeText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a number") << u"48"_s << u"48"_s;
    QTest::newRow("not a number") << u"大号"_s << u"0"_s;
    // The leading 12 does not count: the text has to be a number as a whole, or 0 is stored.
    QTest::newRow("digits then letters") << u"12pt"_s << u"0"_s;
    // Cut, not rounded, which would give 23.
    QTest::newRow("a fraction is cut") << u"22.7"_s << u"22"_s;
    // An empty size is stored as 0 without a question, unlike an empty title or unit.
    QTest::newRow("empty") << QString() << u"0"_s;
}

void TestReportSettingsWindow::sizeText()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    // The same text goes into all three size boxes, so each row checks the three fields in one
    // save.
    for (const QString &name : {u"字号编辑框"_s, u"字号编辑框1"_s, u"字号编辑框2"_s})
        改写(box(name), typed);
    click(u"按钮13"_s);
    QCOMPARE(m_s->fake.messages.boxes(), QList<Box>{修改成功});
    // The fetched column is also called stored and hides the helper function, hence the leading
    // ::.
    const QStringList values = ::stored(m_s->engine());
    for (const QString &field : {u"标题字号"_s, u"单位字号"_s, u"报表字号"_s})
        QVERIFY2(values.contains(field + u'=' + stored), qPrintable(values.join(u' ')));
}

void TestReportSettingsWindow::fontDialogKeepsItsLastChoiceAcrossGroups()
{
    auto &fonts = m_s->fake.fonts;
    fonts.nextFont(printing::报表字体(u"黑体"_s, 22));
    click(u"按钮5"_s);
    QCOMPARE(box(u"字体编辑框"_s)->text(), u"黑体"_s);
    QCOMPARE(box(u"字号编辑框"_s)->text(), u"22"_s);

    fonts.nextFont(std::nullopt); // cancelled
    click(u"按钮12"_s);
    // A cancelled dialog still fills its group with the dialog's present font. The second group
    // shows 黑体 22 from the first group's choice and not its own 宋体 40.
    QCOMPARE(box(u"字体编辑框1"_s)->text(), u"黑体"_s);
    QCOMPARE(box(u"字号编辑框1"_s)->text(), u"22"_s);

    QCOMPARE(fonts.titles, QStringList(2, u"请选择字体"_s));
    QCOMPARE(fonts.initialFonts.size(), 2);
    QCOMPARE(fonts.initialFonts.at(0).family(), u"宋体"_s);
    // The first opening starts at 40 while the title's size box shows 60, so the start does not
    // come from the boxes.
    QCOMPARE(printing::报表字号(fonts.initialFonts.at(0)), 40);
    // Not preset from the boxes: the second opening starts where the first ended.
    QCOMPARE(fonts.initialFonts.at(1).family(), u"黑体"_s);
    QCOMPARE(printing::报表字号(fonts.initialFonts.at(1)), 22);
    QCOMPARE(box(u"字体编辑框2"_s)->text(), u"宋体"_s); // the third group untouched
}

void TestReportSettingsWindow::fontDialogStartsAtSongtiOnEachOpening()
{
    auto &fonts = m_s->fake.fonts;
    fonts.nextFont(printing::报表字体(u"楷体"_s, 48));
    click(u"按钮18"_s);
    // The dialog's last choice lives as long as the window. Dropping the window here makes the
    // next click build a new one that knows nothing of 楷体 48.
    m_window.reset();
    click(u"按钮18"_s); // a new window
    QCOMPARE(fonts.initialFonts.size(), 2);
    QCOMPARE(fonts.initialFonts.at(1).family(), u"宋体"_s);
    QCOMPARE(box(u"字体编辑框2"_s)->text(), u"宋体"_s);
    QCOMPARE(box(u"字号编辑框2"_s)->text(), u"40"_s);
}

void TestReportSettingsWindow::returnStoresNothing()
{
    const QStringList before = stored(m_s->engine());
    // One change comes through the font dialog and one by typing, so both ways of filling a box
    // are shown to be dropped on return.
    m_s->fake.fonts.nextFont(printing::报表字体(u"黑体"_s, 22));
    click(u"按钮5"_s);
    改写(box(u"标题编辑框"_s), u"不存"_s);
    click(u"按钮14"_s);
    QVERIFY(!window().isVisible());
    // The window closes without asking about the changes.
    QVERIFY(m_s->fake.messages.shown().isEmpty());
    QCOMPARE(stored(m_s->engine()), before);
    // The next opening shows what is stored.
    m_window.reset();
    QCOMPARE(box(u"标题编辑框"_s)->text(), u"请在系统设置里设置"_s);
    QCOMPARE(box(u"字体编辑框"_s)->text(), u"宋体"_s);
}

void TestReportSettingsWindow::failedWriteKeepsTheWindowOpen()
{
    const QStringList before = stored(m_s->engine());
    // Taken while the file is open, because the path is needed to open it again after the failure.
    const QString path = m_s->engine().pathOf(u"id"_s);
    // Builds the window while the settings can still be read; the file is closed only afterwards.
    window();
    // The settings file goes away under the window: the write fails.
    m_s->engine().close(u"id"_s);
    改写(box(u"标题编辑框"_s), u"不会存"_s);
    click(u"按钮13"_s);
    QCOMPARE(m_s->fake.messages.boxes(), onlyBox(u"修改失败！\n记录文件“id”没有打开。"_s, QString(), Icon::None));
    QVERIFY(window().isVisible());
    // What was typed survives the failure, so the clerk need not enter it again.
    QCOMPARE(box(u"标题编辑框"_s)->text(), u"不会存"_s);
    // stored() reads through the engine, so the file has to be open again before the record can be
    // compared.
    QVERIFY(m_s->engine().open(path));
    QCOMPARE(stored(m_s->engine()), before);
}

void TestReportSettingsWindow::faceItsFieldCannotStoreIsRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("faceBox");
    QTest::addColumn<QString>("sizeBox");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("refusal"); // empty: taken

    // The limit is in GBK bytes: an ASCII character takes one and a Chinese character two. Hence
    // 21 Latin letters and spaces, or 11 Chinese characters (22 bytes), are refused, while 20
    // letters or 10 characters fit.
    const QString 太长 = u"字体名称“%1”超过了20个字节，不能保存，请选择其他字体。"_s;
    QTest::newRow("标题: 21 bytes") << u"按钮5"_s << u"字体编辑框"_s << u"字号编辑框"_s << u"标题字体"_s
                                    << u"Noto Sans Mono CJK SC"_s << 太长.arg(u"Noto Sans Mono CJK SC"_s);
    QTest::newRow("单位: 11 Chinese characters")
        << u"按钮12"_s << u"字体编辑框1"_s << u"字号编辑框1"_s << u"单位字体"_s << u"方正兰亭超细黑简体繁体"_s
        << 太长.arg(u"方正兰亭超细黑简体繁体"_s);
    // Four characters would be short enough; this face is refused because GBK has no code for
    // them.
    QTest::newRow("报表: a character GBK lacks")
        << u"按钮18"_s << u"字体编辑框2"_s << u"字号编辑框2"_s << u"报表字体"_s << u"나눔고딕"_s
        << u"字体名称“나눔고딕”中有GBK编码中没有的字符，不能保存，请选择其他字体。"_s;
    QTest::newRow("标题: 20 bytes fit") << u"按钮5"_s << u"字体编辑框"_s << u"字号编辑框"_s << u"标题字体"_s
                                        << u"Adobe Song Std Light"_s << QString();
    QTest::newRow("报表: 10 Chinese characters fit") << u"按钮18"_s << u"字体编辑框2"_s << u"字号编辑框2"_s
                                                     << u"报表字体"_s << u"方正兰亭超细黑简体繁"_s << QString();
}

void TestReportSettingsWindow::faceItsFieldCannotStoreIsRefused()
{
    QFETCH(QString, button);
    QFETCH(QString, faceBox);
    QFETCH(QString, sizeBox);
    QFETCH(QString, field);
    QFETCH(QString, face);
    QFETCH(QString, refusal);

    auto &fonts = m_s->fake.fonts;
    // A first choice that is accepted gives the refusal something to fall back on that differs
    // from the stored 宋体.
    fonts.nextFont(printing::报表字体(u"黑体"_s, 22));
    click(button);
    fonts.nextFont(printing::报表字体(face, 48));
    click(button);

    const bool refused = !refusal.isEmpty();
    QCOMPARE(m_s->fake.messages.boxes(), refused ? onlyBox(refusal, u"提示！"_s, Icon::Information) : QList<Box>{});
    const QString kept = refused ? u"黑体"_s : face;
    QCOMPARE(box(faceBox)->text(), kept);
    // Face and size stand or fall together: when the face is refused, its 48 is dropped as well
    // and the earlier 22 stays.
    QCOMPARE(box(sizeBox)->text(), refused ? u"22"_s : u"48"_s);
    // The dialog opens next at the face kept.
    fonts.nextFont(std::nullopt);
    click(button);
    QCOMPARE(fonts.initialFonts.size(), 3);
    QCOMPARE(fonts.initialFonts.at(2).family(), kept);

    // Drops the refusal, if there was one, so the list below holds only what the save showed.
    m_s->fake.messages.clear();
    click(u"按钮13"_s);
    QCOMPARE(m_s->fake.messages.boxes(), QList<Box>{修改成功});
    QVERIFY2(stored(m_s->engine()).contains(field + u'=' + kept), qPrintable(stored(m_s->engine()).join(u' ')));
}

void TestReportSettingsWindow::refusedTypingIsTold()
{
    QLineEdit *title = box(u"标题编辑框"_s);
    改写(title, u"一二三四五六七八九十"_s); // 20 bytes: the most 标题 holds
    // An eleventh character would make 22 bytes, so the box keeps its text unchanged.
    键入(title, u"多"_s);
    QCOMPARE(title->text(), u"一二三四五六七八九十"_s);
    // Polls while the event loop runs, so the message may come some time after the key event has
    // returned.
    QTRY_COMPARE(m_s->fake.messages.boxes(),
                 onlyBox(u"“标题”最多只能输入20个字节（10个汉字）。"_s, u"提示！"_s, Icon::Information));
}

void TestReportSettingsWindow::typedFaceTooLongIsRefusedWhole_data()
{
    QTest::addColumn<QString>("faceBox");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("bytes");
    QTest::newRow("报表: 21 bytes") << u"字体编辑框2"_s << u"报表字体"_s << u"Noto Sans Mono CJK SC"_s << 21;
    QTest::newRow("标题: 11 Chinese characters")
        << u"字体编辑框"_s << u"标题字体"_s << u"方正兰亭超细黑简体繁体"_s << 22;
}

void TestReportSettingsWindow::typedFaceTooLongIsRefusedWhole()
{
    QFETCH(QString, faceBox);
    QFETCH(QString, field);
    QFETCH(QString, face);
    QFETCH(int, bytes);

    const QStringList before = stored(m_s->engine());
    // Typed whole: no box stops at the field's width, which would leave a face that does not exist.
    改写(box(faceBox), face);
    QCOMPARE(box(faceBox)->text(), face);
    // Lets waiting events run first, so a message that comes through the event loop would be seen
    // by the next check.
    QTest::qWait(0);
    QVERIFY(m_s->fake.messages.boxes().isEmpty());

    // The length of a typed face is judged here, at the save, and not while typing.
    click(u"按钮13"_s);
    // The two-argument arg() fills %1 and %2 in one pass, and the second call puts the byte count
    // in the remaining %3.
    QCOMPARE(m_s->fake.messages.boxes(), onlyBox(u"“%1”的字体名称“%2”有%3个字节，超过了能保存的20个字节，没有保存。\n"
                                                 u"请改用名称较短的字体，或按“设置字体”选择。"_s.arg(field, face)
                                                     .arg(bytes),
                                                 u"提示！"_s, Icon::Information));
    // Nothing stored, cut or whole; the window stays with the name as typed.
    QCOMPARE(stored(m_s->engine()), before);
    QCOMPARE(box(faceBox)->text(), face);
}

// The class is declared in a .cpp file, so its moc output has to be included here for the slots to
// be found.
QTEST_MAIN(TestReportSettingsWindow)
#include "test_report_settings_window.moc"
