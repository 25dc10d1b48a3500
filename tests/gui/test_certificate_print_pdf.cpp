// The Qt printer on a machine without a printer: the certificate goes to a PDF
// file the clerk chooses, and every value stands where its offset puts it on
// the paper (read back with poppler's pdftotext); a Chinese run ends where the
// check for the sheet's edges reckons it does.
#include "platform/printer_qt.h"
#include "printing/core/certificate_layout.h"
#include "printing/core/certificate_sheet_bounds.h"
#include "support/gui/fake_platform.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace Qt::StringLiterals;
using platform::Printer;
using platform::QtFormPrinter;

namespace {

// A word as pdftotext -bbox reports it, in points from the page's top-left corner.
struct Word
{
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

struct PdfText
{
    double width = 0;
    double height = 0;
    QList<Word> words;
};

PdfText readPdf(const QString &file)
{
    PdfText result;
    QProcess process;
    process.start(u"pdftotext"_s, {u"-bbox"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, file, u"-"_s});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return result;
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpression page(uR"re(<page width="([\d.]+)" height="([\d.]+)">)re"_s);
    if (const auto match = page.match(html); match.hasMatch()) {
        result.width = match.captured(1).toDouble();
        result.height = match.captured(2).toDouble();
    }
    const QRegularExpression word(
        uR"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        // The CJK fonts map some glyphs to their Kangxi radical forms (⼩ for 小); NFKC undoes that.
        const QString text = match.captured(5).normalized(QString::NormalizationForm_KC);
        result.words.append({text, match.captured(1).toDouble(), match.captured(2).toDouble(),
                             match.captured(3).toDouble(), match.captured(4).toDouble()});
    }
    return result;
}

double millimetres(double points)
{
    return points * 25.4 / 72.0;
}

printing::CertificateValues sample()
{
    printing::CertificateValues v;
    v.新生儿姓名 = u"张小宝"_s;
    v.性别 = u"男"_s;
    v.出生时间 = QDateTime(QDate(2004, 3, 3), QTime(8, 5));
    v.签发日期 = QDateTime(QDate(2004, 3, 20), QTime(0, 0));
    v.健康状况 = u"良好"_s;
    v.出生地点分类 = u"医院"_s;
    v.母亲姓名 = u"李母"_s;
    v.家庭住址 = u"试点银行"_s;
    v.胞胎 = u"单胎"_s;
    v.母亲身份证 = u"110105198001010022"_s;
    return v;
}

} // namespace

class TestCertificatePrintPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void valuesStandAtTheirPlacesOnThePage();
    void aNameWithoutSuffixGetsPdf();
    void declinedFileChoicePrintsNothing();
    void unwritableFileIsAFailureNamingIt();
    void endWithoutStartIsAFailure();
    void withoutAPrinterTheSheetIsThePdfFiles();
    void aPrinterSinceRemovedIsAFailureNamingIt();

private:
    QTemporaryDir m_dir;
};

void TestCertificatePrintPdf::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY2(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(), "pdftotext (poppler-utils) is not installed");
}

void TestCertificatePrintPdf::valuesStandAtTheirPlacesOnThePage()
{
    testing_support::FakeFileDialogs files;
    QtFormPrinter printer(files, [] { return QStringList(); });
    const QString file = m_dir.filePath(u"证明.pdf"_s);
    files.nextFileName(file);

    printer.setJobStatus(u"正在打印张小宝的出生医学证明！"_s);
    QCOMPARE(printer.startDocument({}, 0, nullptr), Printer::Start::Started);
    for (const printing::PrintStep &step : printing::证明版面(sample(), 220, 240)) {
        if (step.kind == printing::PrintStep::Kind::FontSize)
            printer.setFontSize(step.size);
        else
            printer.writeText(step.x, step.y, step.text);
    }
    QVERIFY(printer.endDocument());
    QCOMPARE(printer.pdfFile(), file);
    QVERIFY(files.allAnswersUsed());
    QCOMPARE(files.filters, QStringList{u"PDF 文件 (*.pdf)"_s});

    if (qEnvironmentVariableIsSet("XIUHE_KEEP_PDF"))
        QFile::copy(file, qEnvironmentVariable("XIUHE_KEEP_PDF"));
    const PdfText pdf = readPdf(file);
    // An A4 sheet laid landscape holds the main page and both side parts.
    QCOMPARE(qRound(pdf.width), 842);
    QCOMPARE(qRound(pdf.height), 595);

    // The distance in millimetres from (x, y) to the top-left corner of the
    // nearest word with that text; the same text prints on each side part too.
    auto distance = [&pdf](const QString &text, double x, double y) {
        double nearest = 1e9;
        for (const Word &word : pdf.words)
            if (word.text == text)
                nearest = std::min(nearest, std::hypot(millimetres(word.xMin) - x, millimetres(word.yMin) - y));
        return nearest;
    };
    // The name on the main page at (230, 260), the home address on the second
    // side part at (220 + 596 + 1480, 240 + 14 + 560), the mother's name on
    // the first at (220 - 4 + 1480, 240 + 14 + 140).
    QVERIFY2(distance(u"张小宝"_s, 23.0, 26.0) <= 0.2, qPrintable(QString::number(distance(u"张小宝"_s, 23.0, 26.0))));
    QVERIFY2(distance(u"试点银行"_s, 229.6, 81.4) <= 0.2,
             qPrintable(QString::number(distance(u"试点银行"_s, 229.6, 81.4))));
    QVERIFY2(distance(u"李母"_s, 169.6, 39.4) <= 0.2, qPrintable(QString::number(distance(u"李母"_s, 169.6, 39.4))));

    // A Chinese run ends where the check for the sheet's edges reckons it does.
    const QRectF ink = printing::文字占位(220 + 596 + 1480, 240 + 14 + 560, 10, u"试点银行"_s);
    double nearestEnd = 1e9;
    for (const Word &word : pdf.words)
        if (word.text == u"试点银行"_s && std::abs(millimetres(word.xMin) - ink.left() / 10) <= 0.2)
            nearestEnd = millimetres(word.xMax);
    QVERIFY2(std::abs(nearestEnd - ink.right() / 10) <= 0.2,
             qPrintable(u"%1 mm, reckoned %2 mm"_s.arg(nearestEnd).arg(ink.right() / 10)));
}

