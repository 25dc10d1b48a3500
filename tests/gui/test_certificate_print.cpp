// 打印 as the clerk uses it: the record shown goes onto the certificate form
// through the printer and paper chosen for the workstation (asked for at the
// first print, or in 设置 → 打印机设置…), at the offsets the settings hold at
// that moment, after a question that names the printer and paper, with the
// first-print advice once, No the default when some of it would not reach the
// paper, a voided record asked about, and the clerk told when anything went wrong.
#include "printing/core/certificate_id_run.h"
#include "printing/core/certificate_layout.h"
#include "printing/core/certificate_printer_setting.h"
#include "query/core/query_run.h"
#include "record_form/record_form.h"
#include "session/session.h"
#include "store/app_settings.h"
#include "store/record_engine.h"
#include "support/core/audit_entries.h"
#include "support/core/real_identity_numbers.h"
#include "support/gui/certificate_print_fixture.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QSettings>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::FormPaper;
using platform::Icon;
using platform::Printer;
using printing::PrintStep;
using printing::PrintSteps;
using testing_support::CertificatePrintFixture;
using testing_support::choose;
using testing_support::onlyBox;

// QTest's addColumn and QFETCH find a column's type through Qt's meta-type system, so the optional
// answer of voidedCertificateAsksFirst_data is declared to it here. The macro specialises a
// template of Qt's and therefore stands at global scope, before the unnamed namespace opens.
Q_DECLARE_METATYPE(std::optional<platform::Answer>)

