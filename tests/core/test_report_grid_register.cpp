// The register report's grid as the report fills it from the record files.
#include "printing/core/report_filling.h"
#include "printing/core/report_grid.h"
#include "printing/core/report_skeleton.h"
#include "store/aliases.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "support/core/report_files.h"

#include <QTest>

using namespace Qt::StringLiterals;
using printing::CellFormat;
using printing::ReportGrid;
namespace 别名 = store::别名;

namespace {

// Passed in as the print date instead of being read from the clock, so the date line in row 2 can
// be compared as fixed text.
const QDate today(2026, 12, 13);

} // namespace

// The tests share one set of record files through m_files, which init() makes anew before each
// test and each data row. A test adds records or settings first and calls report() afterwards,
// since the grid is a picture of the files at that moment.
class TestReportGridRegister : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void noRecordsGiveTheSkeletonOnly();
    void oneRowPerRecordInFileOrder();
    void dates_data();
    void dates();
    void formatting();
    void scopeLine_data();
    void scopeLine();
    void emptyTitleAndUnit();
    void pageSetup();
    void listedFileAndCursors_data();
    void listedFileAndCursors();
    void unreadableRecordsAreNotAnEmptyRegister();

private:
    // The two dates default to an invalid QDateTime, which stands for a date not entered.
    void addBirth(const QString &number, const QString &name, const QDateTime &born = {}, const QDateTime &issued = {})
    {
        // QVERIFY2 returns from this helper and not from the test that called it. The failure is
        // recorded, but the test goes on to its next line.
        QVERIFY2(m_files->addBirth(number, name, born, issued), qPrintable(m_files->engine.lastError()));
    }
    void setSetting(const QString &field, const QVariant &value)
    {
        QVERIFY2(m_files->setSetting(field, value), qPrintable(m_files->engine.lastError()));
    }
    // The report as the command builds it, listing `alias`.
    ReportGrid report(const QString &alias = 别名::sj, const QString &scope = u"全部记录"_s);

    // Made in init() and dropped in cleanup(), so it is set whenever a test body runs.
    std::unique_ptr<testing_support::ReportFiles> m_files;
};

void TestReportGridRegister::init()
{
    m_files = std::make_unique<testing_support::ReportFiles>();
    QVERIFY(m_files->ok());
}

void TestReportGridRegister::cleanup()
{
    m_files.reset();
}

// Filling relies on the skeleton being there: it supplies the four fixed rows, and the records go
// below them. The result of the filling is not passed on here, so the test for unreadable records
// makes the two calls itself.
ReportGrid TestReportGridRegister::report(const QString &alias, const QString &scope)
{
    ReportGrid grid;
    printing::载入报表骨架(grid, m_files->path(u"bbdy"_s));
    printing::填写报表(grid, m_files->engine, alias, scope, today);
    return grid;
}

void TestReportGridRegister::noRecordsGiveTheSkeletonOnly()
{
    const ReportGrid grid = report();
    // The four rows are the title, the unit with the print date, the headings, and the scope with
    // the count. Record n therefore stands in row 4 + n in the tests below.
    QCOMPARE(grid.rowCount(), 4);
    // The leading blanks are part of the cell's text and have to match.
    QCOMPARE(grid.cellText(4, 8), u"     共：0人"_s);
    QCOMPARE(grid.cellText(4, 1), u"    全部记录"_s);
    // With no title or unit set, the cells ask the user to set one. emptyTitleAndUnit covers
    // values that are set but empty.
    QCOMPARE(grid.cellText(1, 1), u"请在系统设置里设置"_s);
    QCOMPARE(grid.cellText(2, 1), u"单位：请在系统设置里设置"_s);
    QCOMPARE(grid.cellText(2, 7), u"打印日期:2026年12月13日"_s);
    const QStringList headings{u"出生证编号"_s, u"姓  名"_s, u"性别"_s,     u"出生时间"_s, u"健康状况"_s,
                               u"父  亲"_s,     u"母  亲"_s, u"出生编号"_s, u"签发日期"_s};
    // Grid columns count from 1 and the list from 0, hence the column - 1.
    for (int column = 1; column <= 9; ++column)
        QCOMPARE(grid.cellText(3, column), headings.at(column - 1));
}

