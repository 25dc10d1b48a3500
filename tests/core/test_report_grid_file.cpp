/*
 * Checks that a grid survives being saved as JSON and loaded again, that malformed layouts are
 * refused, and that the report skeleton loader falls back to the built-in skeleton. Grids are
 * compared through one long text that describe builds from the public getters. The malformed
 * layouts come from a valid one with a single member replaced, so each case fails for its own
 * reason. Files live in a temporary folder per test, which is removed when the test ends.
 */
#include "printing/core/report_grid.h"
#include "printing/core/report_grid_file.h"
#include "printing/core/report_skeleton.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using printing::CellRange;
using printing::ReportGrid;
using printing::ReportGridFile;

namespace {

// Everything a reader of the grid can see, in one comparable text.
QString describe(const ReportGrid &grid)
{
    QStringList lines;
    lines << u"size %1x%2"_s.arg(grid.rowCount()).arg(grid.columnCount());
    for (int r = 1; r <= grid.rowCount(); ++r) {
        // Whether a height was set is recorded beside the height, since a height derived from the
        // type could have the same value as a set one.
        lines << u"row %1 height %2 set %3"_s.arg(r).arg(grid.rowHeight(r)).arg(grid.heightIsSet(r));
        for (int c = 1; c <= grid.columnCount(); ++c) {
            const auto format = grid.format(r, c);
            const CellRange cell = grid.cellAt(r, c);
            lines << u"%1,%2 [%3] %4 %5 %6 %7 in %8,%9,%10,%11"_s.arg(r)
                         .arg(c)
                         .arg(grid.cellText(r, c))
                         .arg(format.alignment)
                         .arg(format.lines)
                         .arg(format.fontSize)
                         .arg(format.fontName)
                         .arg(cell.row)
                         .arg(cell.column)
                         .arg(cell.rows)
                         .arg(cell.columns);
        }
    }
    for (int c = 1; c <= grid.columnCount(); ++c)
        lines << u"width %1 %2"_s.arg(c).arg(grid.columnWidth(c));
    const auto page = grid.pageSettings();
    lines << u"page %1 %2 %3 %4 %5 %6 %7 %8"_s.arg(page.纸张宽度)
                 .arg(page.纸张高度)
                 .arg(page.左边距)
                 .arg(page.上边距)
                 .arg(page.右边距)
                 .arg(page.下边距)
                 .arg(page.单元格边距)
                 .arg(page.文档名);
    return lines.join(u'\n');
}

// Gives the round trip something of each kind to lose. The malformed cases below also build on it:
// they rely on its five rows (four of the skeleton and one appended) and nine columns, so a change
// of size here means adjusting them.
ReportGrid sampleGrid()
{
    ReportGrid grid;
    建立默认骨架(grid);
    grid.appendRow();
    grid.setCellText(1, 1, u"出生医学证明登记表"_s);
    grid.setCellText(5, 2, u"示范一"_s);
    // Quotes and backslashes have to be escaped in JSON, so this text shows whether they come back
    // unchanged.
    grid.setCellText(5, 9, u"带\"引号\"和\\的文字"_s);
    grid.setAlignment(1, 1, 1, 1, ReportGrid::居中);
    grid.setLines(3, 1, 1, 9, ReportGrid::表格线);
    grid.setFontSize(2, 1, 4, 9, 40);
    grid.setFontName(1, 1, 1, 1, u"黑体"_s);
    auto page = grid.pageSettings();
    page.左边距 = 195;
    page.文档名 = u"登记表"_s;
    grid.setPageSettings(page);
    return grid;
}

QByteArray withMember(const QByteArray &json, const QString &member, const QJsonValue &value)
{
    QJsonObject root = QJsonDocument::fromJson(json).object();
    // Inserting under an existing name replaces that member; the rest of the layout stays valid.
    root.insert(member, value);
    return QJsonDocument(root).toJson();
}

} // namespace

