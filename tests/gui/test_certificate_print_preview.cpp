// The calibration preview: the certificate at the offsets over a millimetre
// grid with the origin marked, over a scan of the blank form at true size,
// and the scan the clerk chose remembered for next time.
#include "platform/platform.h"
#include "printing/certificate_calibration_sheet.h"
#include "printing/certificate_preview_window.h"
#include "printing/certificate_scan_image.h"
#include "printing/core/certificate_scan_setting.h"
#include "support/gui/fake_platform.h"

#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using printing::CalibrationSheet;
using printing::CertificateValues;
using testing_support::onlyBox;

namespace {

// At 10000 dots to the metre a millimetre is 10 pixels, so positions given in tenths of a
// millimetre double as pixel coordinates: an offset of 220 is column 220.
constexpr int dotsPerMetreAt254Dpi = 10000; // one pixel per tenth of a millimetre

QImage paperImage()
{
    // A landscape A4 sheet of 297 by 210 mm at 10 pixels a millimetre. The resolution belongs to
    // the image because the painter takes its physical scale from it.
    QImage image(2970, 2100, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetreAt254Dpi);
    image.setDotsPerMeterY(dotsPerMetreAt254Dpi);
    image.fill(Qt::white);
    return image;
}

// A picture file of a given size in pixels and resolution, all one colour.
QString writeScan(const QString &path, QSize pixels, int dotsPerMetre, QColor colour)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(colour);
    // A reader can work out the picture's size in millimetres only from this resolution, which is
    // saved along with the pixels.
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    // The path's suffix selects the format. An empty string reports a failed save, so callers can
    // check the path before using it.
    return image.save(path) ? path : QString();
}

CertificateValues values()
{
    CertificateValues v;
    v.新生儿姓名 = u"张小宝"_s;
    v.性别 = u"男"_s;
    v.出生地点分类 = u"医院"_s;
    return v;
}

// A4 laid as the job lays it; the printer reaches all but `margin` millimetres of each edge.
platform::FormSheet a4(bool landscape, double margin)
{
    platform::FormSheet sheet;
    sheet.printerName = u"证卡打印机"_s;
    sheet.paperName = u"A4"_s;
    sheet.landscape = landscape;
    sheet.size = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    // The reachable area is pulled in by the margin on all four sides: for upright A4 and 6.35 it
    // runs from 6.35 to 203.65 mm across and from 6.35 to 290.65 mm down.
    sheet.printable = QRectF(QPointF(0, 0), sheet.size).adjusted(margin, margin, -margin, -margin);
    return sheet;
}

platform::FormSheet across()
{
    return a4(true, 0);
}

// Ink is told from the light grid by brightness alone. Pure red also counts as dark, since
// qGray(255, 0, 0) is 87, so areas counted for ink must stay clear of the origin's cross.
bool isDark(QRgb pixel)
{
    return qGray(pixel) < 100;
}

bool isReddish(QRgb pixel)
{
    return qRed(pixel) > 150 && qGreen(pixel) < 120 && qBlue(pixel) < 120;
}

// QRect's bottom() and right() are the last row and column inside the rectangle, hence the
// inclusive loops: QRect(230, 260, 120, 40) covers columns 230 to 349 and rows 260 to 299. The
// area has to lie within the image.
int darkPixelsIn(const QImage &image, QRect area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += isDark(image.pixel(x, y)) ? 1 : 0;
    return count;
}

} // namespace

class TestCertificatePrintPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawsGridOriginAndValuesAtTheirPlaces();
    void drawsTheScanAtItsTrueSize();
    void drawsThePaperItWouldPrintOn();
    void namesThePaperAndWhatWouldBeLost();
    void scanSize_data();
    void scanSize();
    void pdfScanTakesItsFirstPageSize();
    void chosenScanIsShownAndRemembered();
    void unreadableScanIsRefusedWithAMessage();
    void vanishedRememberedScanIsSaidInTheWindow();
    void screenshots();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<testing_support::FakePlatform> m_fake;
    // The order of these two fields matters. This initializer calls makePlatform(), which fills
    // m_fake, so m_fake must already be constructed; declared the other way round, its own
    // construction would come later and lose the fake.
    platform::Platform m_platform{makePlatform()};
    platform::Platform makePlatform();
};

platform::Platform TestCertificatePrintPreview::makePlatform()
{
    m_fake = std::make_unique<testing_support::FakePlatform>();
    return m_fake->get();
}

void TestCertificatePrintPreview::init()
{
    // The remembered scan is stored under this folder, so each test, and each data row, starts
    // with a new one; otherwise a scan chosen in one would already be loaded in the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // One fake platform serves the whole run, so messages left from an earlier test have to go.
    m_fake->messages.clear();
}

