#include "printing/core/report_grid.h"
#include "printing/core/report_pagination.h"
#include "printing/core/report_units.h"

#include <cmath>

#include <QTest>

using namespace Qt::StringLiterals;
using printing::ReportGrid;
using printing::ReportPagination;

namespace {

// Grid dots in tenths of a millimetre, the unit of the page settings.
int pageUnits(int dots)
{
    return int(std::lround(dots * printing::units::每点毫米 / printing::units::每页面单位毫米));
}

// A grid of `rows` rows of the given height (dots) on a page with room for
// `room` dots between the top and bottom margins, and 254 mm (1500 dots)
// between the left and right ones.
ReportGrid gridOf(int rows, int height, int room, int width = 1000)
{
    ReportGrid grid;
    grid.setSize(rows, 2);
    grid.setRowHeight(1, rows, height);
    grid.setColumnWidth(1, 2, width / 2);
    auto page = grid.pageSettings();
    page.纸张宽度 = 2740;
    page.左边距 = 100;
    page.右边距 = 100;
    page.上边距 = 100;
    page.下边距 = 200;
    page.纸张高度 = pageUnits(room) + 300;
    grid.setPageSettings(page);
    return grid;
}

} // namespace

class TestReportGridPagination : public QObject
{
    Q_OBJECT

private slots:
    void rowsFillPagesWithoutSplitting_data();
    void rowsFillPagesWithoutSplitting();
    void headingRepeatsOnLaterPages();
    void rowTallerThanAPageStandsAlone();
    void emptyGridIsOneBlankPage();
    void wideGridIsDrawnSmaller();
    void footer();
    void readRowsFallAsOwnRowsWould_data();
    void readRowsFallAsOwnRowsWould();
};

void TestReportGridPagination::rowsFillPagesWithoutSplitting_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("room");
    QTest::addColumn<QList<int>>("lastRows"); // last row of each page

    QTest::newRow("one page exactly full") << 10 << 60 << 600 << QList<int>{10};
    QTest::newRow("one row over") << 11 << 60 << 600 << QList<int>{10, 11};
    QTest::newRow("a row that would be cut waits") << 10 << 60 << 599 << QList<int>{9, 10};
    QTest::newRow("three pages") << 25 << 100 << 1050 << QList<int>{10, 20, 25};
}

void TestReportGridPagination::rowsFillPagesWithoutSplitting()
{
    QFETCH(int, rows);
    QFETCH(int, height);
    QFETCH(int, room);
    QFETCH(QList<int>, lastRows);
    const ReportGrid grid = gridOf(rows, height, room);
    const ReportPagination pages(grid, 0, 0);
    QCOMPARE(pages.pageCount(), int(lastRows.size()));
    int next = 1;
    for (int i = 0; i < pages.pageCount(); ++i) {
        QCOMPARE(pages.page(i).firstRow, next);
        QCOMPARE(pages.page(i).lastRow, lastRows.at(i));
        QVERIFY(!pages.page(i).repeatsHeading);
        next = lastRows.at(i) + 1;
    }
}

void TestReportGridPagination::headingRepeatsOnLaterPages()
{
    // Skeleton of 4 rows with the heading in row 3, then 30 data rows of 60.
    ReportGrid grid = gridOf(34, 60, 900);
    grid.setRowHeight(1, 1, 100);
    grid.setRowHeight(3, 1, 100);
    const ReportPagination pages(grid, 3, 3);
    // Page 1: 100+60+100+60 = 320, then 9 rows (540) = 860. Later pages: heading 100 + 13 rows (780).
    QCOMPARE(pages.pageCount(), 3);
    QCOMPARE(pages.page(0).lastRow, 13);
    QVERIFY(!pages.page(0).repeatsHeading);
    QCOMPARE(pages.page(1).firstRow, 14);
    QCOMPARE(pages.page(1).lastRow, 26);
    QVERIFY(pages.page(1).repeatsHeading);
    QCOMPARE(pages.page(2).firstRow, 27);
    QCOMPARE(pages.page(2).lastRow, 34);
    QVERIFY(pages.page(2).repeatsHeading);
}