namespace {

// Boxes are compared by their exact text, so the \r\n in the middle counts: a plain \n here would
// fail each test that expects the advice.
const QString advice =
    u"首次打印为避免打印出废证，请先用普通纸试好打印的准确位置，如有偏移请在\r\n系统设置里调整好！"_s;

// What storedText gives for the mother's number in record 1 as long as no test has saved over it.
const QString stored身份证号 = testing_support::母亲真实身份证号;
const testing_support::Box 是否保存{u"记录已被修改，是否保存！"_s, u"询问！"_s, Icon::Question};

using F = CertificatePrintFixture;

// The question before a print that would put some of the certificate off the
// paper; `offer`: laid landscape it would all be on.
testing_support::Box 出界询问(int X, int Y, const QString &orientation, const QString &where, const QString &lost,
                              bool offer = false)
{
    // The two numbers go in one at a time, each replacing the lowest place marker left: 220 and
    // 240 take %1 and %2. The three texts then fill %3 to %5 in a single call, so a percent sign
    // inside one of them could not be taken for a marker.
    return {u"按现在的定位（横坐标%1，纵坐标%2，%3）用%4打印，%5超出了能印到的范围，印不到纸上。\n"_s.arg(X).arg(Y).arg(
                orientation, where, lost) +
                (offer ? u"改为横向，证明就能全部印在纸上（按“改为横向”，以后也横向打印）。\n仍要按纵向打印吗？"_s
                       : u"仍要打印吗？"_s),
            u"询问！"_s, Icon::Question};
}

// These two must match, character for character, how the question names the fixture's printer and
// paper; the direction in brackets follows yy, 横向 for 1 and 纵向 for the other codes used here.
const QString A4横向 = u"打印机“证卡打印机”的A4纸（横向）"_s;
const QString A4纵向 = u"打印机“证卡打印机”的A4纸（纵向）"_s;

// The size is that of the upright sheet, in millimetres. Laid landscape, the job's sheet is
// expected with the sides exchanged, 279.4 by 215.9.
const platform::FormPaper 前台Letter{u"前台"_s, u"Letter"_s, QSizeF(215.9, 279.4)};

// The certificate the main window shows, as stored.
printing::CertificateValues shown(CertificatePrintFixture &f)
{
    // Reads the record in view at the moment of the call. Tests call it after the print to work
    // out the expected steps, which holds only because printing leaves the same record shown and
    // unchanged.
    const store::RecordRow &record = f.session->登记.当前记录();
    return printing::CertificateValues::fromRecord(record, record.text(u"母亲身份证号"_s),
                                                   record.text(u"父亲身份证号"_s));
}

QString storedText(CertificatePrintFixture &f, const QString &field)
{
    // Goes to record 1 of the register through the engine, past the form's boxes, so a value that
    // was only typed can be told from one that was saved.
    return f.session->engine.file(store::别名::sj).readAt(1, field).toString();
}

// Types over the box's text as a clerk does, which starts modifying the shown record.
void retype(QLineEdit *box, const QString &text)
{
    // The Delete is a keystroke of its own because the text may be empty: keyClicks then sends
    // nothing, and the Delete over the full selection is what clears the box.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Exactly one text must stand at the point. With none, or with two printed over each other, the
// result is "(0 texts)" or "(2 texts)", so the comparison fails and shows the count. A single step
// with empty text gives an empty string, which is a different outcome from no step.
QString textAt(const PrintSteps &steps, int x, int y)
{
    QStringList texts;
    for (const PrintStep &step : steps)
        if (step.kind == PrintStep::Kind::Text && step.x == x && step.y == y)
            texts << step.text;
    return texts.size() == 1 ? texts.first() : u"(%1 texts)"_s.arg(texts.size());
}

} // namespace

// QtTest runs each private slot as a test, once per row where a slot of the same name ending in
// _data fills a table. Every test builds a fixture of its own, so settings, queued answers and
// recorded jobs do not pass from one test or row to the next. What must be in the register when
// the main window opens is written before loggedIn().
class TestCertificatePrint : public QObject
{
    Q_OBJECT

private slots:
    void firstPrintAdvisesOnceThenPrints();
    void wholeSheetAtTheStoredOffsets_data();
    void wholeSheetAtTheStoredOffsets();
    void offTheSheetAsksBeforeTheFirstPrintAdvice_data();
    void offTheSheetAsksBeforeTheFirstPrintAdvice();
    void namesAndIdentityRunLandWhereTheFormHasThem();
    void pendingChangeIsSettledBeforePrinting_data();
    void pendingChangeIsSettledBeforePrinting();
    void refusedSavePrintsNothing();
    void printsTheRecordShownInQueryMode();
    void settingsChangedBetweenPrintsTakeEffectAtOnce();
    void failedStartIsTold();
    void failedEndIsTold();
    void declinedPdfFileIsQuiet();
    void pdfFileIsNamed();
    void emptyRegisterPrintsNothing();
    void doubtfulCertificateAsksFirst_data();
    void doubtfulCertificateAsksFirst();
    void serialOfAnotherRecordAsksFirst();
    void firstRunSettingsOnA4_data();
    void firstRunSettingsOnA4();
    void firstPrintWithoutAChosenPrinterAsksForOne_data();
    void firstPrintWithoutAChosenPrinterAsksForOne();
    void printerSetupFromTheMenu_data();
    void printerSetupFromTheMenu();
    void printerSetupWithoutAPrinterSaysPdf();
    void chosenPrinterSinceRemovedIsTold();
    void voidedCertificateAsksFirst_data();
    void voidedCertificateAsksFirst();
};

void TestCertificatePrint::firstPrintAdvisesOnceThenPrints()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // dyxz is 0 until the advice has been given and 1 afterwards; most other tests set it to 1
    // beforehand to keep the advice out of their boxes.
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 0);
    // Landscape, because the first-run offsets laid upright would bring the question about lost
    // content instead of the plain one (see firstRunSettingsOnA4).
    QVERIFY(f.setSettings({{u"yy"_s, 1}}));

    QVERIFY(choose(f.打印()));
    // The order matters: the advice comes after the clerk has agreed to print, so a refused print
    // does not use it up.
    QCOMPARE(f.platform.messages.boxes(),
             (QList<testing_support::Box>{F::打印询问(u"示范一"_s, true), {advice, u"提示！"_s, Icon::Information}}));
    // No answer was queued for this box, so the print went ahead on its default button.
    QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::Yes);
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 1);
    QCOMPARE(f.platform.formPrinter.jobs.size(), 1);
    QVERIFY(f.platform.formPrinter.jobs.first().ended);
    // The job went to the workstation's printer, on its A4 laid landscape.
    const platform::FormSheet &sheet = f.platform.formPrinter.jobs.first().sheet;
    QCOMPARE(sheet.printerName, u"证卡打印机"_s);
    QCOMPARE(sheet.paperName, u"A4"_s);
    QCOMPARE(sheet.size, QSizeF(297, 210));
    QVERIFY(sheet.landscape);
    QVERIFY(f.platform.formPrinter.dialogs.isEmpty()); // chosen before: not asked again

    // Emptied so that the next comparison sees the second print's boxes alone; the recorded jobs
    // are kept, to compare the two.
    f.platform.messages.clear();
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(), (QList<testing_support::Box>{F::打印询问(u"示范一"_s, true)}));
    QCOMPARE(f.platform.formPrinter.jobs.size(), 2);
    // The advice and the first-print mark must not change where anything lands.
    QCOMPARE(f.platform.formPrinter.jobs.at(1).steps, f.platform.formPrinter.jobs.at(0).steps);
    QCOMPARE(f.session->登记.显示文件别名(), store::别名::sj);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"示范一"_s);
    // Each form spent is in the trail, with the record it was spent on.
    QStringList prints;
    // The trail holds other events too, so only print entries are collected, each as name,
    // direction and destination. A print entry without either detail has nothing to dereference
    // here, so both must be written for every print.
    for (const store::AuditEntry &entry : testing_support::auditEntries(f.session->dataFile(u".audit.kx"_s)))
        if (entry.event == u"打印出生证"_s)
            prints << entry.babyName + u' ' + testing_support::auditDetail(entry, u"打印方向"_s)->after + u' ' +
                          testing_support::auditDetail(entry, u"输出到"_s)->after;
    // Two equal entries, one for each of the two jobs: a second print of the same certificate is
    // recorded again, not merged with the first.
    QCOMPARE(prints, QStringList(2, u"示范一 横向 打印机"_s));
}

