// 打印定位窗口 as the clerk uses it from 设置 → 定位设置: the offsets and the
// orientation shown, stored with 修　改, the defaults stored at once with
// 还原默认, nothing stored with 返　回, and a preview of the offsets being edited.
// Offsets past 0 to 1000 are refused naming the box; offsets that put some of
// the certificate off the workstation's paper are stored with a warning naming
// what would be lost.
#include "app/command_actions.h"
#include "app/main_window.h"
#include "printing/certificate_preview_window.h"
#include "printing/print_offset_number_box.h"
#include "printing/print_offset_window.h"
#include "session/session.h"
#include "store/record_engine.h"
#include "support/core/audit_entries.h"
#include "support/gui/certificate_print_fixture.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using platform::Icon;
using printing::OffsetNumberBox;
using testing_support::Box;
using testing_support::CertificatePrintFixture;
using testing_support::choose;
using testing_support::onlyBox;

namespace {

// Finds the window by object name among the top-level widgets. Visibility is part of the test
// because a closed window can live on as a widget; null means that none is open.
QWidget *openOffsetWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == u"打印定位窗口"_s && widget->isVisible())
            return widget;
    return nullptr;
}

// Chooses 设置 → 定位设置 and runs `steps` inside the modal window once it is
// up; true when the steps ran and the window has closed again.
bool inOffsetWindow(CertificatePrintFixture &f, const std::function<void(QWidget *)> &steps)
{
    bool ran = false;
    // Declared before it is assigned so that the lambda can capture the variable by reference and
    // schedule itself again.
    std::function<void()> poll;
    poll = [&] {
        if (QWidget *window = openOffsetWindow()) {
            // The steps run inside the modal window's event loop. A failed QVERIFY or QCOMPARE in
            // them returns from the steps alone, so the window is still closed below and the loop
            // can end.
            steps(window);
            ran = true;
            // Steps that leave the window open end with 返　回.
            if (openOffsetWindow())
                QTest::mouseClick(window->findChild<QPushButton *>(u"按钮3"_s), Qt::LeftButton);
            return;
        }
        // The window is not up yet, so the look is repeated on the next turn of the event loop.
        QTimer::singleShot(0, poll);
    };
    // Scheduled before the menu entry is chosen, because choose does not come back until the modal
    // window has closed.
    QTimer::singleShot(0, poll);
    if (!choose(f.定位设置()))
        return false;
    // Three things must hold: the entry could be chosen, the steps were reached, and no offset
    // window is left open.
    return ran && !openOffsetWindow();
}

// findChild matches both type and object name and gives null when either differs. The tests use
// the result unchecked, so the names must be those on the form.
OffsetNumberBox *box(QWidget *window, const QString &name)
{
    return window->findChild<OffsetNumberBox *>(name);
}

QRadioButton *radio(QWidget *window, const QString &name)
{
    return window->findChild<QRadioButton *>(name);
}

void click(QWidget *window, const QString &button)
{
    QTest::mouseClick(window->findChild<QPushButton *>(button), Qt::LeftButton);
}

const Box 修改成功{u"修改成功!下次将启用新的设定!"_s, u"恭喜!"_s, Icon::Information};

// The warning after storing offsets that put some of the certificate off the sheet.
Box 出界提醒(int X, int Y, const QString &orientation, const QString &lost)
{
    // The arguments fill the lowest numbers left: X takes %1 and Y takes %2. The last call
    // replaces %3 and %4 in one pass, so the orientation lands in both places where %3 stands and
    // the text of the lost fields is not searched for further markers.
    return {u"按这个定位（横坐标%1，纵坐标%2，%3）用打印机“证卡打印机”的A4纸（%3）打印，%4超出了能印到的范围，"
            u"印不到纸上。\n设定已经保存，如要调整请重新修改。"_s.arg(X)
                .arg(Y)
                .arg(orientation, lost),
            u"提示！"_s, Icon::Information};
}

// Goes through key presses so that the box can refuse characters, which setText would bypass. The
// Delete is needed for an empty text: keyClicks would then type nothing and the old number would
// stay.
void retype(OffsetNumberBox *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

} // namespace

class TestPrintOffsetWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsTheStoredSettings_data();
    void showsTheStoredSettings();
    void controlsAsTheFormHasThem();
    void storesWhatIsShownAndCloses();
    void orientationAloneStoresTheOffsetsAgain();
    void emptyBoxStoresEmpty();
    void offsetsOffTheSheetAreStoredWithAWarning_data();
    void offsetsOffTheSheetAreStoredWithAWarning();
    void restoringDefaultsStoresAtOnceAndLeavesTheOrientation();
    void returnStoresNothing();
    void failedWritesAreTold();
    void registerRecordStaysInViewThroughout();
    void boxesTakeWholeNumbersUpTo1000();
    void offsetsPast1000AreRefused_data();
    void offsetsPast1000AreRefused();
    void previewShowsTheOffsetsBeingEdited();
    void screenshot();
};

// Only 1 shows as 横向; 0 and a stray number such as 5 both show 纵向, so one of the two buttons is
// chosen whatever is stored.
void TestPrintOffsetWindow::showsTheStoredSettings_data()
{
    QTest::addColumn<int>("yy");
    QTest::addColumn<bool>("横向");

    QTest::newRow("0: 纵向") << 0 << false;
    QTest::newRow("1: 横向") << 1 << true;
    QTest::newRow("any other number: 纵向") << 5 << false;
}

void TestPrintOffsetWindow::showsTheStoredSettings()
{
    QFETCH(int, yy);
    QFETCH(bool, 横向);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // Written before the window opens, since the window is to show them as it comes up.
    QVERIFY(f.setSettings({{u"yy"_s, yy}, {u"横坐标"_s, u"12.7"_s}, {u"纵坐标"_s, u"240"_s}}));
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        QCOMPARE(radio(window, u"单选框1"_s)->isChecked(), 横向);
        QCOMPARE(radio(window, u"单选框2"_s)->isChecked(), !横向);
        // Shown exactly as stored, even what the box would not take when typed.
        QCOMPARE(box(window, u"编辑框7"_s)->text(), u"12.7"_s);
        QCOMPARE(box(window, u"编辑框8"_s)->text(), u"240"_s);
    }));
    QVERIFY(f.platform.messages.boxes().isEmpty());
}

void TestPrintOffsetWindow::controlsAsTheFormHasThem()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        QCOMPARE(window->windowTitle(), u"打印定位设置"_s);
        QCOMPARE(window->size(), QSize(266, 274));
        auto *frame = window->findChild<QGroupBox *>(u"分组框23"_s);
        QCOMPARE(frame->title(), u"打印定位设置"_s);
        QCOMPARE(frame->geometry(), QRect(6, 6, 248, 235));
        QCOMPARE(window->findChild<QGroupBox *>(u"分组框1"_s)->title(), u"主页"_s);
        QCOMPARE(window->findChild<QGroupBox *>(u"分组框2"_s)->title(), u"打印方向"_s);
        QCOMPARE(
            window->findChild<QLabel *>(u"透明标签60"_s)->text(),
            u"　　如果您觉得打印的位置不对的话，请在这里调整：(注：只因未见新版[出生证明]，故定位有偏差！请支持！)"_s);
        QCOMPARE(window->findChild<QLabel *>(u"标签1"_s)->text(), u"注：证卡打印机刚好相反！"_s);
        QCOMPARE(window->findChild<QLabel *>(u"透明标签61"_s)->text(), u"横坐标："_s);
        QCOMPARE(window->findChild<QLabel *>(u"透明标签62"_s)->text(), u"纵坐标："_s);
        QCOMPARE(box(window, u"编辑框7"_s)->geometry(), QRect(65, 16, 78, 16));
        QCOMPARE(box(window, u"编辑框8"_s)->geometry(), QRect(65, 43, 78, 16));
        QCOMPARE(radio(window, u"单选框1"_s)->text(), u"横向"_s);
        QCOMPARE(radio(window, u"单选框2"_s)->text(), u"纵向"_s);
        QCOMPARE(window->findChild<QPushButton *>(u"按钮4"_s)->text(), u"修　改"_s);
        // The three buttons stand edge to edge: 45 + 50 = 95 and 95 + 56 = 151. A change to one
        // width has to move the buttons after it.
        QCOMPARE(window->findChild<QPushButton *>(u"按钮4"_s)->geometry(), QRect(45, 205, 50, 24));
        QCOMPARE(window->findChild<QPushButton *>(u"按钮16"_s)->text(), u"还原默认"_s);
        QCOMPARE(window->findChild<QPushButton *>(u"按钮16"_s)->geometry(), QRect(95, 205, 56, 24));
        QCOMPARE(window->findChild<QPushButton *>(u"按钮3"_s)->text(), u"返　回"_s);
        QCOMPARE(window->findChild<QPushButton *>(u"按钮3"_s)->geometry(), QRect(151, 205, 51, 24));
        // One group: choosing one clears the other.
        QTest::mouseClick(radio(window, u"单选框1"_s), Qt::LeftButton);
        QVERIFY(radio(window, u"单选框1"_s)->isChecked());
        QVERIFY(!radio(window, u"单选框2"_s)->isChecked());
    }));
}

