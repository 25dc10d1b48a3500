// 打印 as the clerk uses it: the record shown goes onto the certificate form
// through the printer, at the offsets the settings hold at that moment, with
// the first-print advice once, a question first when some of it would fall
// off the sheet, and the clerk told when anything went wrong.
#include "printing/core/certificate_id_run.h"
#include "printing/core/certificate_layout.h"
#include "query/core/query_run.h"
#include "record_form/record_form.h"
#include "session/session.h"
#include "store/record_engine.h"
#include "support/core/audit_entries.h"
#include "support/core/real_identity_numbers.h"
#include "support/gui/certificate_print_fixture.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;
using platform::Printer;
using printing::PrintStep;
using printing::PrintSteps;
using testing_support::CertificatePrintFixture;
using testing_support::choose;
using testing_support::onlyBox;

namespace {

const QString advice =
    u"首次打印为避免打印出废证，请先用普通纸试好打印的准确位置，如有偏移请在\r\n系统设置里调整好！"_s;

const QString stored身份证号 = testing_support::母亲真实身份证号;
const testing_support::Box 是否保存{u"记录已被修改，是否保存！"_s, u"询问！"_s, Icon::Question};

// The question before a print that would put some of the certificate off the sheet.
testing_support::Box 出界询问(int X, int Y, const QString &orientation, const QString &edges)
{
    return {u"按现在的定位（横坐标%1，纵坐标%2，%3）打印，证明有内容会超出A4纸的%4，印不到纸上。\n仍要打印吗？"_s.arg(X)
                .arg(Y)
                .arg(orientation, edges),
            u"询问！"_s, Icon::Question};
}

// The certificate the main window shows, as stored.
printing::CertificateValues shown(CertificatePrintFixture &f)
{
    const store::RecordRow &record = f.session->登记.当前记录();
    return printing::CertificateValues::fromRecord(record, record.text(u"母亲身份证号"_s),
                                                   record.text(u"父亲身份证号"_s));
}

QString storedText(CertificatePrintFixture &f, const QString &field)
{
    return f.session->engine.file(store::别名::sj).readAt(1, field).toString();
}

// Types over the box's text as a clerk does, which starts modifying the shown record.
void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

QString textAt(const PrintSteps &steps, int x, int y)
{
    QStringList texts;
    for (const PrintStep &step : steps)
        if (step.kind == PrintStep::Kind::Text && step.x == x && step.y == y)
            texts << step.text;
    return texts.size() == 1 ? texts.first() : u"(%1 texts)"_s.arg(texts.size());
}

} // namespace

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
};

void TestCertificatePrint::firstPrintAdvisesOnceThenPrints()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 0);
    QVERIFY(f.setSettings({{u"yy"_s, 1}}));

    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(), onlyBox(advice, u"提示！"_s, Icon::Information));
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 1);
    QCOMPARE(f.platform.formPrinter.jobs.size(), 1);
    QVERIFY(f.platform.formPrinter.jobs.first().ended);

    f.platform.messages.clear();
    QVERIFY(choose(f.打印()));
    QVERIFY(f.platform.messages.boxes().isEmpty());
    QCOMPARE(f.platform.formPrinter.jobs.size(), 2);
    QCOMPARE(f.platform.formPrinter.jobs.at(1).steps, f.platform.formPrinter.jobs.at(0).steps);
    QCOMPARE(f.session->登记.显示文件别名(), store::别名::sj);
    QCOMPARE(f.edit(u"新生儿姓名"_s)->text(), u"示范一"_s);
    // Each form spent is in the trail, with the record it was spent on.
    QStringList prints;
    for (const store::AuditEntry &entry : testing_support::auditEntries(f.session->dataFile(u".audit.kx"_s)))
        if (entry.event == u"打印出生证"_s)
            prints << entry.babyName + u' ' + testing_support::auditDetail(entry, u"打印方向"_s)->after + u' ' +
                          testing_support::auditDetail(entry, u"输出到"_s)->after;
    QCOMPARE(prints, QStringList(2, u"示范一 横向 打印机"_s));
}

