/*
 * Exercises the in-memory grid a report is laid out in, from cell texts, merges and formats to row
 * heights and rows fetched through a callback when a cell is read. A test builds a small grid,
 * changes it through the setters and compares what the getters return, so it pins what a reader
 * sees and not how the grid stores it. Grid rows and columns count from 1, whereas the callback's
 * row index counts from 0. Sizing comes before filling, because setSize discards the contents and
 * texts or formats outside the grid are dropped.
 */
#include "printing/core/report_grid.h"

#include <QTest>

#include <array>

using namespace Qt::StringLiterals;
using printing::CellFormat;
using printing::CellRange;
using printing::ReportGrid;

// Qt Test runs the private slots one by one and feeds a slot from the one with the same name plus
// _data. The tests share no state, since each builds its own grid, so their order does not matter.
class TestReportGrid : public QObject
{
    Q_OBJECT

private slots:
    void setSizeGivesAnEmptyGrid();
    void cellTexts_data();
    void cellTexts();
    void longCellTextKeepsItsNeighbours();
    void appendedRowsStartEmpty();
    void rowAppendedWithItsTexts();
    void mergeTakesRowFirstColumnCountAndLastColumn();
    void mergeUndoesTheMergesItOverlaps();
    void lastFormatOverARangeWins();
    void formatsStayInsideTheGrid();
    void rowHeights_data();
    void rowHeights();
    void pageSettingsSurviveSetSize();
    void readRowsAreReadAWindowAtATime();
    void readRowThatCannotBeReadIsEmpty();
};

void TestReportGrid::setSizeGivesAnEmptyGrid()
{
    ReportGrid grid;
    grid.setSize(2, 3);
    grid.setCellText(1, 1, u"旧"_s);
    grid.mergeCells(1, 1, 1, 3);
    grid.setAlignment(1, 1, 2, 3, ReportGrid::居右);
    grid.setColumnWidth(1, 3, 90);
    grid.setRowHeight(1, 2, 90);

    // The second setSize has to clear what the first grid held. Cell 1,1 lies inside both sizes,
    // so a leftover text, merge or format would show there.
    grid.setSize(4, 9);
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.columnCount(), 9);
    QCOMPARE(grid.cellText(1, 1), QString());
    QVERIFY(grid.merges().isEmpty());
    QCOMPARE(grid.format(1, 1), CellFormat{});
    QCOMPARE(grid.columnWidth(1), ReportGrid::默认列宽);
    // Compares the sum over nine columns, which also catches a width of 90 left behind in column 2
    // or 3.
    QCOMPARE(grid.totalWidth(), 9 * ReportGrid::默认列宽);
    QVERIFY(!grid.heightIsSet(1));
}

void TestReportGrid::cellTexts_data()
{
    QTest::addColumn<QList<int>>("columns"); // written in this order, column c gets text "c号"
    QTest::newRow("in order") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Writing backwards puts each new text in front of those already in the row, so the earlier
    // ones must still be found under their own columns.
    QTest::newRow("backwards") << QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("gaps") << QList<int>{7, 2, 9};
    QTest::newRow("last only") << QList<int>{9};
}

void TestReportGrid::cellTexts()
{
    QFETCH(QList<int>, columns);
    ReportGrid grid;
    grid.setSize(1, 9);
    for (int column : columns)
        grid.setCellText(1, column, QString::number(column) + u"号"_s);
    for (int column = 1; column <= 9; ++column)
        QCOMPARE(grid.cellText(1, column), columns.contains(column) ? QString::number(column) + u"号"_s : QString());

    // Rewriting one cell, longer and then empty, leaves the others alone.
    grid.setCellText(1, columns.first(), u"改写后的更长的文字"_s);
    // Only the rewritten cell is checked here and after it is emptied; the loop below then looks
    // at the others once both rewrites are done. With "last only" there are no others and that
    // loop does not run.
    QCOMPARE(grid.cellText(1, columns.first()), u"改写后的更长的文字"_s);
    grid.setCellText(1, columns.first(), QString());
    QCOMPARE(grid.cellText(1, columns.first()), QString());
    for (int column : columns.mid(1))
        QCOMPARE(grid.cellText(1, column), QString::number(column) + u"号"_s);
}