void TestReportGridPagination::rowTallerThanAPageStandsAlone()
{
    ReportGrid grid = gridOf(3, 60, 450);
    grid.setRowHeight(2, 1, 900);
    const ReportPagination pages(grid, 0, 0);
    QCOMPARE(pages.pageCount(), 3);
    QCOMPARE(pages.page(1).firstRow, 2);
    QCOMPARE(pages.page(1).lastRow, 2);
}

void TestReportGridPagination::emptyGridIsOneBlankPage()
{
    ReportGrid grid;
    const ReportPagination pages(grid, 3, 3);
    QCOMPARE(pages.pageCount(), 1);
    QVERIFY(pages.page(0).lastRow < pages.page(0).firstRow);
}

void TestReportGridPagination::wideGridIsDrawnSmaller()
{
    // 1500 dots between the margins; a grid of 3000 is drawn at half size,
    // so twice as many rows fit on a page.
    const ReportGrid narrow = gridOf(40, 60, 600, 1500);
    const ReportGrid wide = gridOf(40, 60, 600, 3000);
    QCOMPARE(ReportPagination(narrow, 0, 0).scale(), 1.0);
    QCOMPARE(ReportPagination(wide, 0, 0).scale(), 0.5);
    QCOMPARE(ReportPagination(narrow, 0, 0).page(0).lastRow, 10);
    QCOMPARE(ReportPagination(wide, 0, 0).page(0).lastRow, 20);
}

void TestReportGridPagination::footer()
{
    QCOMPARE(ReportPagination::页脚(2, 13), u"第 2 页  共 13 页"_s);
}

void TestReportGridPagination::readRowsFallAsOwnRowsWould_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("tallSize"); // font size of a band of rows in the middle; 0: none

    QTest::newRow("pages exactly full") << 600 << 600 << 0;
    QTest::newRow("a row over") << 601 << 600 << 0;
    QTest::newRow("room for a part of a row") << 997 << 1237 << 0;
    QTest::newRow("a band of taller rows") << 3000 << 1500 << 80;
    QTest::newRow("rows taller than a page") << 50 << 30 << 200;
}

// A register's rows read when drawn fall onto the same pages, with the same
// heights, as the same rows held in the grid: the runs of equal heights are
// laid out as the rows one by one would be.
void TestReportGridPagination::readRowsFallAsOwnRowsWould()
{
    QFETCH(int, rows);
    QFETCH(int, room);
    QFETCH(int, tallSize);
    const auto format = [&](ReportGrid &grid) {
        grid.setFontSize(2, 1, grid.rowCount() - 1, 2, 30);
        if (tallSize > 0)
            grid.setFontSize(rows / 3, 1, rows / 4, 1, tallSize);
        auto page = grid.pageSettings();
        page.上边距 = 100;
        page.下边距 = 200;
        page.纸张高度 = pageUnits(room) + 300;
        grid.setPageSettings(page);
    };
    ReportGrid own;
    own.setSize(4, 2);
    own.setRowHeight(1, 1, 150);
    ReportGrid read = own;
    for (int i = 0; i < rows; ++i)
        own.appendRow();
    read.appendReadRows(rows, [](int, int, const ReportGrid::RowTexts &) { return true; });
    format(own);
    format(read);

    const ReportPagination expected(own, 3, 3);
    const ReportPagination pages(read, 3, 3);
    QCOMPARE(pages.pageCount(), expected.pageCount());
    for (int i = 0; i < pages.pageCount(); ++i) {
        QCOMPARE(pages.page(i).firstRow, expected.page(i).firstRow);
        QCOMPARE(pages.page(i).lastRow, expected.page(i).lastRow);
        QCOMPARE(pages.page(i).repeatsHeading, expected.page(i).repeatsHeading);
    }
    for (int row = 1; row <= own.rowCount(); ++row)
        QCOMPARE(pages.rowHeight(row), own.rowHeight(row));
}

QTEST_GUILESS_MAIN(TestReportGridPagination)
#include "test_report_grid_pagination.moc"