void TestCertificatePrint::wholeSheetAtTheStoredOffsets_data()
{
    QTest::addColumn<QString>("横坐标");
    QTest::addColumn<QString>("纵坐标");
    QTest::addColumn<int>("yy");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");
    QTest::addColumn<QString>("offEdges"); // empty: all on the sheet, printed without a question

    QTest::newRow("first-run offsets, landscape") << u"220"_s << u"240"_s << 1 << 220 << 240 << QString();
    QTest::newRow("first-run offsets, 纵向") << u"220"_s << u"240"_s << 0 << 220 << 240 << QString();
    QTest::newRow("12.7 prints like 12, -5.5 like -5, landscape")
        << u"12.7"_s << u"-5.5"_s << 1 << 12 << -5 << u"左边、上边"_s;
    QTest::newRow("empty and text print at 0; other codes pass unchanged")
        << QString() << u"abc"_s << 3 << 0 << 0 << u"左边、上边"_s;
}

void TestCertificatePrint::wholeSheetAtTheStoredOffsets()
{
    QFETCH(QString, 横坐标);
    QFETCH(QString, 纵坐标);
    QFETCH(int, yy);
    QFETCH(int, X);
    QFETCH(int, Y);
    QFETCH(QString, offEdges);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"横坐标"_s, 横坐标}, {u"纵坐标"_s, 纵坐标}, {u"yy"_s, yy}, {u"dyxz"_s, 1}}));

    if (!offEdges.isEmpty())
        f.platform.messages.answerNext(Answer::Yes);
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(),
             offEdges.isEmpty()
                 ? QList<testing_support::Box>{}
                 : QList<testing_support::Box>{出界询问(X, Y, yy == 1 ? u"横向"_s : u"纵向"_s, offEdges)});
    const auto &printer = f.platform.formPrinter;
    QCOMPARE(printer.jobs.size(), 1);
    const testing_support::RecordedJob &job = printer.jobs.first();
    QCOMPARE(job.status, u"正在打印示范一的出生医学证明！"_s);
    QCOMPARE(job.orientation, yy);
    QVERIFY(job.ended);
    QCOMPARE(job.steps, printing::证明版面(shown(f), X, Y));
    QCOMPARE(printer.callsOutsideAJob, 0);
}

void TestCertificatePrint::offTheSheetAsksBeforeTheFirstPrintAdvice_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("printed");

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
    f.platform.messages.answerNext(answer);
    QVERIFY(choose(f.打印()));

    QList<testing_support::Box> boxes{出界询问(600, 240, u"横向"_s, u"右边"_s)};
    if (printed)
        boxes.append({advice, u"提示！"_s, Icon::Information});
    QCOMPARE(f.platform.messages.boxes(), boxes);
    QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::No);
    QCOMPARE(f.platform.formPrinter.jobs.size(), printed ? 1 : 0);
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
    QCOMPARE(textAt(steps, 230, 260), u"示范一"_s);
    QCOMPARE(textAt(steps, 260, 607), u"1 1 0 1 0 5  1 9 7 5 0 6 1 5 0 0 2 8"_s);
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
    retype(f.edit(u"父亲身份证"_s), QString());
    QVERIFY(f.session->登记.编辑状态() == session::EditMode::修改);

    f.platform.messages.answerNext(answer);
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(), boxes);
    QVERIFY(f.session->登记.编辑状态() != session::EditMode::修改);
    QCOMPARE(storedText(f, u"母亲身份证号"_s), mother);
    QCOMPARE(f.edit(u"母亲身份证"_s)->text(), mother);

    QCOMPARE(f.platform.formPrinter.jobs.size(), 1);
    const PrintSteps &steps = f.platform.formPrinter.jobs.first().steps;
    QCOMPARE(textAt(steps, 260, 607), motherOnPage);
    QCOMPARE(textAt(steps, 260, 772), fatherOnPage);
    // Both side parts agree with the main page.
    QCOMPARE(textAt(steps, 216 + 1510, 254 + 280), mother);
    QCOMPARE(textAt(steps, 816 + 1510, 254 + 280), mother);
    QCOMPARE(textAt(steps, 216 + 1510, 254 + 490), storedText(f, u"父亲身份证号"_s));
}

