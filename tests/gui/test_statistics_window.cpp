/*
 * Drives the statistics window through the main window's menu and checks its figures, saved files,
 * printed pages and choice of records. The fixture fills a register with known births, and
 * withWindow runs each test's checks while the modal window is open. Counting finishes some time
 * after the window appears, so checks call figuresShown before reading cells or clicking on. File
 * dialogs, message boxes and printers are fakes: answers are queued before the click that needs
 * them, and what was asked or shown is read afterwards.
 */
#include "statistics/statistics_window_opener.h"
#include "store/aliases.h"
#include "store/data_files.h"
#include "store/schema.h"
#include "support/gui/shell_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace Qt::StringLiterals;
using platform::Icon;
using testing_support::choose;
using testing_support::onlyBox;
using testing_support::ShellFixture;

namespace {

// The columns that differ between test births; the remaining ones come from the sample record.
// Week and weight are text, so a birth can carry an empty or unreadable value.
struct Birth
{
    QString 性别;
    QDateTime 出生时间;
    QString 出生孕周;
    QString 分娩方式;
    QString 体重;
    bool 作废 = false;
};

// A logged-in main window whose 报表 > 统计分析… opens the real window, over
// the sample record (2003) and a few births of 2025 and 2026; the clock
// stands in December 2026.
class StatisticsShell : public ShellFixture
{
public:
    StatisticsShell()
        : ShellFixture({}, [](app::WindowOpeners &openers) { openers.统计分析窗口 = &statistics::打开统计分析窗口; })
    {
        if (!ok())
            return;
        store::RecordHandle sj = context->engine.file(store::别名::sj);
        // Expected figures rest on these rows. For 2026 three births count, two boys and one girl:
        // the fourth row is voided and the fifth belongs to 2025. The March boy has no week and a
        // weight that is not a number, so week and weight rates divide by 2, not 3. Changing a row
        // shifts numbers in several tests.
        const QList<Birth> births = {
            {u"男"_s, QDateTime(QDate(2026, 1, 10), QTime(8, 0)), u"39"_s, u"剖腹产"_s, u"3200"_s},
            {u"女"_s, QDateTime(QDate(2026, 1, 20), QTime(9, 0)), u"36"_s, u"自然"_s, u"2400"_s},
            {u"男"_s, QDateTime(QDate(2026, 3, 5), QTime(10, 0)), u""_s, u"自然"_s, u"约三千"_s},
            {u"男"_s, QDateTime(QDate(2026, 3, 6), QTime(11, 0)), u"40"_s, u"自然"_s, u"3300"_s, true},
            {u"女"_s, QDateTime(QDate(2025, 5, 1), QTime(12, 0)), u"40"_s, u"产钳"_s, u"3100"_s},
        };
        for (const Birth &birth : births) {
            // Starting from a full sample record gives every column a value; the indexes below
            // must follow the schema's column order.
            QVariantList values = store::schema::示范记录();
            values[2] = birth.性别;
            values[3] = birth.出生时间;
            values[4] = birth.出生孕周;
            values[7] = birth.分娩方式;
            values[9] = birth.体重;
            values[45] = birth.作废;
            // add() stands first so that an earlier failure does not short-circuit the remaining
            // adds; m_added stays true if all of them succeed.
            m_added = sj.add(values) && m_added;
        }
        sj.first();
        logIn(u"王丽"_s, u"普通用户"_s);
    }

    // A constructor cannot report failure, so each test asks here first. Both parts matter: when
    // ok() is false the constructor returns early with m_added still true.
    [[nodiscard]] bool ready() const { return ok() && m_added; }

    // The register's girls alone in view, as a query for them leaves it.
    [[nodiscard]] bool showQueryForGirls()
    {
        // The matching rows must be copied to the query file before it is opened, and it must be
        // open before the register switches to it. The final count of 2 stands for the girls of
        // January 2026 and May 2025.
        const QString path = store::dataFile(root(), u"cx.kx"_s);
        if (!context->engine.file(store::别名::sj).copyMatching(path, u"性别"_s, [](const QVariant &sex) {
                return sex.toString() == u"女"_s;
            }))
            return false;
        if (!context->engine.open(path))
            return false;
        context->登记.进入查询(store::别名::cx, u"性别等于女"_s);
        return context->登记.记录数() == 2;
    }