void TestReportGridRegister::oneRowPerRecordInFileOrder()
{
    const QDateTime born(QDate(2004, 3, 7), QTime(8, 30));
    const QDateTime issued(QDate(2004, 3, 20), QTime(0, 0));
    addBirth(u"A001"_s, u"王小明"_s, born, issued);
    addBirth(u"A002"_s, u"李小红"_s, born, issued);
    addBirth(u"A003"_s, u"欧阳一"_s, born, issued);
    const ReportGrid grid = report();
    QCOMPARE(grid.rowCount(), 7);
    QCOMPARE(grid.cellText(4, 8), u"     共：3人"_s);
    // The middle record, in row 6, is compared in full, so a shift by one row either way would
    // show. Fields that addBirth is not given, such as the sex and the parents, hold the
    // demonstration record's values, and the times of day are left out of both dates.
    const QStringList expected{u"A002"_s,   u"李小红"_s, u"男"_s,         u"2004/03/07"_s, u"良好"_s,
                               u"示范爹"_s, u"示范娘"_s, u"wh20031213"_s, u"2004/03/20"_s};
    for (int column = 1; column <= 9; ++column)
        QCOMPARE(grid.cellText(6, column), expected.at(column - 1));
    QCOMPARE(grid.cellText(5, 1), u"A001"_s);
    QCOMPARE(grid.cellText(7, 2), u"欧阳一"_s);
}

void TestReportGridRegister::dates_data()
{
    QTest::addColumn<QDateTime>("born");
    QTest::addColumn<QString>("shown");
    QTest::newRow("month and day get a leading 0") << QDateTime(QDate(2004, 3, 7), QTime(21, 3)) << u"2004/03/07"_s;
    QTest::newRow("two-digit month and day") << QDateTime(QDate(2004, 11, 15), QTime(0, 0)) << u"2004/11/15"_s;
    QTest::newRow("not entered shows nothing") << QDateTime() << QString();
}

void TestReportGridRegister::dates()
{
    QFETCH(QDateTime, born);
    QFETCH(QString, shown);
    // The same value goes in as birth and issue date, so one row tests both date columns, 4 and 9.
    addBirth(u"B1"_s, u"甲"_s, born, born);
    const ReportGrid grid = report();
    QCOMPARE(grid.cellText(5, 4), shown);
    QCOMPARE(grid.cellText(5, 9), shown);
}

void TestReportGridRegister::formatting()
{
    // Two records, so that the format is seen on more than the first data row.
    addBirth(u"C1"_s, u"甲"_s);
    addBirth(u"C2"_s, u"乙"_s);
    setSetting(u"标题字体"_s, u"黑体"_s);
    setSetting(u"标题字号"_s, 70);
    setSetting(u"单位字体"_s, u"楷体"_s);
    setSetting(u"单位字号"_s, 45);
    setSetting(u"报表字体"_s, u"仿宋"_s);
    setSetting(u"报表字号"_s, 35);
    const ReportGrid grid = report();
    QCOMPARE(grid.format(1, 1), (CellFormat{ReportGrid::居中, 0, 70, u"黑体"_s}));
    QCOMPARE(grid.format(2, 1), (CellFormat{ReportGrid::居左, 0, 45, u"楷体"_s}));
    // The print date shares row 2 with the unit but follows the report's font, not the unit's.
    QCOMPARE(grid.format(2, 7), (CellFormat{ReportGrid::居右, 0, 35, u"仿宋"_s}));
    // The first, a middle and the last column stand for the whole row. Headings and records have
    // grid lines, while the scope and count row between them has none.
    for (int column : {1, 5, 9}) {
        QCOMPARE(grid.format(3, column), (CellFormat{ReportGrid::居中, ReportGrid::表格线, 35, u"仿宋"_s}));
        QCOMPARE(grid.format(4, column), (CellFormat{ReportGrid::居左, 0, 35, u"仿宋"_s}));
        QCOMPARE(grid.format(5, column), (CellFormat{ReportGrid::居左, ReportGrid::表格线, 35, u"仿宋"_s}));
        QCOMPARE(grid.format(6, column), (CellFormat{ReportGrid::居左, ReportGrid::表格线, 35, u"仿宋"_s}));
    }
    // Data rows take the component's default height for their type.
    QCOMPARE(grid.rowHeight(5), 27); // 1.5 em of 8.75 pt, in dots of 1/150 inch
    QCOMPARE(grid.rowHeight(3), 100);
}

void TestReportGridRegister::scopeLine_data()
{
    QTest::addColumn<QString>("scope");
    QTest::newRow("all records") << u"全部记录"_s;
    QTest::newRow("a query's condition") << u"新生儿姓名 包含 “王”"_s;
}