void TestCertificatePrint::wholeSheetAtTheStoredOffsets_data()
{
    QTest::addColumn<QString>("横坐标");
    QTest::addColumn<QString>("纵坐标");
    QTest::addColumn<int>("yy");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<QString>("lost"); // empty: all on the paper, only the question naming it

    // Offsets are in tenths of a millimetre, so 220 and 240 put the form's origin at 22 mm and 24
    // mm; on landscape A4, 2970 by 2100, everything fits.
    QTest::newRow("first-run offsets, landscape") << u"220"_s << u"240"_s << 1 << 220 << 240 << QString();
    // Fractions are cut towards zero, not rounded: 12.7 gives 12 and not 13, -5.5 gives -5 and not
    // -6. The names on the side parts stand 56 above Y (184 for Y 240), so at Y -5 they fall at
    // -61, above the top edge.
    QTest::newRow("12.7 prints like 12, -5.5 like -5, landscape")
        << u"12.7"_s << u"-5.5"_s << 1 << 12 << -5
        << u"主页的省、母亲姓名、父亲姓名；第一副联的新生儿姓名、性别；第二副联的新生儿姓名、性别"_s;
    // Upright A4 is 2100 wide. With X at 0 the mother's number on the second side part would start
    // at 596 + 1510 = 2106, already past the right edge, which is why nearly the whole of that
    // part is listed.
    QTest::newRow("empty and text print at 0; other codes pass unchanged, upright")
        << QString() << u"abc"_s << 3 << 0 << 0
        << u"主页的省、母亲姓名、父亲姓名；第一副联的新生儿姓名、性别；第二副联的新生儿姓名、性别、出生时间、"
           u"签发日期、出生医院、母亲姓名、母亲年龄、母亲民族、母亲身份证号、父亲姓名、父亲年龄、父亲民族、"
           u"父亲身份证号、家庭住址"_s;
}

void TestCertificatePrint::wholeSheetAtTheStoredOffsets()
{
    QFETCH(QString, 横坐标);
    QFETCH(QString, 纵坐标);
    QFETCH(int, yy);
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(QString, lost);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"横坐标"_s, 横坐标}, {u"纵坐标"_s, 纵坐标}, {u"yy"_s, yy}, {u"dyxz"_s, 1}}));

    // The question about lost content has No as its default, so a Yes must be queued for the print
    // to happen. The plain question defaults to Yes and needs nothing queued.
    if (!lost.isEmpty())
        f.platform.messages.answerNext(Answer::Yes);
    QVERIFY(choose(f.打印()));
    // One question or the other, not both: the one about lost content names the printer and paper
    // itself and so takes the place of the plain one.
    QCOMPARE(f.platform.messages.boxes(),
             lost.isEmpty() ? QList<testing_support::Box>{F::打印询问(u"示范一"_s, yy == 1)}
                            : QList<testing_support::Box>{
                                  出界询问(X, Y, yy == 1 ? u"横向"_s : u"纵向"_s, yy == 1 ? A4横向 : A4纵向, lost)});
    const auto &printer = f.platform.formPrinter;
    QCOMPARE(printer.jobs.size(), 1);
    const testing_support::RecordedJob &job = printer.jobs.first();
    QCOMPARE(job.status, u"正在打印示范一的出生医学证明！"_s);
    // The job gets the stored code as it is, 3 included, while the sheet is landscape for code 1
    // alone.
    QCOMPARE(job.orientation, yy);
    QCOMPARE(job.sheet.landscape, yy == 1);
    QVERIFY(job.ended);
    // Compared with the layout at the whole-number offsets, so this covers both the conversion of
    // the stored texts and the complete list of steps, in order.
    QCOMPARE(job.steps, printing::证明版面(shown(f), X, Y));
    QCOMPARE(printer.callsOutsideAJob, 0);
}

void TestCertificatePrint::offTheSheetAsksBeforeTheFirstPrintAdvice_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("printed");

    // Either way the question is the first box. The rows differ in whether the advice, the job and
    // the dyxz mark follow.
    QTest::newRow("yes: advised, then printed") << Answer::Yes << true;
    QTest::newRow("no: nothing printed, the advice waits") << Answer::No << false;
}

void TestCertificatePrint::offTheSheetAsksBeforeTheFirstPrintAdvice()
{
    QFETCH(Answer, answer);
    QFETCH(bool, printed);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // The record shown has the mother's 民族 "汉" on the second side part at
    // 600 + 596 + 1760 = 2956: its em ends past the right edge at 2970.
    QVERIFY(f.setSettings({{u"横坐标"_s, u"600"_s}, {u"yy"_s, 1}}));
    // Queued before the print is triggered, because the box is answered while choose() is still
    // running.
    f.platform.messages.answerNext(answer);
    QVERIFY(choose(f.打印()));

    // Only X was changed, so Y is still the first-run 240 in the question's text. The main page
    // and the first side part lie further left and lose nothing.
    QList<testing_support::Box> boxes{
        出界询问(600, 240, u"横向"_s, A4横向,
                 u"第二副联的性别、出生时间、母亲年龄、母亲民族、母亲身份证号、父亲年龄、父亲民族、父亲身份证号"_s)};
    if (printed)
        boxes.append({advice, u"提示！"_s, Icon::Information});
    QCOMPARE(f.platform.messages.boxes(), boxes);
    QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::No);
    QCOMPARE(f.platform.formPrinter.jobs.size(), printed ? 1 : 0);
    // After a No the mark must still be 0; otherwise the clerk's first real print would go out
    // without the advice.
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), printed ? 1 : 0);
    QCOMPARE(f.platform.formPrinter.callsOutsideAJob, 0);
}

void TestCertificatePrint::namesAndIdentityRunLandWhereTheFormHasThem()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    QVERIFY(choose(f.打印()));
    const PrintSteps &steps = f.platform.formPrinter.jobs.first().steps;
    // The main page's name stands 10 right of and 20 below the offsets: 220 + 10 = 230, 240 + 20 =
    // 260.
    QCOMPARE(textAt(steps, 230, 260), u"示范一"_s);
    // The number is printed digit by digit with a space between, and one more space after the
    // sixth digit, which is where the area code ends and the birth date begins.
    QCOMPARE(textAt(steps, 260, 607), u"1 1 0 1 0 5  1 9 7 5 0 6 1 5 0 0 2 8"_s);
    // The name on the first side part is at 220 + 1476 = 1696 and 240 - 56 = 184; the second part
    // repeats it 600, that is 60 mm, further right at the same height.
    QCOMPARE(textAt(steps, 1696, 184), u"示范一"_s);
    QCOMPARE(textAt(steps, 2296, 184), u"示范一"_s);
}