    // Opens 统计分析 from the menu, runs check on the window once it shows,
    // then closes it whatever check found.
    [[nodiscard]] bool withWindow(const std::function<void(QDialog *)> &check)
    {
        bool seen = false;
        // Queued before the menu entry is chosen, because the modal window keeps control until it
        // closes; the timer then fires inside that window's event loop. If another window or none
        // is active, seen stays false and the caller's QVERIFY fails.
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!window || window->objectName() != u"统计分析窗口"_s)
                return;
            seen = true;
            check(window);
            // A failed QVERIFY or QCOMPARE inside check returns from check alone, so control still
            // arrives here and the window cannot keep the test hanging.
            window->reject();
        });
        return choose(menuItem(u"菜单统计分析"_s)) && seen;
    }

    QString outFile(const QString &name) const { return QDir(root()).filePath(name); }

private:
    bool m_added = true;
};

QAbstractItemModel *table(QDialog *window, const QString &name)
{
    auto *view = window->findChild<QTableView *>(u"表格"_s + name);
    return view ? view->model() : nullptr;
}

// The cell's text under the column titled `column`, in the row whose first cell is `row`.
QString cell(QDialog *window, const QString &name, const QString &row, const QString &column)
{
    // Finds cells by their visible text, so reordered columns do not break the tests. A failed
    // lookup returns a bracketed marker, which QCOMPARE then prints, telling a missing table, row
    // or column apart.
    const QAbstractItemModel *model = table(window, name);
    if (!model)
        return u"(no table)"_s;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->index(r, 0).data().toString() != row)
            continue;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == column)
                return model->index(r, c).data().toString();
        return u"(no column)"_s;
    }
    return u"(no row)"_s;
}

// Waits for the pass the window runs to show its figures.
bool figuresShown(QDialog *window)
{
    // The pass counts as done when the cancel button is hidden and the births table has rows.
    // qWaitFor keeps processing events meanwhile and gives false after five seconds, also when
    // there is no such button.
    auto *cancel = window->findChild<QPushButton *>(u"按钮取消"_s);
    return QTest::qWaitFor([&] { return cancel && cancel->isHidden() && table(window, u"出生人数"_s)->rowCount() > 0; },
                           5000);
}

void click(QDialog *window, const QString &button)
{
    auto *found = window->findChild<QPushButton *>(button);
    // A failure here names the button but leaves this function alone; the calling check carries on
    // with its next line.
    QVERIFY2(found && found->isEnabled(), qPrintable(button));
    QTest::mouseClick(found, Qt::LeftButton);
}

} // namespace

class TestStatisticsWindow : public QObject
{
    Q_OBJECT

private slots:
    void thisYearByMonthFromTheMenu();
    void savesChartsAndExportsTables();
    void printsEveryTabOnAPage();
    void queryResultInViewComesFirst();
    void startAfterEndRefused();
};