void TestCertificatePrintPreview::cleanup()
{
    // A file name that was queued but that no dialog asked for fails the test here, even if its
    // other checks passed.
    QVERIFY(m_fake->allAnswersUsed());
}

void TestCertificatePrintPreview::drawsGridOriginAndValuesAtTheirPlaces()
{
    QImage image = paperImage();
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        printing::画定位预览(painter, CalibrationSheet{220, 240, across(), values(), std::nullopt});
    }
    // The origin's cross is red at (220, 240).
    QVERIFY(isReddish(image.pixel(220 + 40, 240)));
    // Both arms are probed 40 pixels, or 4 mm, from the crossing, so the cross has to reach at
    // least that far to the right and downwards.
    QVERIFY(isReddish(image.pixel(220, 240 + 40)));
    // A centimetre line of the grid at x = 100 is drawn, light.
    const QRgb grid = image.pixel(100, 1500);
    QVERIFY(grid != qRgb(255, 255, 255));
    // The grid has to stay brighter than the limit of 100 in isDark(), or its lines would be
    // counted as ink in the checks below.
    QVERIFY(qGray(grid) > 120);
    // The name's line starts at (230, 260): ink right below and right of it, none above or left of it.
    QVERIFY(darkPixelsIn(image, QRect(230, 260, 120, 40)) > 50);
    // Columns 170 to 214 and rows 262 to 291 avoid both the upright arm at column 220 and the
    // level arm at row 240.
    QCOMPARE(darkPixelsIn(image, QRect(170, 262, 45, 30)), 0); // left of the origin's cross
    // The first side part's name at (1696, 184).
    QVERIFY(darkPixelsIn(image, QRect(1696, 184, 120, 40)) > 50);
}

void TestCertificatePrintPreview::drawsTheScanAtItsTrueSize()
{
    QImage image = paperImage();
    printing::FormScan scan;
    // The picture has only 10 by 10 pixels and is square, while its stated size is 50 by 20 mm. It
    // can fill 500 by 200 pixels only if drawing goes by the millimetres and ignores the pixel
    // count.
    scan.image = QImage(10, 10, QImage::Format_RGB32);
    scan.image.fill(QColor(0, 160, 0));
    scan.millimetres = QSizeF(50, 20); // 500 × 200 tenths
    {
        QPainter painter(&image);
        printing::画定位预览(painter, CalibrationSheet{220, 240, across(), std::nullopt, scan});
    }
    auto greenish = [](QRgb pixel) { return qGreen(pixel) > 120 && qRed(pixel) < 100; };
    // The scan's corner is at (500, 200). The probes lie just inside it, just right of it and just
    // below it, and none of them falls on a millimetre line, which would be a multiple of 10.
    QVERIFY(greenish(image.pixel(495, 195)));
    QVERIFY(!greenish(image.pixel(506, 195)));
    QVERIFY(!greenish(image.pixel(495, 206)));
    // Without values nothing but the grid and the origin is drawn.
    QCOMPARE(darkPixelsIn(image, QRect(1696, 184, 120, 40)), 0);
}

void TestCertificatePrintPreview::drawsThePaperItWouldPrintOn()
{
    // Upright A4 whose printer leaves 6.35 mm at each edge.
    QImage image(2100, 2970, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMetreAt254Dpi);
    image.setDotsPerMeterY(dotsPerMetreAt254Dpi);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        printing::画定位预览(painter, CalibrationSheet{220, 240, a4(false, 6.35), std::nullopt, std::nullopt});
    }
    // Neutral and between white and ink: the red and blue parts nearly agree, and the brightness
    // lies between 150 and 230.
    auto grey = [](QRgb pixel) {
        return qAbs(qRed(pixel) - qBlue(pixel)) < 8 && qGray(pixel) < 230 && qGray(pixel) > 150;
    };
    // Between the millimetre lines: greyed in the margin, white within reach.
    QVERIFY(grey(image.pixel(35, 1505)));
    // Row 2955 is 295.5 mm down, beyond the 290.65 mm the printer reaches; column 35 above is 3.5
    // mm in, within the 6.35 mm margin.
    QVERIFY(grey(image.pixel(1005, 2955)));
    QCOMPARE(image.pixel(1005, 1505), qRgb(255, 255, 255));
    // The grid runs down the whole upright sheet.
    QVERIFY(image.pixel(1000, 2900) != qRgb(255, 255, 255));
}