class TestReportGridFile : public QObject
{
    Q_OBJECT

private slots:
    void savedGridLoadsTheSame();
    void failedLoadLeavesTheGridAlone();
    void notALayout_data();
    void notALayout();
    void defaultSkeleton();
    void missingOrDamagedFileIsRebuilt_data();
    void missingOrDamagedFileIsRebuilt();
    void unwritableFolderStillGivesTheSkeleton();
    void savedLayoutIsKeptAsItIs();
};

void TestReportGridFile::savedGridLoadsTheSame()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bbdy.kx"_s);
    const ReportGrid grid = sampleGrid();
    QVERIFY(grid.saveToFile(path));
    ReportGrid loaded;
    QVERIFY(loaded.loadFromFile(path));
    QCOMPARE(describe(loaded), describe(grid));
}

void TestReportGridFile::failedLoadLeavesTheGridAlone()
{
    QTemporaryDir dir;
    ReportGrid grid = sampleGrid();
    const QString before = describe(grid);
    QVERIFY(!grid.loadFromFile(dir.filePath(u"none.kx"_s)));
    // A load that fails must not have cleared or partly filled the grid on the way.
    QCOMPARE(describe(grid), before);
}

void TestReportGridFile::notALayout_data()
{
    QTest::addColumn<QByteArray>("json");
    const QByteArray good = ReportGridFile::toJson(sampleGrid());
    // The unaltered layout has to be accepted first, or the cases below would be refused whatever
    // was changed in them.
    QVERIFY(ReportGridFile::fromJson(good));

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("cut short") << good.left(good.size() / 2);
    // Well-formed JSON, but an array at the top where an object is needed.
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    QTest::newRow("other format") << withMember(good, u"format"_s, u"other"_s);
    QTest::newRow("newer version") << withMember(good, u"version"_s, 2);
    QTest::newRow("rows beyond the limit") << withMember(good, u"rows"_s, ReportGridFile::最多行数 + 1);
    // The sample has five rows, so the stored heights are one short for six.
    QTest::newRow("heights not matching rows") << withMember(good, u"rows"_s, 6);
    // Nine widths for nine columns, so it is the value -1 that is refused and not the length of
    // the list.
    QTest::newRow("negative width") << withMember(good, u"columnWidths"_s,
                                                  QJsonArray{220, 270, 60, 230, 100, 150, 150, 200, -1});
    QTest::newRow("fractional width") << withMember(good, u"columnWidths"_s,
                                                    QJsonArray{220, 270, 60, 230, 100, 150, 150, 200, 2.5});
    // Row 6 is the first one past the sample's five.
    QTest::newRow("cell outside") << withMember(good, u"cells"_s, QJsonArray{QJsonArray{6, 1, u"x"_s}});
    QTest::newRow("cell without text") << withMember(good, u"cells"_s, QJsonArray{QJsonArray{1, 1, 5}});
    // Three columns from column 8 reach column 10, one past the edge. mergeCells would cut such a
    // range, but a file holding it is refused.
    QTest::newRow("merge outside") << withMember(good, u"merges"_s, QJsonArray{QJsonArray{1, 8, 1, 3}});
    // Both ranges contain cell 1,2. In a live grid the later merge would undo the earlier one; in
    // a file the overlap makes the layout invalid.
    QTest::newRow("merges overlapping") << withMember(good, u"merges"_s,
                                                      QJsonArray{QJsonArray{1, 1, 1, 9}, QJsonArray{1, 2, 2, 2}});
    QTest::newRow("format of unknown kind") << withMember(
        good, u"formats"_s, QJsonArray{QJsonObject{{u"range"_s, QJsonArray{1, 1, 1, 1}}, {u"colour"_s, 3}}});
    // The side margins add up to 200 + 100 = 300, exactly the paper width, so margins that leave
    // no room at all are already too wide.
    QTest::newRow("margins wider than the paper") << withMember(good, u"page"_s,
                                                                QJsonObject{{u"paperWidth"_s, 300},
                                                                            {u"paperHeight"_s, 2970},
                                                                            {u"left"_s, 200},
                                                                            {u"top"_s, 80},
                                                                            {u"right"_s, 100},
                                                                            {u"bottom"_s, 230},
                                                                            {u"cellPadding"_s, 5},
                                                                            {u"documentName"_s, u""_s}});
    // A page with members left out is refused and not filled up with defaults.
    QTest::newRow("page member missing") << withMember(good, u"page"_s, QJsonObject{{u"paperWidth"_s, 2100}});
}