void TestPrintOffsetWindow::storesWhatIsShownAndCloses()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // Two settings that this window does not show. They are given values of their own so that a
    // store which rewrote the whole record would be noticed.
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"标题"_s, u"出生登记"_s}}));
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        retype(box(window, u"编辑框7"_s), u"300"_s);
        retype(box(window, u"编辑框8"_s), u"100"_s);
        QTest::mouseClick(radio(window, u"单选框1"_s), Qt::LeftButton);
        click(window, u"按钮4"_s);
        QVERIFY(!openOffsetWindow());
    }));
    // The single box also shows that 300 and 100 laid 横向 lose nothing off the paper, as a warning
    // would be a second one.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"修改成功!下次将启用新的设定!"_s, u"恭喜!"_s, Icon::Information));
    QCOMPARE(f.setting(u"横坐标"_s).toString(), u"300"_s);
    QCOMPARE(f.setting(u"纵坐标"_s).toString(), u"100"_s);
    QCOMPARE(f.setting(u"yy"_s).toInt(), 1);
    // Every other field as it was.
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 1);
    QCOMPARE(f.setting(u"标题"_s).toString(), u"出生登记"_s);
    // The audit trail is read back from its own file, and its last entry must be this change, with
    // the operator and the new values.
    const QList<store::AuditEntry> trail = testing_support::auditEntries(f.session->dataFile(u".audit.kx"_s));
    QVERIFY(!trail.isEmpty());
    QCOMPARE(trail.last().event, u"修改打印设置"_s);
    QCOMPARE(trail.last().operatorName, u"超级用户"_s);
    QCOMPARE(testing_support::auditDetail(trail.last(), u"横坐标"_s)->after, u"300"_s);
    QCOMPARE(testing_support::auditDetail(trail.last(), u"纵坐标"_s)->after, u"100"_s);

    // The next print uses them.
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.formPrinter.jobs.size(), 1);
    QCOMPARE(f.platform.formPrinter.jobs.first().orientation, 1);
    // The offsets are added to the place of each text: the name stands 10 across and 20 down from
    // the origin, so 300 and 100 give 310 and 120.
    QCOMPARE(f.platform.formPrinter.jobs.first().steps.at(1), printing::PrintStep::write(310, 120, u"示范一"_s));
}

void TestPrintOffsetWindow::orientationAloneStoresTheOffsetsAgain()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // Neither text could be typed into the boxes, so they show whether an untouched box is written
    // back as it stands.
    QVERIFY(f.setSettings({{u"横坐标"_s, u"12.7"_s}, {u"纵坐标"_s, u"abc"_s}, {u"yy"_s, 1}}));
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        QTest::mouseClick(radio(window, u"单选框2"_s), Qt::LeftButton);
        click(window, u"按钮4"_s);
    }));
    // The texts return unaltered, 12.7 not cut to 12 and abc not turned into 0. They are read as
    // numbers just for the check against the paper.
    QCOMPARE(f.setting(u"横坐标"_s).toString(), u"12.7"_s);
    QCOMPARE(f.setting(u"纵坐标"_s).toString(), u"abc"_s);
    QCOMPARE(f.setting(u"yy"_s).toInt(), 0);
    // 12 and 0: stored, and the clerk warned.
    QCOMPARE(f.platform.messages.boxes(),
             (QList<Box>{修改成功, 出界提醒(12, 0, u"纵向"_s,
                                            u"主页的省、母亲姓名、父亲姓名；第一副联的新生儿姓名、性别；"
                                            u"第二副联的新生儿姓名、性别、出生时间、签发日期、出生医院、母亲姓名、"
                                            u"母亲年龄、母亲民族、母亲身份证号、父亲姓名、父亲年龄、父亲民族、"
                                            u"父亲身份证号、家庭住址"_s)}));
}