// An address on the second side part starts at 220 + 596 + 1480 = 2296 tenths, or 229.6 mm, which
// is off an upright sheet 210 mm wide. The landscape sheet is reached up to 290.65 mm, so the same
// offsets bring no warning there.
void TestCertificatePrintPreview::namesThePaperAndWhatWouldBeLost()
{
    printing::证明预览窗口 window(m_platform, m_dir->path(), 220, 240, a4(false, 6.35), values());
    QCOMPARE(window.sheet().paper, a4(false, 6.35));
    const QString text = window.findChild<QLabel *>(u"预览说明"_s)->text();
    QVERIFY2(text.contains(u"打印机“证卡打印机”的A4纸（纵向），灰色部分打印机印不到。"_s), qPrintable(text));
    QVERIFY2(text.contains(u"印不到纸上：第二副联的全部内容。"_s), qPrintable(text));

    printing::证明预览窗口 wide(m_platform, m_dir->path(), 220, 240, a4(true, 6.35), values());
    QVERIFY(!wide.findChild<QLabel *>(u"预览说明"_s)->text().contains(u"印不到纸上"_s));
}

void TestCertificatePrintPreview::scanSize_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("dotsPerMetre");
    QTest::addColumn<QSizeF>("millimetres");

    // 600 pixels at 11811 to the metre are 0.0508 m, or 50.8 mm; in the next row 1754 / 5906 gives
    // 297.0 mm.
    QTest::newRow("300 dpi") << QSize(600, 300) << 11811 << QSizeF(50.8, 25.4);
    QTest::newRow("150 dpi") << QSize(1754, 1240) << 5906 << QSizeF(297.0, 210.0);
}

void TestCertificatePrintPreview::scanSize()
{
    QFETCH(QSize, pixels);
    QFETCH(int, dotsPerMetre);
    QFETCH(QSizeF, millimetres);

    // PNG keeps the resolution per metre, but JPEG keeps whole dots per inch or centimetre, so the
    // size read back may differ slightly; the 0.3 mm tolerance allows for that.
    for (const QString &suffix : {u"png"_s, u"jpg"_s}) {
        const QString path = writeScan(m_dir->filePath(u"空白证明."_s + suffix), pixels, dotsPerMetre, Qt::gray);
        QVERIFY(!path.isEmpty());
        QString error;
        const auto scan = printing::读入表格扫描图(path, &error);
        QVERIFY2(scan, qPrintable(error));
        QCOMPARE(scan->image.size(), pixels);
        QVERIFY2(qAbs(scan->millimetres.width() - millimetres.width()) < 0.3, qPrintable(suffix));
        QVERIFY2(qAbs(scan->millimetres.height() - millimetres.height()) < 0.3, qPrintable(suffix));
    }
}

void TestCertificatePrintPreview::pdfScanTakesItsFirstPageSize()
{
    const QString path = m_dir->filePath(u"空白证明.pdf"_s);
    {
        // The painter and then the writer are destroyed at the end of this scope, which completes
        // the file before it is read.
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QSizeF(270, 190), QPageSize::Millimeter));
        // Without margins the painter's origin is the corner of the paper, so the black square
        // covers the rendered page's top-left pixels and (2, 2) must be dark.
        writer.setPageMargins({});
        QPainter painter(&writer);
        painter.fillRect(QRect(0, 0, 500, 500), Qt::black);
    }
    QString error;
    const auto scan = printing::读入表格扫描图(path, &error);
    QVERIFY2(scan, qPrintable(error));
    QVERIFY(qAbs(scan->millimetres.width() - 270) < 0.5);
    QVERIFY(qAbs(scan->millimetres.height() - 190) < 0.5);
    QVERIFY(!scan->image.isNull());
    QVERIFY(isDark(scan->image.pixel(2, 2)));
}

void TestCertificatePrintPreview::chosenScanIsShownAndRemembered()
{
    const QString scanPath = writeScan(m_dir->filePath(u"扫描.png"_s), {300, 200}, 11811, Qt::gray);
    {
        printing::证明预览窗口 window(m_platform, m_dir->path(), 220, 240, across(), values());
        QVERIFY(!window.sheet().scan);
        auto *noScan = window.findChild<QPushButton *>(u"不用扫描图按钮"_s);
        QVERIFY(noScan && !noScan->isEnabled());

        // The answer is queued before the click, because the click itself opens the file dialog.
        m_fake->files.nextFileName(scanPath);
        QTest::mouseClick(window.findChild<QPushButton *>(u"选择扫描图按钮"_s), Qt::LeftButton);
        QVERIFY(window.sheet().scan);
        QCOMPARE(window.sheet().scan->image.size(), QSize(300, 200));
        QVERIFY(window.findChild<QLabel *>(u"预览说明"_s)->text().contains(scanPath));
        QVERIFY(noScan->isEnabled());
        QCOMPARE(m_fake->files.filters.last(), printing::表格扫描图筛选());
        // The choice is stored while the window is still open, so it does not depend on how the
        // window is closed.
        QCOMPARE(printing::读表格底图(m_dir->path()), scanPath);
    }
    {
        // The next preview starts with it.
        printing::证明预览窗口 window(m_platform, m_dir->path(), 220, 240, across(), std::nullopt);
        QVERIFY(window.sheet().scan);
        QTest::mouseClick(window.findChild<QPushButton *>(u"不用扫描图按钮"_s), Qt::LeftButton);
        QVERIFY(!window.sheet().scan);
        // Dropping the scan also clears the stored path, so the next preview would start without
        // one.
        QCOMPARE(printing::读表格底图(m_dir->path()), QString());
    }
    QVERIFY(m_fake->messages.shown().isEmpty());
}