void TestReportGrid::longCellTextKeepsItsNeighbours()
{
    ReportGrid grid;
    grid.setSize(1, 3);
    // 70,000 characters are more than 16 bits can count (65,535), and at three UTF-8 bytes each
    // they take 210,000 bytes.
    const QString longText(70'000, u'长');
    grid.setCellText(1, 1, u"前"_s);
    grid.setCellText(1, 2, longText);
    grid.setCellText(1, 3, u"后"_s);
    QCOMPARE(grid.cellText(1, 2), longText);
    QCOMPARE(grid.cellText(1, 3), u"后"_s);
    // Growing the text in front of the long one must not disturb where the second and third texts
    // are found.
    grid.setCellText(1, 1, u"前面"_s);
    QCOMPARE(grid.cellText(1, 2).size(), longText.size());
    QCOMPARE(grid.cellText(1, 3), u"后"_s);

    // Outside the grid nothing is written and nothing is read.
    grid.setCellText(2, 1, u"外"_s);
    grid.setCellText(1, 4, u"外"_s);
    QCOMPARE(grid.cellText(2, 1), QString());
    QCOMPARE(grid.cellText(0, 1), QString());
    QCOMPARE(grid.rowCount(), 1);
}

void TestReportGrid::appendedRowsStartEmpty()
{
    ReportGrid grid;
    grid.setSize(4, 9);
    grid.setCellText(4, 8, u"共"_s);
    grid.appendRow();
    grid.appendRow();
    QCOMPARE(grid.rowCount(), 6);
    // Column 8 is the one filled in row 4, so an appended row that copied the last row would be
    // noticed.
    QCOMPARE(grid.cellText(5, 8), QString());
    grid.setCellText(6, 1, u"20030917"_s);
    QCOMPARE(grid.cellText(6, 1), u"20030917"_s);
    QCOMPARE(grid.cellText(4, 8), u"共"_s);
}

void TestReportGrid::rowAppendedWithItsTexts()
{
    ReportGrid grid;
    grid.setSize(1, 3);
    // Chinese takes three bytes a character; a text of 0xFFFF bytes or more
    // needs the long header even when it decodes to fewer characters.
    const QByteArray longBytes = QString(30'000, u'长').toUtf8();
    // E9 opens a three-byte UTF-8 sequence, but only one continuation byte follows, so the text
    // ends in mid-character.
    const QByteArray broken("a\xE9\xBF");
    // Four texts for three columns: the last has no column to go to and must not spill into the
    // next row. The views own nothing, so longBytes has to outlive the appendRow call.
    const std::array<QUtf8StringView, 4> first{u8"罗云", QUtf8StringView(longBytes), "", u8"多余"};
    grid.appendRow(first);
    const std::array<QUtf8StringView, 2> second{QUtf8StringView(broken), u8"后"};
    grid.appendRow(second);

    QCOMPARE(grid.rowCount(), 3);
    QCOMPARE(grid.cellText(2, 1), u"罗云"_s);
    QCOMPARE(grid.cellText(2, 2), QString(30'000, u'长'));
    QCOMPARE(grid.cellText(2, 3), QString());
    // A broken sequence is shown as a replacement character, as elsewhere.
    QCOMPARE(grid.cellText(3, 1), QString::fromUtf8(broken));
    QCOMPARE(grid.cellText(3, 2), u"后"_s);
    QCOMPARE(grid.cellText(3, 3), QString());
    // The second appended row came with two texts for three columns. Its third cell can still be
    // written later, without harm to the second.
    grid.setCellText(3, 3, u"补"_s);
    QCOMPARE(grid.cellText(3, 2), u"后"_s);
    QCOMPARE(grid.cellText(3, 3), u"补"_s);
}

void TestReportGrid::mergeTakesRowFirstColumnCountAndLastColumn()
{
    ReportGrid grid;
    grid.setSize(4, 9);
    // The arguments are row, first column, number of rows and last column, unlike the format
    // setters, which take a number of columns. Here 7 to 9 gives a range of 9 - 7 + 1 = 3 columns.
    grid.mergeCells(2, 7, 1, 9);
    QCOMPARE(grid.merges(), (QList<CellRange>{{2, 7, 1, 3}}));
    // A covered cell answers with the whole merge, an unmerged one with itself as a range of one
    // by one.
    QCOMPARE(grid.cellAt(2, 8), (CellRange{2, 7, 1, 3}));
    QCOMPARE(grid.cellAt(2, 6), (CellRange{2, 6, 1, 1}));
    // Beyond the grid the merge ends at its edge.
    grid.mergeCells(4, 8, 1, 12);
    QCOMPARE(grid.cellAt(4, 9), (CellRange{4, 8, 1, 2}));
}

void TestReportGrid::mergeUndoesTheMergesItOverlaps()
{
    ReportGrid grid;
    grid.setSize(4, 9);
    grid.mergeCells(1, 1, 1, 9);
    grid.mergeCells(2, 1, 1, 6);
    // Rows 1 to 2 and columns 1 to 3 touch both earlier merges. These go entirely and are not
    // trimmed, so columns 4 to 9 of row 1 are single cells again.
    grid.mergeCells(1, 1, 2, 3);
    QCOMPARE(grid.merges(), (QList<CellRange>{{1, 1, 2, 3}}));
    // A merge of one cell only undoes.
    grid.mergeCells(1, 2, 1, 2);
    QVERIFY(grid.merges().isEmpty());
}

void TestReportGrid::lastFormatOverARangeWins()
{
    ReportGrid grid;
    grid.setSize(6, 9);
    grid.setFontSize(2, 1, 5, 9, 40);
    grid.setFontName(2, 1, 5, 9, u"宋体"_s);
    grid.setFontName(2, 1, 1, 1, u"黑体"_s);
    grid.setFontSize(2, 1, 1, 1, 55);
    grid.setAlignment(2, 7, 1, 1, ReportGrid::居右);
    grid.setLines(5, 1, 2, 9, ReportGrid::表格线);

    // Size, font, alignment and lines are settled separately: a cell takes each from the last
    // range that sets it and falls back to the default. Cell 2,1 gets 55 and its own font, while
    // 2,7 keeps 40 from the wide range and adds only the alignment.
    QCOMPARE(grid.format(2, 1), (CellFormat{ReportGrid::居左, 0, 55, u"黑体"_s}));
    QCOMPARE(grid.format(2, 2), (CellFormat{ReportGrid::居左, 0, 40, u"宋体"_s}));
    QCOMPARE(grid.format(2, 7), (CellFormat{ReportGrid::居右, 0, 40, u"宋体"_s}));
    QCOMPARE(grid.format(6, 9), (CellFormat{ReportGrid::居左, ReportGrid::表格线, 40, u"宋体"_s}));
    QCOMPARE(grid.format(1, 1), CellFormat{});

    // A later range over the whole of an earlier one replaces it for good.
    const auto before = grid.formats().size();
    // This covers the ranges of both size 40 and size 55. Two entries leave and one comes in,
    // hence before - 1; the other kinds of format stay.
    grid.setFontSize(2, 1, 5, 9, 30);
    QCOMPARE(grid.formats().size(), before - 1);
    QCOMPARE(grid.format(2, 1).fontSize, 30);
    // A size of 0 (a size box that held no number) draws at the default size.
    grid.setFontSize(3, 1, 1, 9, 0);
    QCOMPARE(grid.format(3, 4).fontSize, ReportGrid::默认字号);
}

void TestReportGrid::formatsStayInsideTheGrid()
{
    ReportGrid grid;
    grid.setSize(4, 9);
    // No rows to format: the range is dropped rather than waiting for rows.
    grid.setAlignment(5, 1, 0, 9, ReportGrid::居左);
    grid.setLines(5, 1, 3, 9, ReportGrid::表格线);
    QVERIFY(grid.formats().empty());
    grid.appendRow();
    QCOMPARE(grid.format(5, 1).lines, 0);

    // Column 0 and a width of 20 are cut to columns 1 to 9, and the clipped range is what gets
    // stored.
    grid.setAlignment(3, 0, 2, 20, ReportGrid::居中);
    QCOMPARE(grid.formats().back().range, (CellRange{3, 1, 2, 9}));
}

void TestReportGrid::rowHeights_data()
{
    QTest::addColumn<int>("setHeight");  // 0: none set
    QTest::addColumn<int>("fontSize");   // over the whole row; 0: none set
    QTest::addColumn<int>("tallerCell"); // one cell's size; 0: none
    QTest::addColumn<int>("height");

    // One and a half ems: a quarter point is 150/288 of a dot.
    QTest::newRow("default type, 10 pt") << 0 << 0 << 0 << 31;
    // Without the set height, size 60 would give 47.
    QTest::newRow("set height wins") << 100 << 60 << 0 << 100;
    // Sizes are in quarter points: 60 × 1.5 × 150 / 288 = 46.875, rounded to 47.
    QTest::newRow("from the row's type, 15 pt") << 0 << 60 << 0 << 47;
    // The row's 40 gives only 31; the one cell of 80 gives 62.5, which rounds up to 63.
    QTest::newRow("from its tallest cell, 20 pt") << 0 << 40 << 80 << 63;
}

void TestReportGrid::rowHeights()
{
    QFETCH(int, setHeight);
    QFETCH(int, fontSize);
    QFETCH(int, tallerCell);
    QFETCH(int, height);

    ReportGrid grid;
    grid.setSize(3, 9);
    if (fontSize > 0)
        grid.setFontSize(1, 1, 3, 9, fontSize);
    if (tallerCell > 0)
        grid.setFontSize(2, 5, 1, 1, tallerCell);
    if (setHeight > 0)
        grid.setRowHeight(2, 1, setHeight);
    QCOMPARE(grid.rowHeight(2), height);
    // The whole-grid form agrees with the row-by-row one.
    const std::vector<int> all = grid.rowHeights();
    QCOMPARE(int(all.size()), 3);
    // The rows differ in some cases, as only row 2 gets the taller cell or the set height, so a
    // mix-up of rows would show.
    for (int row = 1; row <= 3; ++row)
        QCOMPARE(all[size_t(row - 1)], grid.rowHeight(row));
}

void TestReportGrid::pageSettingsSurviveSetSize()
{
    ReportGrid grid;
    printing::ReportPageSettings fresh;
    QCOMPARE(grid.pageSettings(), fresh);
    QCOMPARE(fresh.左边距, 230);
    QCOMPARE(fresh.下边距, 230);
    QCOMPARE(fresh.单元格边距, 0);
    fresh.左边距 = 195;
    grid.setPageSettings(fresh);
    grid.setSize(4, 9);
    QCOMPARE(grid.pageSettings().左边距, 195);
}

void TestReportGrid::readRowsAreReadAWindowAtATime()
{
    ReportGrid grid;
    grid.setSize(2, 3);
    grid.setCellText(1, 1, u"标题"_s);
    QList<std::pair<int, int>> reads;
    // The callback gets a zero-based first index and a count, and hands over one row of texts per
    // call of row. It holds reads by reference, so the list must be alive whenever a cell is read.
    grid.appendReadRows(2000, [&reads](int first, int count, const ReportGrid::RowTexts &row) {
        reads.append({first, count});
        for (int i = first; i < first + count; ++i) {
            const QByteArray name = "记录" + QByteArray::number(i + 1);
            const QByteArray number = QByteArray::number(i * 7);
            // The views point into name and number, which last for one pass of the loop, so the
            // texts must be handed over within it.
            const std::array<QUtf8StringView, 2> texts{QUtf8StringView(name), QUtf8StringView(number)};
            row(texts);
        }
        return true;
    });
    QCOMPARE(grid.rowCount(), 2002);
    QVERIFY(reads.isEmpty()); // nothing read before it is asked for
    QCOMPARE(grid.cellText(1, 1), u"标题"_s);
    QCOMPARE(grid.cellText(3, 1), u"记录1"_s);
    // Grid row 502 is index 499 after the two own rows, and 499 × 7 = 3493.
    QCOMPARE(grid.cellText(502, 2), u"3493"_s);
    QCOMPARE(grid.cellText(502, 3), QString());
    QCOMPARE(grid.cellText(1002, 1), u"记录1000"_s);
    QCOMPARE(grid.cellText(2002, 1), u"记录2000"_s);
    QCOMPARE(grid.cellText(2003, 1), QString());
    // Windows start at multiples of 256. Index 999 falls in the one at 768, and the last, at 1792,
    // has only 2000 - 1792 = 208 rows. Row 2003 caused no read.
    QCOMPARE(reads, (QList<std::pair<int, int>>{{0, 256}, {256, 256}, {768, 256}, {1792, 208}}));

    // Paging through the whole register reads each window once, and only a
    // few are kept: the first is read again at the end.
    reads.clear();
    for (int row = 3; row <= 2002; ++row)
        QCOMPARE(grid.cellText(row, 1), u"记录%1"_s.arg(row - 2));
    // The windows at 0 and 256 are absent because they were still held from the lookups above.
    // Those at 768 and 1792 had been read too, but were dropped before paging reached them.
    QCOMPARE(reads,
             (QList<std::pair<int, int>>{{512, 256}, {768, 256}, {1024, 256}, {1280, 256}, {1536, 256}, {1792, 208}}));
    QCOMPARE(grid.cellText(3, 1), u"记录1"_s);
    QCOMPARE(reads.size(), 7);
    QCOMPARE(grid.unreadRows(), 0);

    // Read rows are not written to, and take no set height.
    grid.setCellText(5, 1, u"改"_s);
    QCOMPARE(grid.cellText(5, 1), u"记录3"_s);
    // The range covers rows 1 to 10, but only the two own rows take the height.
    grid.setRowHeight(1, 10, 300);
    QVERIFY(grid.heightIsSet(2));
    QVERIFY(!grid.heightIsSet(3));
    QCOMPARE(grid.rowHeight(3), grid.rowHeight(2002));
}

void TestReportGrid::readRowThatCannotBeReadIsEmpty()
{
    ReportGrid grid;
    grid.setSize(0, 1);
    grid.appendReadRows(300, [](int first, int count, const ReportGrid::RowTexts &row) {
        if (first > 0)
            return false;
        // One row short of what was asked.
        for (int i = 0; i < count - 1; ++i) {
            const std::array<QUtf8StringView, 1> texts{u8"有"};
            row(texts);
        }
        return true;
    });
    QCOMPARE(grid.cellText(1, 1), u"有"_s);
    QCOMPARE(grid.cellText(256, 1), QString());
    QCOMPARE(grid.cellText(257, 1), QString());
    // Counts neither the whole refused window nor all rows lacking a text, which would be 1 + 44 =
    // 45.
    QCOMPARE(grid.unreadRows(), 2);
}

// Starts a QCoreApplication, so nothing here may need a QGuiApplication.
QTEST_GUILESS_MAIN(TestReportGrid)
#include "test_report_grid.moc"