void TestCertificatePrint::pendingChangeIsSettledBeforePrinting_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QList<testing_support::Box>>("boxes");
    QTest::addColumn<QString>("mother");       // stored afterwards, and printed
    QTest::addColumn<QString>("motherOnPage"); // the main page's spaced run
    QTest::addColumn<QString>("fatherOnPage");

    // No drops what was typed, for both parents, and the print goes on with the record as stored;
    // it does not stop the print.
    QTest::newRow("no: the stored values")
        << Answer::No << QList<testing_support::Box>{是否保存} << stored身份证号
        << u"1 1 0 1 0 5  1 9 7 5 0 6 1 5 0 0 2 8"_s << u"1 1 0 1 0 5  1 9 7 7 0 3 0 2 0 0 1 1"_s;
    // 15 pieces, then the three empty ones with their spaces; an empty number gives only the spaces.
    QTest::newRow("yes: saved, then the saved values")
        << Answer::Yes << QList<testing_support::Box>{是否保存, {u"修改成功！"_s, QString(), Icon::Information}}
        << u"110105750615002"_s << u"1 1 0 1 0 5  7 5 0 6 1 5 0 0 2   "_s << QString(18, u' ');
}

void TestCertificatePrint::pendingChangeIsSettledBeforePrinting()
{
    QFETCH(Answer, answer);
    QFETCH(QList<testing_support::Box>, boxes);
    QFETCH(QString, mother);
    QFETCH(QString, motherOnPage);
    QFETCH(QString, fatherOnPage);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    // The old 15-digit form of the mother's number: born 1975-06-15, 28 as the record says.
    retype(f.edit(u"母亲身份证"_s), u"110105750615002"_s);
    // Clearing the father's number as well checks that an empty number can be saved and then
    // printed.
    retype(f.edit(u"父亲身份证"_s), QString());
    // Makes sure the typing did start a modification; without one, no question about saving would
    // come up and the rows would test nothing.
    QVERIFY(f.session->登记.编辑状态() == session::EditMode::修改);

    // This answer is used up by the first box, the one about saving. The boxes after it fall to
    // their defaults.
    f.platform.messages.answerNext(answer);
    QVERIFY(choose(f.打印()));
    boxes.append(F::打印询问(u"示范一"_s, true));
    QCOMPARE(f.platform.messages.boxes(), boxes);
    // Both answers must end the modification before the print, so that form, register and paper
    // agree.
    QVERIFY(f.session->登记.编辑状态() != session::EditMode::修改);
    QCOMPARE(storedText(f, u"母亲身份证号"_s), mother);
    QCOMPARE(f.edit(u"母亲身份证"_s)->text(), mother);

    QCOMPARE(f.platform.formPrinter.jobs.size(), 1);
    const PrintSteps &steps = f.platform.formPrinter.jobs.first().steps;
    QCOMPARE(textAt(steps, 260, 607), motherOnPage);
    // The cleared number must still leave one step at this point: with no step at all textAt would
    // give "(0 texts)" and not the 18 spaces.
    QCOMPARE(textAt(steps, 260, 772), fatherOnPage);
    // Both side parts agree with the main page.
    QCOMPARE(textAt(steps, 216 + 1510, 254 + 280), mother);
    QCOMPARE(textAt(steps, 816 + 1510, 254 + 280), mother);
    // The father's expected value is read from the register because the table has no column for
    // it: the old number after a No, empty after a Yes.
    QCOMPARE(textAt(steps, 216 + 1510, 254 + 490), storedText(f, u"父亲身份证号"_s));
}

void TestCertificatePrint::refusedSavePrintsNothing()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // Eight digits are neither a 15-digit nor an 18-digit number, so the save is refused.
    retype(f.edit(u"母亲身份证"_s), u"11010549"_s);

    f.platform.messages.answerNext(Answer::Yes);
    QVERIFY(choose(f.打印()));
    // Neither the print question nor the advice follows: a refused save ends the whole print,
    // since going on would put the old values on a form the clerk believes corrected.
    QCOMPARE(f.platform.messages.boxes(),
             (QList<testing_support::Box>{是否保存, {u"母亲身份证号输入错误！"_s, QString(), Icon::None}}));
    QVERIFY(f.platform.formPrinter.jobs.isEmpty());
    // Nothing stored; the clerk is left with what was typed, to mend it.
    QCOMPARE(storedText(f, u"母亲身份证号"_s), stored身份证号);
    QCOMPARE(f.edit(u"母亲身份证"_s)->text(), u"11010549"_s);
    QVERIFY(f.session->登记.编辑状态() == session::EditMode::修改);
    // The first-print advice waits for a print that happens.
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 0);
}