void TestCertificatePrintPreview::unreadableScanIsRefusedWithAMessage()
{
    const QString good = writeScan(m_dir->filePath(u"扫描.png"_s), {30, 20}, 11811, Qt::gray);
    // A good scan is remembered first, so that the test can show a failed choice replacing neither
    // the picture nor the stored path.
    QVERIFY(printing::存表格底图(m_dir->path(), good));
    QFile broken(m_dir->filePath(u"坏的.png"_s));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is no picture, so the refusal has to come from reading
    // the file.
    broken.write("not a picture");
    broken.close();

    printing::证明预览窗口 window(m_platform, m_dir->path(), 220, 240, across(), values());
    m_fake->files.nextFileName(broken.fileName());
    QTest::mouseClick(window.findChild<QPushButton *>(u"选择扫描图按钮"_s), Qt::LeftButton);
    QCOMPARE(m_fake->messages.boxes().size(), 1);
    QVERIFY(m_fake->messages.boxes().first().text.startsWith(u"无法读取扫描图"_s));
    QCOMPARE(m_fake->messages.boxes().first().title, u"错误"_s);
    QCOMPARE(m_fake->messages.boxes().first().icon, platform::Icon::Error);
    // The scan shown and remembered before stays.
    QCOMPARE(window.sheet().scan->image.size(), QSize(30, 20));
    QCOMPARE(printing::读表格底图(m_dir->path()), good);
}

void TestCertificatePrintPreview::vanishedRememberedScanIsSaidInTheWindow()
{
    // Storing accepts a path that does not exist. Opening the window then tells of it in the label
    // and shows no message box, unlike a bad file the clerk has just picked.
    QVERIFY(printing::存表格底图(m_dir->path(), m_dir->filePath(u"已删除.png"_s)));
    printing::证明预览窗口 window(m_platform, m_dir->path(), 220, 240, across(), values());
    QVERIFY(!window.sheet().scan);
    QVERIFY(window.findChild<QLabel *>(u"预览说明"_s)->text().contains(u"无法读取扫描图"_s));
    QVERIFY(m_fake->messages.shown().isEmpty());
}

void TestCertificatePrintPreview::screenshots()
{
    const QString folder = qEnvironmentVariable("XIUHE_SCREENSHOTS");
    if (folder.isEmpty())
        QSKIP("set XIUHE_SCREENSHOTS to a folder to keep pictures of the preview");
    QImage scan(2970, 2100, QImage::Format_RGB32);
    scan.setDotsPerMeterX(dotsPerMetreAt254Dpi);
    scan.setDotsPerMeterY(dotsPerMetreAt254Dpi);
    scan.fill(QColor(250, 244, 230));
    {
        QPainter painter(&scan);
        painter.setPen(QPen(QColor(120, 90, 60), 4));
        painter.drawRect(150, 150, 1250, 900);
        painter.drawRect(1560, 100, 560, 950);
        painter.drawRect(2160, 100, 560, 950);
        painter.setFont(QFont(u"Noto Serif CJK SC"_s, 40));
        painter.drawText(QRect(150, 60, 1250, 90), Qt::AlignCenter, u"出生医学证明"_s);
    }
    QVERIFY(scan.save(m_dir->filePath(u"空白证明.png"_s)));

    printing::证明预览窗口 window(m_platform, m_dir->path(), 220, 240, across(), values());
    window.show();
    // The window has to be on screen before it is grabbed, or the picture could be taken before
    // its layout is settled.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.grab().save(folder + u"/certificate_preview.png"_s));
    m_fake->files.nextFileName(m_dir->filePath(u"空白证明.png"_s));
    QTest::mouseClick(window.findChild<QPushButton *>(u"选择扫描图按钮"_s), Qt::LeftButton);
    QTest::qWait(50);
    QVERIFY(window.grab().save(folder + u"/certificate_preview_scan.png"_s));
}

QTEST_MAIN(TestCertificatePrintPreview)
#include "test_certificate_print_preview.moc"