void TestCertificatePrint::refusedSavePrintsNothing()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    retype(f.edit(u"母亲身份证"_s), u"11010549"_s);

    f.platform.messages.answerNext(Answer::Yes);
    QVERIFY(choose(f.打印()));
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
    QVERIFY(f.addRecord({{u"新生儿姓名"_s, u"查询到的"_s}}));
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    query::查询条件 byName;
    byName.输入文字 = u"查询到的"_s;
    byName.内容 = u"查询到的"_s;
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
    QVERIFY(f.setSettings({{u"横坐标"_s, u"300"_s}}));
    QVERIFY(choose(f.打印()));
    QCOMPARE(textAt(f.platform.formPrinter.jobs.at(0).steps, 230, 260), u"示范一"_s);
    QCOMPARE(textAt(f.platform.formPrinter.jobs.at(1).steps, 310, 260), u"示范一"_s);
}

void TestCertificatePrint::failedStartIsTold()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    f.platform.formPrinter.startAnswer = Printer::Start::Failed;
    f.platform.formPrinter.failureText = u"打印机“前台”无法开始打印，证明没有打印。"_s;
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(u"打印机“前台”无法开始打印，证明没有打印。"_s, u"错误"_s, Icon::Error));
    QVERIFY(f.platform.formPrinter.jobs.isEmpty());
    QCOMPARE(f.platform.formPrinter.callsOutsideAJob, 0);
}

void TestCertificatePrint::failedEndIsTold()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    f.platform.formPrinter.endSucceeds = false;
    f.platform.formPrinter.failureText = u"打印机“前台”没有完成打印，请检查打印机后重新打印。"_s;
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(u"打印机“前台”没有完成打印，请检查打印机后重新打印。"_s, u"错误"_s, Icon::Error));
}

void TestCertificatePrint::declinedPdfFileIsQuiet()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
    f.platform.formPrinter.startAnswer = Printer::Start::Cancelled;
    QVERIFY(choose(f.打印()));
    QVERIFY(f.platform.messages.boxes().isEmpty());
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
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"没有安装打印机，出生医学证明已存为PDF文件：\n"_s +
                                                      QDir::toNativeSeparators(f.dir.filePath(u"证明.pdf"_s)),
                                                  u"提示！"_s, Icon::Information));
}

void TestCertificatePrint::emptyRegisterPrintsNothing()
{
    CertificatePrintFixture f;
    {
        store::RecordHandle sj = f.session->engine.file(store::别名::sj);
        sj.first();
        sj.deleteCurrent();
        QVERIFY(sj.purge());
    }
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.打印()));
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

    QTest::newRow("yes: asked, advised, printed") << false << Answer::Yes << true << true;
    QTest::newRow("no: nothing printed, the advice waits") << false << Answer::No << true << false;
    QTest::newRow("voided: printed without a question") << true << Answer::Yes << false << true;
}

void TestCertificatePrint::doubtfulCertificateAsksFirst()
{
    QFETCH(bool, voided);
    QFETCH(Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, printed);

    CertificatePrintFixture f;
    {
        store::RecordHandle sj = f.session->engine.file(store::别名::sj);
        sj.first();
        QVERIFY(sj.write(
            QVariantMap{{u"母亲身份证号"_s, u"110105197506150023"_s}, {u"体重"_s, u"200"_s}, {u"是否作废"_s, voided}}));
    }
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"yy"_s, 1}}));
    if (asked)
        f.platform.messages.answerNext(answer);
    QVERIFY(choose(f.打印()));

    QList<testing_support::Box> boxes;
    if (asked)
        boxes.append({u"这份证明有以下内容可能填错了，请核对：\n"
                      u"1、体重为200克，应在300至7000克之间\n"
                      u"2、母亲身份证号的校验位应为8，输入的是3\n"
                      u"仍要打印吗？"_s,
                      u"提醒！"_s, Icon::Warning});
    if (printed)
        boxes.append({advice, u"提示！"_s, Icon::Information});
    QCOMPARE(f.platform.messages.boxes(), boxes);
    if (asked) {
        QCOMPARE(f.platform.messages.shown().first().buttons, (QList<Answer>{Answer::Yes, Answer::No}));
        QCOMPARE(f.platform.messages.shown().first().defaultButton, Answer::No);
    }
    QCOMPARE(f.platform.formPrinter.jobs.size(), printed ? 1 : 0);
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), printed ? 1 : 0);
}

QTEST_MAIN(TestCertificatePrint)
#include "test_certificate_print.moc"