void TestCertificatePrint::printsTheRecordShownInQueryMode()
{
    CertificatePrintFixture f;
    // Added before login, as a second record beside 示范一, so that the printed name tells which of
    // the two was taken.
    QVERIFY(f.addRecord({{u"新生儿姓名"_s, u"查询到的"_s}}));
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    query::查询条件 byName;
    byName.输入文字 = u"查询到的"_s;
    byName.内容 = u"查询到的"_s;
    // Running the query also switches the main window from the register to the result, and the
    // print must follow that view.
    QCOMPARE(query::执行查询(*f.session, byName, std::nullopt).记录数, 1);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"查询到的"_s);

    QVERIFY(choose(f.打印()));
    QCOMPARE(textAt(f.platform.formPrinter.jobs.first().steps, 230, 260), u"查询到的"_s);
    // The result stays in view.
    QCOMPARE(f.session->登记.显示文件别名(), store::别名::cx);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"查询到的"_s);
}

void TestCertificatePrint::settingsChangedBetweenPrintsTakeEffectAtOnce()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    QVERIFY(choose(f.打印()));
    // Written straight to the settings between two prints of the same session, so offsets
    // remembered from login or from the first job would be caught.
    QVERIFY(f.setSettings({{u"横坐标"_s, u"300"_s}}));
    QVERIFY(choose(f.打印()));
    QCOMPARE(textAt(f.platform.formPrinter.jobs.at(0).steps, 230, 260), u"示范一"_s);
    // X went from 220 to 300, so the name moves from 230 to 310 while its Y stays at 260.
    QCOMPARE(textAt(f.platform.formPrinter.jobs.at(1).steps, 310, 260), u"示范一"_s);
}

void TestCertificatePrint::failedStartIsTold()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    // The start is refused after the clerk has agreed to the question. The printer supplies the
    // wording, and it must reach the clerk unchanged.
    f.platform.formPrinter.startAnswer = Printer::Start::Failed;
    f.platform.formPrinter.failureText = u"打印机“前台”无法开始打印，证明没有打印。"_s;
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(),
             (QList<testing_support::Box>{F::打印询问(u"示范一"_s, true),
                                          {u"打印机“前台”无法开始打印，证明没有打印。"_s, u"错误"_s, Icon::Error}}));
    QVERIFY(f.platform.formPrinter.jobs.isEmpty());
    // Once the start has failed, nothing may be drawn and no job ended.
    QCOMPARE(f.platform.formPrinter.callsOutsideAJob, 0);
}

void TestCertificatePrint::failedEndIsTold()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    // The job starts and is drawn, and fails only when it is closed. That result must be looked at
    // too, or the clerk would take a form that never came out for printed.
    f.platform.formPrinter.endSucceeds = false;
    f.platform.formPrinter.failureText = u"打印机“前台”没有完成打印，请检查打印机后重新打印。"_s;
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(),
             (QList<testing_support::Box>{
                 F::打印询问(u"示范一"_s, true),
                 {u"打印机“前台”没有完成打印，请检查打印机后重新打印。"_s, u"错误"_s, Icon::Error}}));
}

void TestCertificatePrint::declinedPdfFileIsQuiet()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    // Cancelled is the clerk's own decision, so unlike Failed it brings no error box: the question
    // before the start is the only one.
    f.platform.formPrinter.startAnswer = Printer::Start::Cancelled;
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(), (QList<testing_support::Box>{F::打印询问(u"示范一"_s, true)}));
    QVERIFY(f.platform.formPrinter.jobs.isEmpty());
    QCOMPARE(f.platform.formPrinter.callsOutsideAJob, 0);
}

void TestCertificatePrint::pdfFileIsNamed()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    f.platform.formPrinter.toPdf = f.dir.filePath(u"证明.pdf"_s);
    QVERIFY(choose(f.打印()));
    // The only box of this print: no question naming a printer and paper comes before it. The path
    // is shown with the platform's own separators.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"没有安装打印机，出生医学证明已存为PDF文件：\n"_s +
                                                      QDir::toNativeSeparators(f.dir.filePath(u"证明.pdf"_s)),
                                                  u"提示！"_s, Icon::Information));
}

void TestCertificatePrint::emptyRegisterPrintsNothing()
{
    CertificatePrintFixture f;
    {
        // The handle lives in a block of its own, so it is gone before login shows the register.
        // Record 1 is the only one the fixture has, so purging it leaves the register empty.
        store::RecordHandle sj = f.session->engine.file(store::别名::sj);
        sj.first();
        sj.deleteCurrent();
        QVERIFY(sj.purge());
    }
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.打印()));
    // This ends the print before any question or advice, as there is no name to put into them.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"当前没有可打印的记录！"_s, u"提示！"_s, Icon::Information));
    QVERIFY(f.platform.formPrinter.jobs.isEmpty());
    // The advice waits for a print that happens.
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 0);
}

void TestCertificatePrint::doubtfulCertificateAsksFirst_data()
{
    QTest::addColumn<bool>("voided");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("printed");

    // The doubts come before the plain question and do not replace it: a Yes here is followed by
    // the question naming the paper, then by the advice.
    QTest::newRow("yes: asked, advised, printed") << false << Answer::Yes << true << true;
    QTest::newRow("no: nothing printed, the advice waits") << false << Answer::No << true << false;
    // A voided record is asked about as voided instead (see voidedCertificateAsksFirst).
    QTest::newRow("voided: not checked") << true << Answer::Yes << false << true;
}