void TestPrintOffsetWindow::emptyBoxStoresEmpty()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        retype(box(window, u"编辑框7"_s), QString());
        QCOMPARE(box(window, u"编辑框7"_s)->text(), QString());
        click(window, u"按钮4"_s);
    }));
    // An empty box is stored as empty, neither as 0 nor as the default 220, and the other offset
    // keeps its 240.
    QCOMPARE(f.setting(u"横坐标"_s).toString(), QString());
    QCOMPARE(f.setting(u"纵坐标"_s).toString(), u"240"_s);
}

void TestPrintOffsetWindow::offsetsOffTheSheetAreStoredWithAWarning_data()
{
    QTest::addColumn<QString>("横坐标");
    QTest::addColumn<QString>("纵坐标");
    QTest::addColumn<bool>("横向");
    QTest::addColumn<bool>("recordShown");
    QTest::addColumn<QString>("lost"); // empty: all on the paper, no warning

    // The record shown is the demonstration record: its second side part ends
    // at X + 2391.75 (the father's identity number), so X 578 still fits.
    QTest::newRow("on the sheet") << u"220"_s << u"240"_s << true << true << QString();
    // Offsets count tenths of a millimetre and A4 laid across is 2970 of them wide: 578 + 2391.75
    // = 2969.75 still fits, 579 + 2391.75 = 2970.75 does not.
    QTest::newRow("X 578") << u"578"_s << u"240"_s << true << true << QString();
    QTest::newRow("X 579: the second side part")
        << u"579"_s << u"240"_s << true << true
        << u"第二副联的性别、母亲年龄、母亲民族、母亲身份证号、父亲年龄、父亲民族、父亲身份证号"_s;
    // Too small an offset loses text over the near edge: the province fits at 220 and is gone at
    // 40. The next row does the same downwards, with 50 in place of 240.
    QTest::newRow("X 40: the province") << u"40"_s << u"240"_s << true << true << u"主页的省"_s;
    QTest::newRow("Y 50: the side parts' names")
        << u"220"_s << u"50"_s << true << true << u"第一副联的新生儿姓名、性别；第二副联的新生儿姓名、性别"_s;
    QTest::newRow("纵向 is checked on the paper upright")
        << u"220"_s << u"240"_s << false << true << u"第二副联的全部内容"_s;
    // With no record shown, a certificate of everyday length: 民族 "汉族"
    // ends the second side part at X + 2426.56.
    QTest::newRow("X 560, no record shown")
        << u"560"_s << u"240"_s << true << false << u"第二副联的母亲民族、父亲民族"_s;
    // The widest 543 case ends at 543 + 2426.56 = 2969.56, within 2970; at 560 it would end at
    // 2986.56.
    QTest::newRow("X 543, no record shown") << u"543"_s << u"240"_s << true << false << QString();
}