void TestStatisticsWindow::thisYearByMonthFromTheMenu()
{
    StatisticsShell f;
    QVERIFY(f.ready());
    QVERIFY(f.withWindow([&](QDialog *window) {
        QCOMPARE(window->windowTitle(), u"统计分析"_s);
        // The default range is the whole year of the fixture's clock, which stands in December
        // 2026.
        QCOMPARE(window->findChild<QDateEdit *>(u"开始日期"_s)->date(), QDate(2026, 1, 1));
        QCOMPARE(window->findChild<QDateEdit *>(u"结束日期"_s)->date(), QDate(2026, 12, 31));
        QCOMPARE(window->findChild<QComboBox *>(u"分组方式"_s)->currentText(), u"按月"_s);
        QCOMPARE(window->findChild<QComboBox *>(u"统计范围"_s)->currentText(), u"全部登记（6条）"_s);
        QVERIFY(figuresShown(window));

        QCOMPARE(table(window, u"出生人数"_s)->rowCount(), 13); // twelve months and 合计
        QCOMPARE(cell(window, u"出生人数"_s, u"2026年1月"_s, u"出生"_s), u"2"_s);
        // One boy to one girl in January: 1 / 1 × 100 = 100.0.
        QCOMPARE(cell(window, u"出生人数"_s, u"2026年1月"_s, u"性别比（女=100）"_s), u"100.0"_s);
        QCOMPARE(cell(window, u"出生人数"_s, u"2026年2月"_s, u"出生"_s), u"0"_s);
        QCOMPARE(cell(window, u"出生人数"_s, u"2026年3月"_s, u"出生"_s), u"1"_s);
        QCOMPARE(cell(window, u"出生人数"_s, u"2026年3月"_s, u"作废（不计入）"_s), u"1"_s);
        QCOMPARE(cell(window, u"出生人数"_s, u"合计"_s, u"男"_s), u"2"_s);
        QCOMPARE(cell(window, u"比率"_s, u"2026年1月"_s, u"剖腹产率（不含分娩方式未填）"_s), u"50.0%"_s);
        QCOMPARE(cell(window, u"比率"_s, u"合计"_s, u"早产率"_s), u"50.0%"_s); // 1 of the 2 with a known week
        QCOMPARE(cell(window, u"比率"_s, u"合计"_s, u"体重未填/无法识别"_s), u"1"_s);
        // 2400 is low and 3200 is not; the unreadable weight stays out of the divisor, giving 1 of
        // 2.
        QCOMPARE(cell(window, u"比率"_s, u"合计"_s, u"低体重率"_s), u"50.0%"_s);
        // Two of the three counted births are 自然, so 2 / 3 gives 66.7%. In this table the methods
        // are columns and the share is a row.
        QCOMPARE(cell(window, u"分娩方式"_s, u"构成比（占全部出生）"_s, u"自然"_s), u"66.7%"_s);
        QCOMPARE(cell(window, u"体重分布"_s, u"2250–2499"_s, u"出生"_s), u"1"_s);

        // Another grouping, counted again.
        window->findChild<QComboBox *>(u"分组方式"_s)->setCurrentIndex(1);
        click(window, u"按钮统计"_s);
        QVERIFY(figuresShown(window));
        // Four quarters and the total row. The first quarter joins January's 2 births with March's
        // 1.
        QCOMPARE(table(window, u"出生人数"_s)->rowCount(), 5);
        QCOMPARE(cell(window, u"出生人数"_s, u"2026年第1季度"_s, u"出生"_s), u"3"_s);
    }));
    QVERIFY(f.fake.messages.shown().isEmpty());
}