void TestCertificatePrint::doubtfulCertificateAsksFirst()
{
    QFETCH(bool, voided);
    QFETCH(Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, printed);

    CertificatePrintFixture f;
    {
        // Written through the engine, past the form, because the form's own check on saving could
        // refuse such values. Two faults are put in: a weight of 200 g, below 300, and a wrong
        // last digit. For 11010519750615002 the weighted sum is 202, which leaves 4 when divided
        // by 11 and so calls for 8, not 3.
        store::RecordHandle sj = f.session->engine.file(store::别名::sj);
        sj.first();
        QVERIFY(sj.write(
            QVariantMap{{u"母亲身份证号"_s, u"110105197506150023"_s}, {u"体重"_s, u"200"_s}, {u"是否作废"_s, voided}}));
    }
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"yy"_s, 1}}));
    // Answers are used in the order they are queued. No row has both questions, so the first box
    // gets the answer meant for it.
    if (voided)
        f.platform.messages.answerNext(Answer::Yes);
    if (asked)
        f.platform.messages.answerNext(answer);
    QVERIFY(choose(f.打印()));

    QList<testing_support::Box> boxes;
    if (voided)
        boxes.append({u"这份证明（示范一）已经作废。\n仍要把它打印到证件上吗？"_s, u"询问！"_s, Icon::Question});
    if (asked)
        boxes.append({u"这份证明有以下内容可能填错了，请核对：\n"
                      u"1、体重为200克，应在300至7000克之间\n"
                      u"2、母亲身份证号的校验位应为8，输入的是3\n"
                      u"仍要打印吗？"_s,
                      u"提醒！"_s, Icon::Warning});
    // Both come only after a Yes; the plain question is left to its default.
    if (printed)
        boxes << F::打印询问(u"示范一"_s, true) << testing_support::Box{advice, u"提示！"_s, Icon::Information};
    QCOMPARE(f.platform.messages.boxes(), boxes);
    if (asked) {
        QCOMPARE(f.platform.messages.shown().first().buttons, (QList<Answer>{Answer::Yes, Answer::No}));
        QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::No);
    }
    QCOMPARE(f.platform.formPrinter.jobs.size(), printed ? 1 : 0);
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), printed ? 1 : 0);
}

// A form number another record bears: the print would make two certificates
// of one form. Asked with the data check's findings, No by default.
void TestCertificatePrint::serialOfAnotherRecordAsksFirst()
{
    CertificatePrintFixture f;
    // The fixture's own record, the one shown, has the same form number. The added one is record 2
    // of the register, which is how the message refers to it.
    QVERIFY(f.addRecord({{u"出生证编号"_s, u"20030917"_s}, {u"新生儿姓名"_s, u"二号"_s}}));
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"yy"_s, 1}}));
    // With a No the print ends at this box, so neither the plain question nor the advice is
    // expected, although dyxz is still 0.
    f.platform.messages.answerNext(Answer::No);
    QVERIFY(choose(f.打印()));

    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(u"这份证明有以下内容可能填错了，请核对：\n"
                     u"1、出生证编号20030917已用在登记册第2条记录（二号）上，每个编号只对应一张印好的证明。\n"
                     u"仍要打印吗？"_s,
                     u"提醒！"_s, Icon::Warning));
    QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::No);
    QCOMPARE(f.platform.formPrinter.jobs.size(), 0);
}

void TestCertificatePrint::firstRunSettingsOnA4_data()
{
    QTest::addColumn<int>("yy");
    QTest::addColumn<Answer>("answer"); // to the question about what would be lost
    QTest::addColumn<int>("printedAs"); // the orientation code of the job; -1: nothing printed

    // In the two upright rows that go on, the certificate loses its second side part or is turned;
    // only 改为横向 changes the stored setting.
    QTest::newRow("纵向, no (the default): nothing printed") << 0 << Answer::No << -1;
    QTest::newRow("纵向, 改为横向: printed across and kept") << 0 << Answer::Other << 1;
    QTest::newRow("纵向, yes: printed upright as it is") << 0 << Answer::Yes << 0;
    QTest::newRow("横向: only the question naming the paper") << 1 << Answer::Yes << 1;
}

