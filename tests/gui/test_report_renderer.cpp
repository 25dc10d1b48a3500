#include "printing/core/report_filling.h"
#include "printing/core/report_grid.h"
#include "printing/core/report_pagination.h"
#include "printing/core/report_skeleton.h"
#include "printing/report_renderer.h"
#include "support/core/report_files.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace Qt::StringLiterals;
using printing::ReportGrid;
using printing::ReportPagination;
using printing::ReportRenderer;

namespace {

// Ten pixels to the millimetre: one for each tenth of a millimetre of the page settings.
constexpr qreal perMillimetre = 10.0;
// The register's 1600 dots fill the 270 mm between its margins (297 - 19.5 - 7.5).
constexpr qreal perDot = 2700.0 / 1600.0;

int px(int dots)
{
    return int(dots * perDot);
}

struct Report
{
    ReportGrid grid;
    std::unique_ptr<ReportPagination> pages;
};

// The register report of `births` records, built as the command builds it.
std::unique_ptr<Report> buildReport(int births)
{
    testing_support::ReportFiles files;
    if (!files.ok() || !files.addBirths(births))
        return nullptr;
    auto report = std::make_unique<Report>();
    printing::载入报表骨架(report->grid, files.path(u"bbdy"_s));
    printing::填写报表(report->grid, files.engine, u"sj"_s, u"全部记录"_s, QDate(2026, 12, 13));
    report->pages = std::make_unique<ReportPagination>(report->grid, 3, 3);
    return report;
}

QImage paint(const ReportRenderer &renderer, int page)
{
    const QSizeF paper = renderer.paperSize() * perMillimetre;
    QImage image(paper.toSize(), QImage::Format_RGB32);
    image.setDotsPerMeterX(10'000);
    image.setDotsPerMeterY(10'000);
    image.fill(Qt::white);
    QPainter painter(&image);
    renderer.paintPage(painter, page, perMillimetre);
    return image;
}

bool inked(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The smallest rectangle around every dark pixel inside `area`; null when there is none.
QRect ink(const QImage &image, const QRect &area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (inked(image, x, y))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

} // namespace

class TestReportRenderer : public QObject
{
    Q_OBJECT

private slots:
    void rulesOnlyWhereLinesWereSet();
    void alignmentWithinTheCell();
    void textStaysInItsCell();
    void pageLayoutFollowsThePageSettings();
};

void TestReportRenderer::rulesOnlyWhereLinesWereSet()
{
    const auto report = buildReport(3);
    QVERIFY(report);
    const ReportRenderer renderer(report->grid, *report->pages);
    const QImage image = paint(renderer, 0);
    // Left margin 19.5 mm, top 8 mm; rows 100, 60, 100, 60, then data rows of 31 dots.
    const int left = 195;
    const int headingTop = 80 + px(100 + 60);
    const int dataTop = 80 + px(100 + 60 + 100 + 60);
    // The heading row and the data rows are ruled along the left edge...
    QVERIFY(inked(image, left, headingTop + px(50)));
    QVERIFY(inked(image, left, dataTop + px(15)));
    QVERIFY(inked(image, left, dataTop + px(2 * 31 + 15)));
    // ... and between their cells (after column 1, 220 wide).
    QVERIFY(inked(image, left + px(220), headingTop + px(10)));
    // The title, unit and scope rows are not; neither is what lies below the last record.
    QVERIFY(!inked(image, left, 80 + px(50)));
    QVERIFY(!inked(image, left, 80 + px(100 + 30)));
    QVERIFY(!inked(image, left, headingTop + px(100 + 30)));
    QVERIFY(!inked(image, left, dataTop + px(3 * 31 + 15)));
}

void TestReportRenderer::alignmentWithinTheCell()
{
    const auto report = buildReport(1);
    QVERIFY(report);
    const ReportRenderer renderer(report->grid, *report->pages);
    const QImage image = paint(renderer, 0);
    const int left = 195;
    const int width = px(1600);
    // Title (row 1, merged over all columns) centred.
    const QRect title = ink(image, QRect(left, 80, width, px(100)));
    QVERIFY(!title.isNull());
    QVERIFY2(qAbs(title.center().x() - (left + width / 2)) < 20, qPrintable(QString::number(title.center().x())));
    // Row 2: the unit at the left of columns 1-6, the date at the right of columns 7-9.
    const int unitRow = 80 + px(100);
    const int columns16 = px(220 + 270 + 60 + 230 + 100 + 150);
    const QRect unitText = ink(image, QRect(left, unitRow, columns16, px(60)));
    QVERIFY(!unitText.isNull());
    QVERIFY(unitText.left() - left <= 10);
    const QRect date = ink(image, QRect(left + columns16, unitRow, width - columns16, px(60)));
    QVERIFY(!date.isNull());
    QVERIFY2(left + width - date.right() <= 15, qPrintable(QString::number(date.right())));
    QVERIFY(date.left() > left + columns16 + 50);
}

void TestReportRenderer::textStaysInItsCell()
{
    ReportGrid grid;
    grid.setSize(1, 3);
    grid.setColumnWidth(1, 3, 200);
    grid.setRowHeight(1, 1, 60);
    grid.setCellText(1, 2, u"一段放不下的很长很长很长的文字"_s);
    auto page = grid.pageSettings();
    page.左边距 = 100;
    page.上边距 = 100;
    grid.setPageSettings(page);
    const ReportPagination pages(grid, 0, 0);
    const QImage image = paint(ReportRenderer(grid, pages), 0);
    // Column 2 runs from 100 + 200 dots to 100 + 400 dots (at 1 mm = 10 px, a dot is 1.69 px).
    const qreal dot = perMillimetre * 25.4 / 150;
    const QRect text = ink(image, QRect(100, 100, int(600 * dot), int(60 * dot)));
    QVERIFY(!text.isNull());
    QVERIFY(text.left() >= 100 + int(200 * dot));
    QVERIFY2(text.right() < 100 + int(400 * dot), qPrintable(QString::number(text.right())));
}

void TestReportRenderer::pageLayoutFollowsThePageSettings()
{
    ReportGrid grid;
    const ReportPagination pages(grid, 0, 0);
    const ReportRenderer renderer(grid, pages);
    QCOMPARE(renderer.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(renderer.pageLayout().orientation(), QPageLayout::Landscape);
    auto settings = grid.pageSettings();
    std::swap(settings.纸张宽度, settings.纸张高度);
    // The renderer draws the pages its pagination laid out, on that paper.
    const ReportPagination upright(grid, 0, 0, settings);
    const ReportRenderer portrait(grid, upright);
    QCOMPARE(portrait.pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(portrait.pageLayout().pageSize().id(), QPageSize::A4);
    QCOMPARE(portrait.pageLayout().margins(), QMarginsF());
    grid.setPageSettings(settings);
    QCOMPARE(ReportRenderer(grid, ReportPagination(grid, 0, 0)).pageLayout().orientation(), QPageLayout::Portrait);
}

QTEST_MAIN(TestReportRenderer)
#include "test_report_renderer.moc"