void TestPrintOffsetWindow::offsetsOffTheSheetAreStoredWithAWarning()
{
    QFETCH(QString, 横坐标);
    QFETCH(QString, 纵坐标);
    QFETCH(bool, 横向);
    QFETCH(bool, recordShown);
    QFETCH(QString, lost);

    CertificatePrintFixture f;
    // The demonstration record is deleted and purged before the login, so the form comes up with
    // no record and the check has no real texts to measure.
    if (!recordShown) {
        store::RecordHandle sj = f.session->engine.file(store::别名::sj);
        sj.first();
        sj.deleteCurrent();
        QVERIFY(sj.purge());
    }
    QVERIFY(f.loggedIn());
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        retype(box(window, u"编辑框7"_s), 横坐标);
        retype(box(window, u"编辑框8"_s), 纵坐标);
        QTest::mouseClick(radio(window, 横向 ? u"单选框1"_s : u"单选框2"_s), Qt::LeftButton);
        click(window, u"按钮4"_s);
        // The window closes even when a warning is due: the offsets are already stored and the
        // warning only informs.
        QVERIFY(!openOffsetWindow());
    }));
    // The order is fixed: the success box comes first, then the warning with the numbers and the
    // orientation just stored.
    QList<Box> boxes{修改成功};
    if (!lost.isEmpty())
        boxes.append(出界提醒(横坐标.toInt(), 纵坐标.toInt(), 横向 ? u"横向"_s : u"纵向"_s, lost));
    QCOMPARE(f.platform.messages.boxes(), boxes);
    // Stored with or without a warning, unlike numbers past 1000, which are refused before
    // anything is written.
    QCOMPARE(f.setting(u"横坐标"_s).toString(), 横坐标);
    QCOMPARE(f.setting(u"纵坐标"_s).toString(), 纵坐标);
    QCOMPARE(f.setting(u"yy"_s).toInt(), 横向 ? 1 : 0);
}

void TestPrintOffsetWindow::restoringDefaultsStoresAtOnceAndLeavesTheOrientation()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"横坐标"_s, u"100"_s}, {u"纵坐标"_s, u"90"_s}, {u"yy"_s, 0}}));
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        // This number is never stored: 还原默认 must replace it in the box with 220 and not save it on
        // the way.
        retype(box(window, u"编辑框7"_s), u"300"_s);
        QTest::mouseClick(radio(window, u"单选框1"_s), Qt::LeftButton); // differs from the stored 0
        click(window, u"按钮16"_s);
        QCOMPARE(f.platform.messages.boxes(), onlyBox(u"还原默认成功!"_s, u"恭喜!"_s, Icon::Information));
        QVERIFY(openOffsetWindow());
        QCOMPARE(box(window, u"编辑框7"_s)->text(), u"220"_s);
        QCOMPARE(box(window, u"编辑框8"_s)->text(), u"240"_s);
        // The button stays where the clerk put it while the stored orientation remains 0, because
        // 还原默认 deals with the two offsets alone.
        QVERIFY(radio(window, u"单选框1"_s)->isChecked());
        // Checked while the window is still open, which proves that the default was stored at once
        // and not on closing.
        QCOMPARE(f.setting(u"横坐标"_s).toString(), u"220"_s);
        click(window, u"按钮3"_s);
    }));
    // 返　回 afterwards keeps the defaults; the orientation is what was stored before.
    QCOMPARE(f.setting(u"横坐标"_s).toString(), u"220"_s);
    QCOMPARE(f.setting(u"纵坐标"_s).toString(), u"240"_s);
    QCOMPARE(f.setting(u"yy"_s).toInt(), 0);
}

void TestPrintOffsetWindow::returnStoresNothing()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        // Both numbers and the orientation differ from what is stored, so a write of any of the
        // three would show below.
        retype(box(window, u"编辑框7"_s), u"555"_s);
        retype(box(window, u"编辑框8"_s), u"666"_s);
        QTest::mouseClick(radio(window, u"单选框1"_s), Qt::LeftButton);
        click(window, u"按钮3"_s);
    }));
    QCOMPARE(f.setting(u"横坐标"_s).toString(), u"220"_s);
    QCOMPARE(f.setting(u"纵坐标"_s).toString(), u"240"_s);
    QCOMPARE(f.setting(u"yy"_s).toInt(), 0);
    // Unsaved changes are dropped without a question.
    QVERIFY(f.platform.messages.boxes().isEmpty());
}

void TestPrintOffsetWindow::failedWritesAreTold()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        // The settings file goes away under the window: every write fails.
        f.session->engine.close(store::别名::id);
        click(window, u"按钮4"_s);
        QCOMPARE(f.platform.messages.boxes(), onlyBox(u"修改失败!请重启后再输入!"_s, QString(), Icon::None));
        QVERIFY(openOffsetWindow());
        // Emptied so that onlyBox sees just the message of the next button.
        f.platform.messages.clear();
        click(window, u"按钮16"_s);
        // The message names 220 and 240, the values the button would have stored, so that the
        // clerk can type them in.
        QCOMPARE(f.platform.messages.boxes(),
                 onlyBox(u"还原默认失败，请手动设横为220，纵为240!"_s, QString(), Icon::None));
        QVERIFY(openOffsetWindow());
    }));
}

