// 打印 as the clerk uses it: the record shown goes onto the certificate form
// through the printer, at the offsets the settings hold at that moment, with
// the first-print advice once, and the clerk told when anything went wrong.
#include "printing/core/certificate_id_run.h"
#include "printing/core/certificate_layout.h"
#include "record_form/record_form.h"
#include "session/current_file.h"
#include "session/main_view.h"
#include "session/session.h"
#include "store/record_engine.h"
#include "support/gui/certificate_print_fixture.h"
#include "support/gui/shell_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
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

// The certificate the main window shows, as the print takes it.
printing::CertificateValues shown(CertificatePrintFixture &f)
{
    return printing::CertificateValues::fromRecord(f.session->engine.currentRow(), f.edit(u"母亲身份证"_s)->text(),
                                                   f.edit(u"父亲身份证"_s)->text());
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
    void namesAndIdentityRunLandWhereTheFormHasThem();
    void mainPageTakesTheIdentityBoxesAsTyped();
    void printsTheRecordShownInQueryMode();
    void settingsChangedBetweenPrintsTakeEffectAtOnce();
    void failedStartIsTold();
    void failedEndIsTold();
    void declinedPdfFileIsQuiet();
    void pdfFileIsNamed();
    void emptyRegisterPrintsNothing();
};

void TestCertificatePrint::firstPrintAdvisesOnceThenPrints()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 0);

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
    // The main window's file stays current after printing.
    QCOMPARE(f.session->engine.currentAlias(), session::别名::sj);
}

void TestCertificatePrint::wholeSheetAtTheStoredOffsets_data()
{
    QTest::addColumn<QString>("横坐标");
    QTest::addColumn<QString>("纵坐标");
    QTest::addColumn<int>("yy");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");

    QTest::newRow("first-run offsets, portrait") << u"220"_s << u"240"_s << 0 << 220 << 240;
    QTest::newRow("12.7 prints like 12, -5.5 like -5, landscape") << u"12.7"_s << u"-5.5"_s << 1 << 12 << -5;
    QTest::newRow("empty and text print at 0; other codes pass unchanged") << QString() << u"abc"_s << 3 << 0 << 0;
}

void TestCertificatePrint::wholeSheetAtTheStoredOffsets()
{
    QFETCH(QString, 横坐标);
    QFETCH(QString, 纵坐标);
    QFETCH(int, yy);
    QFETCH(int, X);
    QFETCH(int, Y);

    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"横坐标"_s, 横坐标}, {u"纵坐标"_s, 纵坐标}, {u"yy"_s, yy}, {u"dyxz"_s, 1}}));

    QVERIFY(choose(f.打印()));
    QVERIFY(f.platform.messages.boxes().isEmpty());
    const auto &printer = f.platform.formPrinter;
    QCOMPARE(printer.jobs.size(), 1);
    const testing_support::RecordedJob &job = printer.jobs.first();
    QCOMPARE(job.status, u"正在打印示范一的出生医学证明！"_s);
    QCOMPARE(job.orientation, yy);
    QVERIFY(job.ended);
    QCOMPARE(job.steps, printing::证明版面(shown(f), X, Y));
    QCOMPARE(printer.callsOutsideAJob, 0);
}

void TestCertificatePrint::namesAndIdentityRunLandWhereTheFormHasThem()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
    QVERIFY(choose(f.打印()));
    const PrintSteps &steps = f.platform.formPrinter.jobs.first().steps;
    QCOMPARE(textAt(steps, 230, 260), u"示范一"_s);
    QCOMPARE(textAt(steps, 260, 607), u"1 2 3 4 5 6  7 8 9 1 2 3 4 5 6 7 8 9"_s);
    QCOMPARE(textAt(steps, 1696, 184), u"示范一"_s);
    QCOMPARE(textAt(steps, 2296, 184), u"示范一"_s);
}

void TestCertificatePrint::mainPageTakesTheIdentityBoxesAsTyped()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
    QLineEdit *mother = f.edit(u"母亲身份证"_s);
    QLineEdit *father = f.edit(u"父亲身份证"_s);
    mother->setFocus();
    mother->selectAll();
    QTest::keyClicks(mother, u"110105491231002"_s);
    father->setFocus();
    father->selectAll();
    QTest::keyClick(father, Qt::Key_Delete);
    QCOMPARE(mother->text(), u"110105491231002"_s);
    QCOMPARE(father->text(), QString());

    QVERIFY(choose(f.打印()));
    const PrintSteps &steps = f.platform.formPrinter.jobs.first().steps;
    // 15 pieces, then the three empty ones with their spaces; an empty box gives only the spaces.
    QCOMPARE(textAt(steps, 260, 607), u"1 1 0 1 0 5  4 9 1 2 3 1 0 0 2   "_s);
    QCOMPARE(textAt(steps, 260, 772), QString(18, u' '));
    // The side parts print the stored numbers.
    QCOMPARE(textAt(steps, 216 + 1510, 254 + 280), u"123456789123456789"_s);
    QCOMPARE(textAt(steps, 816 + 1510, 254 + 490), u"123456789123456789"_s);
}

void TestCertificatePrint::printsTheRecordShownInQueryMode()
{
    CertificatePrintFixture f;
    QVERIFY(f.addRecord({{u"新生儿姓名"_s, u"查询到的"_s}}));
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
    {
        // A query's result in view, as the query window leaves it.
        session::CurrentFile use(*f.session, session::别名::sj);
        QVERIFY(f.session->engine.copyMatching(f.session->dataFile(u"cx.kx"_s), [](const store::RecordRow &row) {
            return row.text(u"新生儿姓名"_s) == u"查询到的"_s;
        }));
        QVERIFY(f.session->engine.open(f.session->dataFile(u"cx.kx"_s)));
    }
    f.session->主窗口记录文件 = session::别名::cx;
    f.session->回到主窗口记录文件();
    f.session->mainView->显示当前记录();

    QVERIFY(choose(f.打印()));
    QCOMPARE(textAt(f.platform.formPrinter.jobs.first().steps, 230, 260), u"查询到的"_s);
    QCOMPARE(f.session->engine.currentAlias(), session::别名::cx);
}

void TestCertificatePrint::settingsChangedBetweenPrintsTakeEffectAtOnce()
{
    CertificatePrintFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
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
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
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
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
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
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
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
    QVERIFY(f.setSettings({{u"dyxz"_s, 1}}));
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
        session::CurrentFile use(*f.session, session::别名::sj);
        f.session->engine.first();
        f.session->engine.deleteCurrent();
        QVERIFY(f.session->engine.purge());
    }
    QVERIFY(f.loggedIn());
    QVERIFY(choose(f.打印()));
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"当前没有可打印的记录！"_s, u"提示！"_s, Icon::Information));
    QVERIFY(f.platform.formPrinter.jobs.isEmpty());
    // The advice waits for a print that happens.
    QCOMPARE(f.setting(u"dyxz"_s).toInt(), 0);
}

QTEST_MAIN(TestCertificatePrint)
#include "test_certificate_print.moc"