void TestCertificatePrintPdf::aNameWithoutSuffixGetsPdf()
{
    testing_support::FakeFileDialogs files;
    QtFormPrinter printer(files, [] { return QStringList(); });
    files.nextFileName(m_dir.filePath(u"无后缀"_s));
    QCOMPARE(printer.startDocument({}, 1, nullptr), Printer::Start::Started);
    printer.setFontSize(10);
    printer.writeText(100, 100, u"示范一"_s);
    QVERIFY(printer.endDocument());
    QCOMPARE(printer.pdfFile(), m_dir.filePath(u"无后缀.pdf"_s));
    QVERIFY(QFile::exists(printer.pdfFile()));
}

void TestCertificatePrintPdf::declinedFileChoicePrintsNothing()
{
    testing_support::FakeFileDialogs files; // no name queued: the clerk cancels
    QtFormPrinter printer(files, [] { return QStringList(); });
    QCOMPARE(printer.startDocument({}, 0, nullptr), Printer::Start::Cancelled);
    QCOMPARE(files.captions.size(), 1);
    QVERIFY(printer.pdfFile().isEmpty());
    printer.writeText(0, 0, u"没有文档时不写"_s);
    QVERIFY(!printer.endDocument());
}

void TestCertificatePrintPdf::unwritableFileIsAFailureNamingIt()
{
    testing_support::FakeFileDialogs files;
    QtFormPrinter printer(files, [] { return QStringList(); });
    const QString file = m_dir.filePath(u"没有这个文件夹/证明.pdf"_s);
    files.nextFileName(file);
    QCOMPARE(printer.startDocument({}, 0, nullptr), Printer::Start::Failed);
    QVERIFY2(printer.failure().contains(QDir::toNativeSeparators(file)), qPrintable(printer.failure()));
    QVERIFY(printer.pdfFile().isEmpty());
    QVERIFY(!QFile::exists(file));
}

void TestCertificatePrintPdf::endWithoutStartIsAFailure()
{
    testing_support::FakeFileDialogs files;
    QtFormPrinter printer(files, [] { return QStringList(); });
    QVERIFY(!printer.endDocument());
    QVERIFY(!printer.failure().isEmpty());
}

void TestCertificatePrintPdf::withoutAPrinterTheSheetIsThePdfFiles()
{
    testing_support::FakeFileDialogs files;
    QtFormPrinter printer(files, [] { return QStringList(); });
    QVERIFY(!printer.printerInstalled());
    // Whatever was chosen once and whatever the code: A4 across, all of it reached.
    const auto sheet = printer.sheet(testing_support::RecordingPrinter::formA4(), 0);
    QVERIFY(sheet);
    QVERIFY(sheet->printerName.isEmpty());
    QCOMPARE(sheet->size, QSizeF(297, 210));
    QCOMPARE(sheet->printable, QRectF(0, 0, 297, 210));
    QVERIFY(sheet->landscape);
    QVERIFY(files.captions.isEmpty()); // no file asked for before printing
}

void TestCertificatePrintPdf::aPrinterSinceRemovedIsAFailureNamingIt()
{
    testing_support::FakeFileDialogs files;
    QtFormPrinter printer(files, [] { return QStringList{u"前台"_s}; });
    QVERIFY(printer.printerInstalled());
    const platform::FormPaper gone{u"证卡打印机"_s, u"A4"_s, QSizeF(210, 297)};
    QVERIFY(!printer.sheet(gone, 1));
    QCOMPARE(printer.failure(),
             u"证明打印机“证卡打印机”不在这台电脑上，证明没有打印。请在 设置 → 打印机设置… 中重新选择。"_s);
    QCOMPARE(printer.startDocument(gone, 1, nullptr), Printer::Start::Failed);
    QVERIFY(files.captions.isEmpty());
}

QTEST_MAIN(TestCertificatePrintPdf)
#include "test_certificate_print_pdf.moc"