void TestStatisticsWindow::savesChartsAndExportsTables()
{
    StatisticsShell f;
    QVERIFY(f.ready());
    QVERIFY(f.withWindow([&](QDialog *window) {
        QVERIFY(figuresShown(window));
        auto *tabs = window->findChild<QTabWidget *>(u"统计页"_s);

        f.fake.files.nextFileName(f.outFile(u"出生人数"_s)); // no suffix: a PNG
        click(window, u"按钮保存图表"_s);
        // Comparing the whole list also proves that one file dialog has been opened so far; later
        // checks look at last().
        QCOMPARE(f.fake.files.captions, QStringList{u"保存图表"_s});
        QCOMPARE(f.fake.files.filters, QStringList{u"PNG图片 (*.png);;PDF文件 (*.pdf)"_s});
        const QString png = f.outFile(u"出生人数.png"_s);
        QCOMPARE(f.fake.messages.boxes(),
                 onlyBox(u"图表已保存到“%1”。"_s.arg(QDir::toNativeSeparators(png)), u"保存完成"_s, Icon::Information));
        const QImage image(png);
        QVERIFY(!image.isNull());
        const QSize shown = window->findChild<QChartView *>(u"图表出生人数"_s)->size();
        // At least as wide, not equal, so an image drawn at a higher scale than the screen passes
        // too.
        QVERIFY(image.width() >= shown.width());

        tabs->setCurrentIndex(2);
        f.fake.files.nextFileName(f.outFile(u"比率.pdf"_s));
        click(window, u"按钮保存图表"_s);
        QFile pdf(f.outFile(u"比率.pdf"_s));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The leading bytes show the suffix really chose the format: PDF files begin with this
        // marker.
        QCOMPARE(pdf.read(5), QByteArray("%PDF-"));

        // The last tab has a table alone: nothing to save as a chart.
        tabs->setCurrentIndex(4);
        QVERIFY(!window->findChild<QPushButton *>(u"按钮保存图表"_s)->isEnabled());

        // The table of the tab in view, as a spreadsheet or as CSV.
        tabs->setCurrentIndex(0);
        // Earlier boxes must go first, since onlyBox expects a single message.
        f.fake.messages.clear();
        f.fake.files.nextFileName(f.outFile(u"统计"_s)); // no suffix: a workbook
        click(window, u"按钮导出表格"_s);
        QCOMPARE(f.fake.files.captions.last(), u"导出统计表"_s);
        QCOMPARE(f.fake.files.filters.last(), u"Excel工作簿 (*.xlsx);;CSV文件 (*.csv)"_s);
        QCOMPARE(QFileInfo(f.fake.files.directories.last()).fileName(), u"出生统计-出生人数.xlsx"_s);
        const QString xlsxPath = f.outFile(u"统计.xlsx"_s);
        QCOMPARE(f.fake.messages.boxes(), onlyBox(u"统计表已导出到“%1”。"_s.arg(QDir::toNativeSeparators(xlsxPath)),
                                                  u"导出完成"_s, Icon::Information));
        QFile xlsx(xlsxPath);
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        // An xlsx workbook is a ZIP package, and those begin with "PK".
        QCOMPARE(xlsx.read(2), QByteArray("PK"));

        tabs->setCurrentIndex(2);
        f.fake.messages.clear();
        f.fake.files.nextFileName(f.outFile(u"比率.csv"_s));
        click(window, u"按钮导出表格"_s);
        QCOMPARE(f.fake.messages.shown().size(), 1);
        QFile csv(f.outFile(u"比率.csv"_s));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray bytes = csv.readAll();
        // The UTF-8 byte order mark lets spreadsheet programs recognise the encoding; its three
        // bytes are skipped before decoding.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        QVERIFY2(
            text.startsWith(u"期间,出生,剖腹产,剖腹产率（不含分娩方式未填）,早产（<37周）,孕周未填/无法识别,早产率,"_s),
            qPrintable(text));
        // January has 2 births: 1 caesarean, 1 before week 37 with no week unknown, and 1 of low
        // weight with no weight unknown, each rate being 1 / 2. The line breaks on both sides pin
        // the complete row.
        QVERIFY2(text.contains(u"\r\n2026年1月,2,1,50.0%,1,0,50.0%,1,0,50.0%\r\n"_s), qPrintable(text));
        // All three births have a method, so caesareans are 1 / 3; one unknown week and one
        // unknown weight reduce the other divisors to 2.
        QVERIFY2(text.contains(u"\r\n合计,3,1,33.3%,1,1,50.0%,1,1,50.0%\r\n"_s), qPrintable(text));

        // A cancelled dialog writes nothing and says nothing.
        f.fake.messages.clear();
        // An empty name is what a Qt file dialog returns when cancelled.
        f.fake.files.nextFileName(QString());
        click(window, u"按钮导出表格"_s);
        QVERIFY(f.fake.messages.shown().isEmpty());
    }));
    // Every queued name was asked for, the empty one included, so the cancelled export did reach
    // its dialog.
    QVERIFY(f.fake.allAnswersUsed());
}