void TestReportGridFile::notALayout()
{
    QFETCH(QByteArray, json);
    QVERIFY(!ReportGridFile::fromJson(json));
}

void TestReportGridFile::defaultSkeleton()
{
    ReportGrid grid;
    建立默认骨架(grid);
    QCOMPARE(grid.rowCount(), 4);
    QCOMPARE(grid.columnCount(), 9);
    // In grid dots. The arrays count from 0 and the grid from 1, hence the - 1 in the comparisons.
    const int heights[] = {100, 60, 100, 60};
    for (int row = 1; row <= 4; ++row)
        QCOMPARE(grid.rowHeight(row), heights[row - 1]);
    const int widths[] = {220, 270, 60, 230, 100, 150, 150, 200, 220};
    for (int column = 1; column <= 9; ++column)
        QCOMPARE(grid.columnWidth(column), widths[column - 1]);
    // Each range is row, column, rows, columns. Rows 1, 2 and 4 are covered from edge to edge (6 +
    // 3 and 7 + 2 make nine), while row 3 keeps nine single cells.
    QCOMPARE(grid.merges(), (QList<CellRange>{{1, 1, 1, 9}, {2, 1, 1, 6}, {2, 7, 1, 3}, {4, 1, 1, 7}, {4, 8, 1, 2}}));
    QCOMPARE(grid.cellText(1, 1), QString());
}

void TestReportGridFile::missingOrDamagedFileIsRebuilt_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("damaged") << QByteArray("{\"format\": \"xiuhe-report-layout\", \"rows\": ");
    // The length is given because the text contains a zero byte, at which a QByteArray made from
    // the pointer alone would stop after 15 bytes.
    QTest::newRow("another file") << QByteArray("SQLite format 3\0", 16);
}

void TestReportGridFile::missingOrDamagedFileIsRebuilt()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bbdy.kx"_s);
    if (!content.isEmpty()) {
        // The file object ends with this block, which flushes and closes it before the loader
        // opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    ReportGrid grid;
    grid.setSize(1, 1);
    // Old content in the grid shows that the skeleton replaces what was there and is not laid over
    // it.
    grid.setCellText(1, 1, u"上次的内容"_s);
    载入报表骨架(grid, path);

    ReportGrid skeleton;
    建立默认骨架(skeleton);
    QCOMPARE(describe(grid), describe(skeleton));
    // The rebuilt skeleton was saved and is what the next run loads.
    ReportGrid next;
    // Loads directly, without the loader's fallback, so this succeeds only if the rebuilt skeleton
    // really reached the disk.
    QVERIFY(next.loadFromFile(path));
    QCOMPARE(describe(next), describe(skeleton));
}

void TestReportGridFile::unwritableFolderStillGivesTheSkeleton()
{
    QTemporaryDir dir;
    ReportGrid grid;
    // With the folder absent, the path can be neither read nor written. The failed save must not
    // cost the caller the skeleton.
    载入报表骨架(grid, dir.filePath(u"no-such-folder/bbdy.kx"_s));
    ReportGrid skeleton;
    建立默认骨架(skeleton);
    QCOMPARE(describe(grid), describe(skeleton));
}

void TestReportGridFile::savedLayoutIsKeptAsItIs()
{
    // A layout someone changed (wider first column) loads and is not overwritten.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bbdy.kx"_s);
    ReportGrid changed;
    建立默认骨架(changed);
    // The skeleton's first column is 220 wide, so 300 after loading proves that the file was used
    // and not rebuilt.
    changed.setColumnWidth(1, 1, 300);
    QVERIFY(changed.saveToFile(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // Closing lets the same object be opened again below, where reading starts from the beginning
    // and sees what the loader left on disk.
    file.close();

    ReportGrid grid;
    载入报表骨架(grid, path);
    QCOMPARE(grid.columnWidth(1), 300);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

QTEST_GUILESS_MAIN(TestReportGridFile)
#include "test_report_grid_file.moc"