void TestCertificatePrint::firstRunSettingsOnA4()
{
    QFETCH(int, yy);
    QFETCH(Answer, answer);
    QFETCH(int, printedAs);

    CertificatePrintFixture f;
    // These three checks pin the values the rest of the test relies on: were the first-run
    // settings to change, they would fail here and not in the long message below.
    QVERIFY(f.loggedIn());
    // The first-run settings: X 220, Y 240, 纵向, the first print still to come.
    QCOMPARE(f.setting(u"横坐标"_s).toString(), u"220"_s);
    QCOMPARE(f.setting(u"纵坐标"_s).toString(), u"240"_s);
    QCOMPARE(f.setting(u"yy"_s).toInt(), 0);
    QVERIFY(f.setSettings({{u"yy"_s, yy}}));
    // An office printer's quarter-inch margins.
    f.platform.formPrinter.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    f.platform.messages.answerNext(answer);
    QVERIFY(choose(f.打印()));

    QList<testing_support::Box> boxes;
    if (yy == 0) {
        // The second side part starts at 79.6 + 139 mm, past the paper's 210 mm.
        boxes << 出界询问(220, 240, u"纵向"_s, A4纵向, u"第二副联的全部内容"_s, true);
        const platform::Message &question = f.platform.messages.shown().first();
        // 改为横向 is offered because turning the sheet would bring everything onto the paper. Where
        // landscape would not help, or is already set, the question has no such offer (see 出界询问).
        QCOMPARE(question.buttons, (QList<Answer>{Answer::Other, Answer::Yes, Answer::No}));
        QCOMPARE(question.otherButton, u"改为横向"_s);
        QCOMPARE(question.defaultButton, Answer::No);
    } else {
        boxes << F::打印询问(u"示范一"_s, true);
    }
    if (printedAs >= 0)
        boxes << testing_support::Box{advice, u"提示！"_s, Icon::Information};
    QCOMPARE(f.platform.messages.boxes(), boxes);

    QCOMPARE(f.platform.formPrinter.jobs.size(), printedAs >= 0 ? 1 : 0);
    if (printedAs >= 0) {
        const testing_support::RecordedJob &job = f.platform.formPrinter.jobs.first();
        QCOMPARE(job.orientation, printedAs);
        QCOMPARE(job.sheet.landscape, printedAs == 1);
        // Turning the sheet exchanges its sides but leaves the offsets alone, so the steps
        // expected below are the same for both directions.
        QCOMPARE(job.sheet.size, printedAs == 1 ? QSizeF(297, 210) : QSizeF(210, 297));
        QCOMPARE(job.steps, printing::证明版面(shown(f), 220, 240));
    }
    // 改为横向 is kept where 定位设置 keeps it, and is in the trail as that window's change.
    QCOMPARE(f.setting(u"yy"_s).toInt(), answer == Answer::Other ? 1 : yy);
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), printedAs >= 0 ? 1 : 0);
    if (answer == Answer::Other) {
        // The second print shows that the choice was kept: it raises the plain landscape question,
        // with no lost content and no advice.
        f.platform.messages.clear();
        QVERIFY(choose(f.打印()));
        QCOMPARE(f.platform.messages.boxes(), (QList<testing_support::Box>{F::打印询问(u"示范一"_s, true)}));
        QStringList changes;
        for (const store::AuditEntry &entry : testing_support::auditEntries(f.session->dataFile(u".audit.kx"_s)))
            if (entry.event == u"修改打印设置"_s)
                for (const auto &detail : entry.details)
                    changes << detail.item + u'=' + detail.before + u"→"_s + detail.after;
        // Each change is noted as item=before→after. The list may hold other changes, so it is
        // only searched for this one, and it is printed in full if the entry is missing.
        QVERIFY2(changes.contains(u"yy=0→1"_s), qPrintable(changes.join(u' ')));
    }
}

void TestCertificatePrint::firstPrintWithoutAChosenPrinterAsksForOne_data()
{
    QTest::addColumn<bool>("chosen"); // false: the clerk cancels the print dialog
    QTest::newRow("chosen: printed there, and kept") << true;
    QTest::newRow("cancelled: nothing printed, nothing kept") << false;
}

void TestCertificatePrint::firstPrintWithoutAChosenPrinterAsksForOne()
{
    QFETCH(bool, chosen);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    {
        // Removing the group takes the workstation's printer choice out of the settings file.
        // QSettings writes its changes out at the latest when destroyed, so the block has to close
        // before the choice is read again.
        QSettings ini(store::AppSettings::filePath(f.session->root), QSettings::IniFormat);
        ini.remove(u"printing"_s);
    }
    QVERIFY(!printing::读证明打印机(f.session->root).chosen());
    QVERIFY(f.setSettings({{u"yy"_s, 1}, {u"dyxz"_s, 1}}));
    // With no choice queued, the recording printer's dialog ends as cancelled.
    if (chosen)
        f.platform.formPrinter.nextChoice(前台Letter);
    QVERIFY(choose(f.打印()));

    // The print dialog opened once, on no choice, laid as the settings lay the form.
    QCOMPARE(f.platform.formPrinter.dialogs.size(), 1);
    QCOMPARE(f.platform.formPrinter.dialogs.first().first, FormPaper{});
    QCOMPARE(f.platform.formPrinter.dialogs.first().second, 1);
    // Cancelling the dialog ends the print without a word: no question, no error, and the
    // workstation is still without a choice, so the next print will ask again.
    if (!chosen) {
        QVERIFY(f.platform.messages.boxes().isEmpty());
        QVERIFY(f.platform.formPrinter.jobs.isEmpty());
        QVERIFY(!printing::读证明打印机(f.session->root).chosen());
        return;
    }
    QCOMPARE(
        f.platform.messages.boxes(),
        (QList<testing_support::Box>{{u"将用打印机“前台”的Letter纸（横向）打印示范一的出生医学证明。\n现在打印吗？"_s,
                                      u"询问！"_s, Icon::Question}}));
    // The choice belongs to the workstation and is kept in its settings file, paper size included,
    // as the upright sheet.
    QCOMPARE(printing::读证明打印机(f.session->root), 前台Letter);
    QCOMPARE(f.platform.formPrinter.jobs.size(), 1);
    const platform::FormSheet &sheet = f.platform.formPrinter.jobs.first().sheet;
    QCOMPARE(sheet.printerName, u"前台"_s);
    QCOMPARE(sheet.paperName, u"Letter"_s);
    QCOMPARE(sheet.size, QSizeF(279.4, 215.9));

    // Asked once: the next print goes there straight away.
    QVERIFY(choose(f.打印()));
    // Still one dialog after two prints: the second used the kept choice.
    QCOMPARE(f.platform.formPrinter.dialogs.size(), 1);
    QCOMPARE(f.platform.formPrinter.jobs.size(), 2);
}

void TestCertificatePrint::printerSetupFromTheMenu_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("chosen: told, kept, printed there") << true;
    QTest::newRow("cancelled: the old choice stays") << false;
}