void TestPrintOffsetWindow::registerRecordStaysInViewThroughout()
{
    CertificatePrintFixture f;
    QVERIFY(f.addRecord({{u"新生儿姓名"_s, u"第二个"_s}}));
    QVERIFY(f.loggedIn());
    // Moves off the first record, so that a jump back to record 1 would be noticed.
    QVERIFY(choose(f.window->actions().toolbarEntry(app::工具条序号::尾记录)));
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"第二个"_s);
    // Taken while the window is up and compared after it has closed: the record must hold during
    // the settings work as well as afterwards.
    int whileOpen = 0;
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        whileOpen = f.session->登记.记录号();
        // 还原默认 writes to the settings while the register is shown; the write must change neither
        // the file on display nor its position.
        click(window, u"按钮16"_s);
    }));
    QCOMPARE(whileOpen, 2);
    QCOMPARE(f.session->登记.显示文件别名(), store::别名::sj);
    QCOMPARE(f.session->登记.记录号(), 2);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"第二个"_s);
    // The next print is of that record.
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    QVERIFY(choose(f.打印()));
    // The job's status carries the name, which shows that the print took record 2 and not the
    // first one.
    QCOMPARE(f.platform.formPrinter.jobs.first().status, u"正在打印第二个的出生医学证明！"_s);
}

void TestPrintOffsetWindow::boxesTakeWholeNumbersUpTo1000()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        OffsetNumberBox *edit = box(window, u"编辑框7"_s);
        // Keys are judged one at a time: the minus, the x and the point are refused and 1, 2 and 5
        // remain, giving 125.
        retype(edit, u"-1x2.5"_s);
        QCOMPARE(edit->text(), u"125"_s);
        // A fourth digit past 1000 is kept, for 修　改 to refuse (offsetsPast1000AreRefused).
        retype(edit, u"1220"_s);
        QCOMPARE(edit->text(), u"1220"_s);
        retype(edit, u"1000"_s);
        // The arrow keys count by one and stop at the ends: Up at 1000 and Down at 0 change
        // nothing, while two Ups from 0 give 2.
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), u"1000"_s);
        retype(edit, u"0"_s);
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->text(), u"0"_s);
        QTest::keyClick(edit, Qt::Key_Up);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), u"2"_s);

        // A stored text the box would refuse can be shortened to mend it, not lengthened.
        edit->setText(u"12.7"_s);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_A);
        QCOMPARE(edit->text(), u"12.7"_s);
        // The first Backspace leaves "12.", still no whole number, and is accepted because it
        // shortens the text. The second gives 12, from which Up counts on to 13.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), u"12"_s);
        QTest::keyClick(edit, Qt::Key_Up);
        QCOMPARE(edit->text(), u"13"_s);
    }));
}

// One row for each box, so the message must name the right one. 1001 is the first number past the
// limit.
void TestPrintOffsetWindow::offsetsPast1000AreRefused_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::newRow("横坐标 1220") << u"编辑框7"_s << u"1220"_s << u"横坐标"_s;
    QTest::newRow("纵坐标 1001") << u"编辑框8"_s << u"1001"_s << u"纵坐标"_s;
}

void TestPrintOffsetWindow::offsetsPast1000AreRefused()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, field);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        // The fetched variable named box hides the helper of the same name, so the helper is
        // called as ::box.
        retype(::box(window, box), typed);
        // The orientation is changed too, to show that the refusal holds back the whole form: the
        // stored orientation must still be 0 below.
        QTest::mouseClick(radio(window, u"单选框1"_s), Qt::LeftButton);
        click(window, u"按钮4"_s);
        QCOMPARE(f.platform.messages.boxes(),
                 onlyBox(u"“%1”只能在0到1000之间（单位0.1毫米），现在是%2，没有保存。"_s.arg(field, typed), u"提示！"_s,
                         Icon::Information));
        // The window stays, the number as typed, for the clerk to mend.
        QVERIFY(openOffsetWindow());
        QCOMPARE(::box(window, box)->text(), typed);
    }));
    QCOMPARE(f.setting(u"横坐标"_s).toString(), u"220"_s);
    QCOMPARE(f.setting(u"纵坐标"_s).toString(), u"240"_s);
    QCOMPARE(f.setting(u"yy"_s).toInt(), 0);
}