void TestStatisticsWindow::printsEveryTabOnAPage()
{
    StatisticsShell f;
    QVERIFY(f.ready());
    // Without a printer the pages go to a PDF file the clerk names; with one,
    // the printer seam sends them to the same file.
    const QString pdf = f.outFile(u"统计打印.pdf"_s);
    f.fake.printers.outputFile = pdf;
    QVERIFY(f.withWindow([&](QDialog *window) {
        QVERIFY(figuresShown(window));
        f.fake.files.nextFileName(pdf);
        click(window, u"按钮打印"_s);
    }));
    QVERIFY(f.fake.messages.shown().isEmpty());
    QPdfDocument document;
    QCOMPARE(document.load(pdf), QPdfDocument::Error::None);
    QCOMPARE(document.pageCount(), 5);
    // Closing releases the file so it can be removed. With the first PDF gone, the load at the end
    // can succeed only on a file written by the second print.
    document.close();
    QCOMPARE(f.fake.printers.jobs, 0);

    // With a print queue the print dialog is asked, not a file name.
    QFile::remove(pdf);
    f.fake.printers.installed = true;
    QVERIFY(f.withWindow([&](QDialog *window) {
        QVERIFY(figuresShown(window));
        click(window, u"按钮打印"_s);
    }));
    // No file name is queued for this run; the single job shows the output went through the
    // printer.
    QCOMPARE(f.fake.printers.jobs, 1);
    QCOMPARE(document.load(pdf), QPdfDocument::Error::None);
    QCOMPARE(document.pageCount(), 5);
}

void TestStatisticsWindow::queryResultInViewComesFirst()
{
    StatisticsShell f;
    QVERIFY(f.ready());
    QVERIFY(f.showQueryForGirls());
    QVERIFY(f.withWindow([&](QDialog *window) {
        auto *scope = window->findChild<QComboBox *>(u"统计范围"_s);
        QCOMPARE(scope->count(), 2);
        QCOMPARE(scope->currentText(), u"查询结果：性别等于女（2条）"_s);
        QVERIFY(figuresShown(window));
        // The May 2025 girl is in the query result but outside the default range, so one of the
        // two counts.
        QCOMPARE(cell(window, u"出生人数"_s, u"合计"_s, u"出生"_s), u"1"_s);
        QCOMPARE(cell(window, u"出生人数"_s, u"合计"_s, u"男"_s), u"0"_s);

        window->findChild<QDateEdit *>(u"开始日期"_s)->setDate(QDate(2025, 1, 1));
        click(window, u"按钮统计"_s);
        QVERIFY(figuresShown(window));
        // Moving the start back to 2025 brings her in.
        QCOMPARE(cell(window, u"出生人数"_s, u"合计"_s, u"出生"_s), u"2"_s);

        scope->setCurrentIndex(1); // the whole register
        click(window, u"按钮统计"_s);
        QVERIFY(figuresShown(window));
        // Over both years the whole register gives 3 births of 2026 plus 1 of 2025; the voided row
        // and the sample of 2003 stay out.
        QCOMPARE(cell(window, u"出生人数"_s, u"合计"_s, u"出生"_s), u"4"_s);
    }));
    // Counting the whole register from the window must not take the main window out of its query.
    QVERIFY(f.context->登记.查询模式());
}

void TestStatisticsWindow::startAfterEndRefused()
{
    StatisticsShell f;
    QVERIFY(f.ready());
    QVERIFY(f.withWindow([&](QDialog *window) {
        // The first pass has to finish, or there would be no earlier figures for the refusal to
        // preserve.
        QVERIFY(figuresShown(window));
        f.fake.messages.clear();
        window->findChild<QDateEdit *>(u"开始日期"_s)->setDate(QDate(2026, 12, 31));
        window->findChild<QDateEdit *>(u"结束日期"_s)->setDate(QDate(2026, 1, 1));
        click(window, u"按钮统计"_s);
        QCOMPARE(f.fake.messages.boxes(), onlyBox(u"开始日期不能晚于结束日期。"_s, u"提示！"_s, Icon::Information));
        // The figures shown before stay.
        QCOMPARE(cell(window, u"出生人数"_s, u"合计"_s, u"出生"_s), u"3"_s);
    }));
}

QTEST_MAIN(TestStatisticsWindow)
#include "test_statistics_window.moc"