void TestCertificatePrint::printerSetupFromTheMenu()
{
    QFETCH(bool, chosen);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // yy stays at 0 here, which is why the dialog is expected to open upright and the message to
    // say 纵向.
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
    QCOMPARE(f.打印机设置()->text(), u"打印机设置…"_s);
    if (chosen)
        f.platform.formPrinter.nextChoice(前台Letter);
    QVERIFY(choose(f.打印机设置()));

    // The dialog opens on the present choice, laid as 定位设置 lays the form (纵向 at first).
    QCOMPARE(f.platform.formPrinter.dialogs.size(), 1);
    QCOMPARE(f.platform.formPrinter.dialogs.first().first, testing_support::RecordingPrinter::formA4());
    QCOMPARE(f.platform.formPrinter.dialogs.first().second, 0);
    // A cancelled dialog says nothing, since nothing changed. The message gives the direction
    // because it is set elsewhere and is not part of this choice.
    QCOMPARE(f.platform.messages.boxes(), chosen ? onlyBox(u"本机的出生医学证明将用打印机“前台”打印在Letter纸上。\n"
                                                           u"打印方向按 设置 → 定位设置 中的选择（现在是纵向）。"_s,
                                                           u"提示！"_s, Icon::Information)
                                                 : QList<testing_support::Box>{});
    QCOMPARE(printing::读证明打印机(f.session->root),
             chosen ? 前台Letter : testing_support::RecordingPrinter::formA4());
    // Nothing of it is in the register's settings.
    QCOMPARE(f.setting(u"yy"_s).toInt(), 0);

    f.platform.messages.clear();
    // Landscape again, so that the print raises only the plain question, which its default Yes
    // lets through.
    QVERIFY(f.setSettings({{u"yy"_s, 1}}));
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.formPrinter.jobs.size(), 1);
    // Proves that the choice made from the menu is the one the print uses, and that after a cancel
    // the earlier printer still serves.
    QCOMPARE(f.platform.formPrinter.jobs.first().sheet.printerName, chosen ? u"前台"_s : u"证卡打印机"_s);
    QCOMPARE(f.platform.formPrinter.jobs.first().sheet.paperName, chosen ? u"Letter"_s : u"A4"_s);
}

void TestCertificatePrint::printerSetupWithoutAPrinterSaysPdf()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    // Without an installed printer there is nothing to choose from, so the dialog must not open,
    // even though a choice is stored for this workstation.
    f.platform.formPrinter.toPdf = f.dir.filePath(u"证明.pdf"_s);
    QVERIFY(choose(f.打印机设置()));
    QVERIFY(f.platform.formPrinter.dialogs.isEmpty());
    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(u"这台电脑没有安装打印机，出生医学证明将存为PDF文件（A4纸横向）。装好打印机后再来选择。"_s,
                     u"提示！"_s, Icon::Information));
}

void TestCertificatePrint::chosenPrinterSinceRemovedIsTold()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    // The name is that of the stored choice, so the workstation points at a printer that is no
    // longer there.
    f.platform.formPrinter.missingPrinters = QStringList{u"证卡打印机"_s};
    f.platform.formPrinter.failureText =
        u"证明打印机“证卡打印机”不在这台电脑上，证明没有打印。请在 设置 → 打印机设置… 中重新选择。"_s;
    QVERIFY(choose(f.打印()));
    // The error is the only box: the missing printer is noticed before the clerk is asked whether
    // to print on it, and no other printer is used in its place.
    QCOMPARE(f.platform.messages.boxes(), onlyBox(f.platform.formPrinter.failureText, u"错误"_s, Icon::Error));
    QVERIFY(f.platform.formPrinter.jobs.isEmpty());
}

void TestCertificatePrint::voidedCertificateAsksFirst_data()
{
    QTest::addColumn<std::optional<Answer>>("answer"); // none: the default button
    QTest::addColumn<bool>("printed");
    // The empty optional leaves the box to its default button, so this row fails if that default
    // ever becomes Yes.
    QTest::newRow("no, the default: nothing printed") << std::optional<Answer>{} << false;
    QTest::newRow("yes: printed as any other") << std::optional<Answer>{Answer::Yes} << true;
}

void TestCertificatePrint::voidedCertificateAsksFirst()
{
    QFETCH(std::optional<Answer>, answer);
    QFETCH(bool, printed);

    CertificatePrintFixture f;
    {
        store::RecordHandle sj = f.session->engine.file(store::别名::sj);
        sj.first();
        QVERIFY(sj.write(QVariantMap{{u"是否作废"_s, true}}));
    }
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"yy"_s, 1}, {u"dyxz"_s, 1}}));
    // Nothing is queued for the empty optional. A queued No would give the same result without
    // testing the default.
    if (answer)
        f.platform.messages.answerNext(*answer);
    QVERIFY(choose(f.打印()));

    QList<testing_support::Box> boxes{
        {u"这份证明（示范一）已经作废。\n仍要把它打印到证件上吗？"_s, u"询问！"_s, Icon::Question}};
    // A Yes to the voided question does not stand for a Yes to the print: the question naming the
    // printer and paper still follows.
    if (printed)
        boxes << F::打印询问(u"示范一"_s, true);
    QCOMPARE(f.platform.messages.boxes(), boxes);
    QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::No);
    QCOMPARE(f.platform.formPrinter.jobs.size(), printed ? 1 : 0);
    // The register still holds it as voided.
    QVERIFY(f.session->engine.file(store::别名::sj).readAt(1, u"是否作废"_s).toBool());
}

// QTEST_MAIN supplies main() with the application object that the widgets need. The .moc is
// included because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestCertificatePrint)
#include "test_certificate_print.moc"