void TestPrintOffsetWindow::previewShowsTheOffsetsBeingEdited()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    f.platform.formPrinter.margins = QMarginsF(5, 4, 5, 6);
    // Starting values that no offset can have, so a preview that was never found fails the
    // comparison instead of passing by chance.
    int previewX = -1;
    int previewY = -1;
    QString previewName;
    QList<platform::FormSheet> papers;
    const auto preview = [&] {
        // The look is queued ahead of the click that opens the preview, so that it runs once the
        // preview is up. It also closes the preview, which would otherwise still be there when the
        // next one is looked for.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *preview = dynamic_cast<printing::证明预览窗口 *>(widget); preview && preview->isVisible()) {
                    previewX = preview->sheet().X;
                    previewY = preview->sheet().Y;
                    // The values may be absent, in which case the name stays empty and the
                    // comparison below fails without a null being followed.
                    previewName = preview->sheet().values ? preview->sheet().values->新生儿姓名 : QString();
                    papers << preview->sheet().paper;
                    preview->close();
                }
            }
        });
    };
    QVERIFY(inOffsetWindow(f, [&](QWidget *window) {
        retype(box(window, u"编辑框7"_s), u"300"_s);
        retype(box(window, u"编辑框8"_s), u"50"_s);
        preview();
        click(window, u"预览按钮"_s);
        // The orientation being edited lays the sheet.
        QTest::mouseClick(radio(window, u"单选框1"_s), Qt::LeftButton);
        preview();
        click(window, u"预览按钮"_s);
    }));
    // The second preview overwrites the first one's offsets, so these are from the 横向 round. The
    // papers are collected in a list because the two rounds must differ.
    QCOMPARE(previewX, 300);
    QCOMPARE(previewY, 50);
    QCOMPARE(previewName, u"示范一"_s);
    // The workstation's A4, upright as the first-run 纵向 lays it, then across;
    // the margins the printer cannot reach turn with it.
    QCOMPARE(papers.size(), 2);
    QCOMPARE(papers.at(0).size, QSizeF(210, 297));
    QVERIFY(!papers.at(0).landscape);
    // Margins are left 5, top 4, right 5, bottom 6: 210 - 5 - 5 = 200 wide and 297 - 4 - 6 = 287
    // high.
    QCOMPARE(papers.at(0).printable, QRectF(5, 4, 200, 287));
    QCOMPARE(papers.at(1).size, QSizeF(297, 210));
    QVERIFY(papers.at(1).landscape);
    // Turned with the sheet, the bottom margin 6 is now on the left and the left margin 5 on top:
    // 297 - 6 - 4 = 287 wide and 210 - 5 - 5 = 200 high.
    QCOMPARE(papers.at(1).printable, QRectF(6, 5, 287, 200));
    // Nothing was stored by looking.
    QCOMPARE(f.setting(u"横坐标"_s).toString(), u"220"_s);
}

void TestPrintOffsetWindow::screenshot()
{
    const QString folder = qEnvironmentVariable("XIUHE_SCREENSHOTS");
    // An ordinary run skips this slot, as the picture is for looking at and is compared with
    // nothing.
    if (folder.isEmpty())
        QSKIP("set XIUHE_SCREENSHOTS to a folder to keep a picture of the window");
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // The folder must already exist: saving does not create it, and the false that comes back
    // fails the test.
    QVERIFY(inOffsetWindow(
        f, [&](QWidget *window) { QVERIFY(window->grab().save(folder + u"/print_offset_window.png"_s)); }));
}

// Supplies main() with a QApplication, which the widgets need, so this class runs as a program of
// its own.
QTEST_MAIN(TestPrintOffsetWindow)
#include "test_print_offset_window.moc"