void TestReportGridRegister::scopeLine()
{
    QFETCH(QString, scope);
    const ReportGrid grid = report(别名::sj, scope);
    // The scope is shown as it was passed in, quotation marks included, after four blanks.
    QCOMPARE(grid.cellText(4, 1), u"    "_s + scope);
}

void TestReportGridRegister::emptyTitleAndUnit()
{
    // An empty setting is respected: the title cell stays empty instead of asking for a title, and
    // the unit's cell keeps its label.
    setSetting(u"标题"_s, u""_s);
    setSetting(u"单位"_s, u""_s);
    const ReportGrid grid = report();
    QCOMPARE(grid.cellText(1, 1), QString());
    QCOMPARE(grid.cellText(2, 1), u"单位："_s);
}

void TestReportGridRegister::pageSetup()
{
    const ReportGrid grid = report();
    const printing::ReportPageSettings page = grid.pageSettings();
    // Starts from the default settings and changes four margins, so the comparison also shows that
    // the skeleton leaves the remaining settings at their defaults.
    printing::ReportPageSettings expected;
    expected.左边距 = 195;   // member 3
    expected.上边距 = 80;    // member 4
    expected.右边距 = 75;    // member 5
    expected.单元格边距 = 5; // member 7
    QCOMPARE(page, expected);
}

void TestReportGridRegister::listedFileAndCursors_data()
{
    QTest::addColumn<QString>("listedFile");
    QTest::addColumn<int>("listed");
    QTest::newRow("register") << 别名::sj << 4;
    QTest::newRow("query result") << 别名::cx << 2;
}

void TestReportGridRegister::listedFileAndCursors()
{
    QFETCH(QString, listedFile);
    QFETCH(int, listed);
    for (int i = 1; i <= 4; ++i)
        addBirth(u"D%1"_s.arg(i), u"丁"_s);
    store::RecordEngine &engine = m_files->engine;
    store::RecordHandle sj = engine.file(别名::sj);
    // Leaves out D2 and D4, so the query file holds D1 and D3. Both files begin with D1, so it is
    // the count and the last row that tell which one was listed.
    QVERIFY(sj.copyMatching(m_files->path(别名::cx), [](const store::RecordRow &row) {
        return row.text(u"出生证编号"_s) != u"D2"_s && row.text(u"出生证编号"_s) != u"D4"_s;
    }));
    QVERIFY(engine.open(m_files->path(别名::cx)));
    store::RecordHandle cx = engine.file(别名::cx);
    // Both files are put on a record other than their first, so a report that reads from the top
    // and fails to return would be noticed.
    cx.moveTo(2);
    sj.moveTo(3);

    const ReportGrid grid = report(listedFile);
    QCOMPARE(grid.rowCount(), 4 + listed);
    QCOMPARE(grid.cellText(4, 8), u"     共：%1人"_s.arg(listed));
    QCOMPARE(grid.cellText(5, 1), u"D1"_s);
    // The last row is row 8 with D4 for the register, and row 6 with D3 for the query result.
    QCOMPARE(grid.cellText(4 + listed, 1), listed == 4 ? u"D4"_s : u"D3"_s);
    // Reading moved neither file's record.
    QCOMPARE(sj.recordNumber(), 3);
    QCOMPARE(cx.recordNumber(), 2);
}

void TestReportGridRegister::unreadableRecordsAreNotAnEmptyRegister()
{
    // The users file lacks the report's fields, as a register that can no
    // longer be read gives no rows: neither may pass for "共：0人".
    store::RecordEngine &engine = m_files->engine;
    QVERIFY(engine.create(m_files->path(别名::yh), store::schema::用户字段()));
    QVERIFY(engine.open(m_files->path(别名::yh)));
    // Built by hand because report() would drop the return value, which is what tells a failure
    // from a register without records.
    ReportGrid grid;
    printing::载入报表骨架(grid, m_files->path(u"bbdy"_s));
    QCOMPARE(printing::填写报表(grid, engine, 别名::yh, u"全部记录"_s, today), -1);
    QVERIFY(!engine.lastError().isEmpty());
    // The grid is left with the skeleton's four rows, and the count cell stays without a number
    // that could be printed as if it were true.
    QCOMPARE(grid.rowCount(), 4);
    QVERIFY(!grid.cellText(4, 8).contains(u"共"_s));
}

QTEST_GUILESS_MAIN(TestReportGridRegister)
#include "test_report_grid_register.moc"
