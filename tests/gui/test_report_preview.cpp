/*
 * Runs the report command against a session with faked printers, file dialogs and messages, and
 * checks what the preview shows, prints and exports. A test prepares the records and queues its
 * dialog answers first, then calls runReport, which arms a timer and starts the modal command. The
 * timer hands the open preview to the test's steps and closes it afterwards, and only then does
 * the command return. Results are read from the fakes, from the written PDF by way of pdftotext,
 * and from the audit trail. An answer that was queued but not asked for fails the test in cleanup.
 */
#include "printing/core/report_grid.h"
#include "printing/report_page_view.h"
#include "printing/report_preview.h"
#include "printing/report_preview_window.h"
#include "session/session.h"
#include "store/record_engine.h"
#include "support/core/audit_entries.h"
#include "support/core/report_files.h"
#include "support/gui/report_session.h"

#include "audit/core/audit_log.h"
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>

#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Icon;
using testing_support::ReportSession;

namespace {

using PreviewSteps = std::function<void(printing::ReportPreviewWindow &)>;

// Runs `steps` in the preview once the command has opened it, then closes it
// with its 关闭 button. Sets *ran when the steps have run.
void whenPreviewOpens(PreviewSteps steps, bool *ran)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, steps = std::move(steps), ran] {
        // The cast gives null both when no modal window is up and when the active one is of
        // another class, so the poll goes on until the preview itself is in front.
        auto *preview = dynamic_cast<printing::ReportPreviewWindow *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        poll->stop();
        poll->deleteLater();
        // A failing QVERIFY inside the steps returns from the steps alone. The preview is still
        // closed below, so the command can return and the test can end.
        steps(*preview);
        *ran = true;
        auto *toolbar = preview->findChild<QToolBar *>(u"预览工具条"_s);
        QTest::mouseClick(toolbar->widgetForAction(preview->findChild<QAction *>(u"关闭"_s)), Qt::LeftButton);
    });
    poll->start();
}

// Presses a button of the preview's toolbar as a clerk does.
bool press(printing::ReportPreviewWindow &preview, const QString &name)
{
    auto *toolbar = preview.findChild<QToolBar *>(u"预览工具条"_s);
    QAction *action = preview.findChild<QAction *>(name);
    // A click on a disabled button does nothing and reports nothing, so the state is checked first
    // and the caller gets false to verify.
    if (!toolbar || !action || !action->isEnabled())
        return false;
    QTest::mouseClick(toolbar->widgetForAction(action), Qt::LeftButton);
    return true;
}

QString pdfText(const QString &path, int page)
{
    // Takes a page number counted from 1 and extracts just that page, "-" sending the text to
    // standard output. A tool that fails to start, runs over 30 seconds or exits with an error
    // gives an empty string, the same as a page without text.
    QProcess process;
    process.start(u"pdftotext"_s,
                  {u"-f"_s, QString::number(page), u"-l"_s, QString::number(page), u"-layout"_s, path, u"-"_s});
    if (!process.waitForFinished(30'000) || process.exitCode() != 0)
        return {};
    // CJK fonts share a glyph between a character and its Kangxi radical
    // (生 and ⽣), and pdftotext may name the radical; NFKC names the character
    // (and makes full-width punctuation plain).
    return QString::fromUtf8(process.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Watches for the busy window: what it looked like and whether it was still up later.
class BusyWatch : public QObject
{
public:
    // Installed on the application, the filter sees the events of every object in the GUI thread.
    // That is needed because the busy window is created inside the command and the test holds no
    // pointer to it.
    BusyWatch() { qApp->installEventFilter(this); }
    ~BusyWatch() override { qApp->removeEventFilter(this); }

    bool shown = false;
    QSize size;
    QString label;

    static bool stillVisible()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->objectName() == u"数据整理窗口"_s && widget->isVisible())
                return true;
        return false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Size and label are copied at the moment of showing, since the window may be gone by the
        // time the test can look.
        if (event->type() == QEvent::Show && watched->objectName() == u"数据整理窗口"_s) {
            auto *window = static_cast<QWidget *>(watched);
            shown = true;
            size = window->size();
            if (auto *text = window->findChild<QLabel *>(u"标签1"_s))
                label = text->text();
        }
        // False lets the event travel on; the watch must not change what it observes.
        return false;
    }
};

const QString 出生证编号格式 = u"R%1"_s;

QString number(int i)
{
    // Pads to five digits, so number(7) is R00007. With a fixed width no number is the beginning
    // of another, which lets the tests count matches in plain text.
    return 出生证编号格式.arg(i, 5, 10, QChar(u'0'));
}

} // namespace

class TestReportPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void busyWindowThenPreview();
    void printsEveryPageFromThePreview();
    void printToAPdfFileIsLoggedAsPdf();
    void cancelledPrintPrintsNothing();
    void printsOnThePaperPickedInTheDialog_data();
    void printsOnThePaperPickedInTheDialog();
    void exportedCertificateNumbersAreText_data();
    void exportedCertificateNumbersAreText();
    void exportsPdf();
    void exportToAFolderThatIsNotThereIsTold();
    void leavesEveryRecordWhereItWas();
    void queryResultWithItsCondition();
    void deletedLayoutFileIsRebuilt();

private:
    // Runs the command as the toolbar does; false when the preview never opened.
    bool runReport(PreviewSteps steps);

    std::unique_ptr<ReportSession> m_s;
    // One folder for the whole run, while m_s is made anew for each test. Files therefore outlive
    // the test that wrote them, and a test that expects no file needs a name the others do not
    // use.
    QTemporaryDir m_out;
};

void TestReportPreview::init()
{
    m_s = std::make_unique<ReportSession>();
    QVERIFY(m_s->ok());
}

void TestReportPreview::cleanup()
{
    if (m_s)
        QVERIFY2(m_s->fake.allAnswersUsed(), "an answer the test queued was not asked for");
    m_s.reset();
}

bool TestReportPreview::runReport(PreviewSteps steps)
{
    bool ran = false;
    // Armed before the command, which blocks until the preview is closed. By the time the command
    // returns, the steps have run or the preview never appeared.
    whenPreviewOpens(std::move(steps), &ran);
    printing::报表打印预览(*m_s->session, nullptr);
    return ran;
}

void TestReportPreview::busyWindowThenPreview()
{
    QVERIFY(testing_support::addBirths(m_s->engine(), 40));
    BusyWatch busy;
    bool busyGoneFirst = false;
    int pages = 0;
    QString title;
    QVERIFY(runReport([&](printing::ReportPreviewWindow &preview) {
        // Looked at first, while the preview has only just come up: the busy window must be gone
        // by then, not merely before the command returns.
        busyGoneFirst = !BusyWatch::stillVisible();
        title = preview.windowTitle();
        pages = preview.findChild<QLabel *>(u"总页数"_s)->text().contains(u"共 2 页"_s) ? 2 : 0;
        // Painting happens once events are processed, so this retries while the loop runs instead
        // of checking once.
        QTRY_VERIFY(preview.pageView()->pagesPainted() > 0);
    }));
    QVERIFY(busy.shown);
    QCOMPARE(busy.size, QSize(380, 73));
    QCOMPARE(busy.label, u"数据整理中，请稍候……"_s);
    QVERIFY(busyGoneFirst);
    QCOMPARE(title, u"打印预览"_s);
    QCOMPARE(pages, 2);
}

void TestReportPreview::printsEveryPageFromThePreview()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    // 23 records fill the first page under the skeleton, 31 the next under the headings.
    const int births = 40;
    QVERIFY(testing_support::addBirths(m_s->engine(), births));
    const QString path = m_out.filePath(u"printed.pdf"_s);
    // The fake printer writes its job to this file, which gives the test real pages to read.
    m_s->fake.printers.outputFile = path;
    QVERIFY(runReport([](printing::ReportPreviewWindow &preview) { QVERIFY(press(preview, u"打印"_s)); }));
    QCOMPARE(m_s->fake.printers.jobs, 1);

    QString all;
    for (int page = 1; page <= 2; ++page) {
        const QString text = pdfText(path, page);
        for (const QString &heading : {u"出生证编号"_s, u"姓 名"_s, u"性别"_s, u"出生时间"_s, u"健康状况"_s, u"父 亲"_s,
                                       u"母 亲"_s, u"出生编号"_s, u"签发日期"_s})
            QVERIFY2(text.contains(heading), qPrintable(u"page %1 lacks %2"_s.arg(page).arg(heading)));
        // 页 may come out as the radical ⻚, which has no compatibility form.
        QVERIFY(text.contains(QRegularExpression(u"第\\s*%1\\s*[页⻚]\\s*共\\s*2\\s*[页⻚]"_s.arg(page))));
        all += text;
    }
    QVERIFY(pdfText(path, 3).isEmpty()); // no third page
    // Exactly once each: a record lost at the page break counts 0, and one repeated on the second
    // page counts 2.
    for (int i = 1; i <= births; ++i)
        QCOMPARE(all.count(number(i)), 1);
    QVERIFY(all.contains(u"共:40人"_s));
    QVERIFY(all.contains(u"全部记录"_s));
    QVERIFY(all.contains(u"2004/03/07"_s));
}

// The print dialog set to print into a PDF file: the trail says so, with the file.
void TestReportPreview::printToAPdfFileIsLoggedAsPdf()
{
    QVERIFY(testing_support::addBirths(m_s->engine(), 3));
    const QString path = m_out.filePath(u"打印到文件.pdf"_s);
    m_s->fake.printers.outputFile = path;
    QVERIFY(runReport([](printing::ReportPreviewWindow &preview) { QVERIFY(press(preview, u"打印"_s)); }));
    QCOMPARE(m_s->fake.printers.jobs, 1);
    // Read back from the log file after the preview has closed; the print must be the newest
    // entry.
    const QList<store::AuditEntry> trail = testing_support::auditEntries(audit::日志文件(*m_s->session));
    QVERIFY(!trail.isEmpty());
    QCOMPARE(trail.last().event, u"打印报表"_s);
    const std::optional<store::AuditDetail> to = testing_support::auditDetail(trail.last(), u"输出到"_s);
    QVERIFY(to);
    QCOMPARE(to->after, u"PDF文件 "_s + QDir::toNativeSeparators(path));
}

void TestReportPreview::cancelledPrintPrintsNothing()
{
    QVERIFY(testing_support::addBirths(m_s->engine(), 3));
    // The output file is set even though the dialog is cancelled, so a job that ran all the same
    // would leave a file to be found.
    const QString path = m_out.filePath(u"cancelled.pdf"_s);
    m_s->fake.printers.outputFile = path;
    m_s->fake.printers.cancel = true;
    QVERIFY(runReport([](printing::ReportPreviewWindow &preview) { QVERIFY(press(preview, u"打印"_s)); }));
    QCOMPARE(m_s->fake.printers.jobs, 0);
    QVERIFY(!QFile::exists(path));
    QVERIFY(m_s->fake.messages.shown().isEmpty());
}

void TestReportPreview::printsOnThePaperPickedInTheDialog_data()
{
    QTest::addColumn<QPageSize::PageSizeId>("paper");
    QTest::addColumn<QPageLayout::Orientation>("orientation");
    QTest::newRow("A4 across, as offered") << QPageSize::A4 << QPageLayout::Landscape;
    QTest::newRow("Letter upright") << QPageSize::Letter << QPageLayout::Portrait;
    QTest::newRow("A5 upright") << QPageSize::A5 << QPageLayout::Portrait;
}

void TestReportPreview::printsOnThePaperPickedInTheDialog()
{
    QFETCH(QPageSize::PageSizeId, paper);
    QFETCH(QPageLayout::Orientation, orientation);
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    // Enough records for several pages on any of the papers. At the rates noted in
    // printsEveryPageFromThePreview, A4 across takes five: 23 + 31 + 31 + 31 + 4.
    const int births = 120;
    QVERIFY(testing_support::addBirths(m_s->engine(), births));
    const QString path = m_out.filePath(u"printed.pdf"_s);
    m_s->fake.printers.outputFile = path;
    const QPageLayout picked(QPageSize(paper), orientation, QMarginsF());
    // Queued as the answer of the print dialog, so it has to be set before the preview's print
    // button is pressed.
    m_s->fake.printers.nextLayout(picked);
    int previewPages = 0;
    QVERIFY(runReport([&](printing::ReportPreviewWindow &preview) {
        // Strips the label down to its digits: " 共 5 页 " becomes "5". Text of another form would
        // give 0, which no page count below can equal.
        previewPages =
            preview.findChild<QLabel *>(u"总页数"_s)->text().remove(u' ').remove(u"共"_s).remove(u"页"_s).toInt();
        QVERIFY(press(preview, u"打印"_s));
    }));
    // The dialog opened on the report's own paper; the job kept the one picked.
    QCOMPARE(m_s->fake.printers.offered.size(), 1);
    QCOMPARE(m_s->fake.printers.offered.first().pageSize().id(), QPageSize::A4);
    QCOMPARE(m_s->fake.printers.offered.first().orientation(), QPageLayout::Landscape);
    QCOMPARE(m_s->fake.printers.chosen.size(), 1);

    QPdfDocument pdf;
    QCOMPARE(pdf.load(path), QPdfDocument::Error::None);
    // QPageSize gives the upright size whatever the orientation, so a page laid across is compared
    // with width and height swapped: A4 is 595 × 842 pt upright and 842 × 595 across. The
    // tolerance of under one point takes up the rounding to whole points.
    const QSizeF expected = QPageSize(paper).size(QPageSize::Point);
    const QSizeF laid = orientation == QPageLayout::Landscape ? expected.transposed() : expected;
    const int pages = pdf.pageCount();
    QVERIFY(pages >= 1);
    for (int page = 0; page < pages; ++page) {
        const QSizeF size = pdf.pagePointSize(page);
        QVERIFY2(qAbs(size.width() - laid.width()) < 1 && qAbs(size.height() - laid.height()) < 1,
                 qPrintable(u"page %1 is %2 × %3 pt"_s.arg(page + 1).arg(size.width()).arg(size.height())));
    }
    // The pages are counted on that paper, each with the headings and its number of the count.
    if (paper == QPageSize::A4)
        QCOMPARE(pages, previewPages);
    else
        QVERIFY2(pages != previewPages, qPrintable(u"%1 pages on the picked paper as on A4"_s.arg(pages)));
    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(path, page);
        for (const QString &heading : {u"出生证编号"_s, u"签发日期"_s})
            QVERIFY2(text.contains(heading), qPrintable(u"page %1 lacks %2"_s.arg(page).arg(heading)));
        // Both numbers must be those of the picked paper; a total carried over from the A4 preview
        // fails here for Letter and A5. The optional spaces allow for the gaps pdftotext puts in
        // to keep the layout.
        QVERIFY2(text.contains(QRegularExpression(u"第\\s*%1\\s*[页⻚]\\s*共\\s*%2\\s*[页⻚]"_s.arg(page).arg(pages))),
                 qPrintable(text.right(200)));
        all += text;
    }
    for (int i = 1; i <= births; ++i)
        QCOMPARE(all.count(number(i)), 1);
    // The trail counts the pages that went to the printer.
    const QList<store::AuditEntry> trail = testing_support::auditEntries(audit::日志文件(*m_s->session));
    QVERIFY(!trail.isEmpty());
    QStringList details;
    // Flattened to item=value strings, so one lookup checks name and value together, and a failure
    // prints the whole entry.
    for (const auto &d : trail.last().details)
        details << d.item + u'=' + d.after;
    QVERIFY2(details.contains(u"页数=%1"_s.arg(pages)), qPrintable(details.join(u' ')));
}

void TestReportPreview::exportedCertificateNumbersAreText_data()
{
    QTest::addColumn<QString>("face");
    QTest::newRow("宋体, the first-run face") << u"宋体"_s;
    // A CJK face that swaps its digits when shaping: they must still come out as text.
    QTest::newRow("Noto Sans CJK SC") << u"Noto Sans CJK SC"_s;
    QTest::newRow("Noto Serif CJK SC") << u"Noto Serif CJK SC"_s;
}

void TestReportPreview::exportedCertificateNumbersAreText()
{
    QFETCH(QString, face);
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(testing_support::addBirths(m_s->engine(), 2));
    {
        store::RecordHandle sj = m_s->engine().file(u"sj"_s);
        // Just the second record gets a number of another pattern. The first keeps R00001, so both
        // kinds are looked for in the same PDF.
        sj.moveTo(2);
        QVERIFY(sj.write(QVariantMap{{u"出生证编号"_s, u"Q440000123"_s}}));
        store::RecordHandle id = m_s->engine().file(u"id"_s);
        // The report's typeface is read from this file when the report is built, so the face has
        // to be written before runReport.
        id.first();
        QVERIFY(id.write(QVariantMap{{u"报表字体"_s, face}}));
    }
    m_s->fake.files.nextFileName(m_out.filePath(u"登记表.pdf"_s));
    QVERIFY(runReport([](printing::ReportPreviewWindow &preview) { QVERIFY(press(preview, u"导出PDF"_s)); }));
    const QString text = pdfText(m_out.filePath(u"登记表.pdf"_s), 1);
    QVERIFY2(text.contains(u"Q440000123"_s), qPrintable(text));
    QVERIFY2(text.contains(number(1)), qPrintable(text));
    QVERIFY2(text.contains(u"2004/03/07"_s), qPrintable(text));
}

void TestReportPreview::exportsPdf()
{
    QVERIFY(testing_support::addBirths(m_s->engine(), 3));
    // The name is given without an extension, and the file is looked for below with .pdf: the
    // export has to add it.
    m_s->fake.files.nextFileName(m_out.filePath(u"登记表"_s));
    QVERIFY(runReport([](printing::ReportPreviewWindow &preview) { QVERIFY(press(preview, u"导出PDF"_s)); }));
    QCOMPARE(m_s->fake.files.captions, QStringList{u"导出PDF"_s});
    QFile file(m_out.filePath(u"登记表.pdf"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The signature that opens a PDF file, so an empty or differently formatted file does not
    // pass.
    QVERIFY(file.read(5) == "%PDF-");
    QVERIFY(m_s->fake.messages.shown().isEmpty());
    // Only this check depends on pdftotext. The test does not skip without it, so the file, the
    // messages and the trail are checked on every machine.
    if (!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QVERIFY(pdfText(file.fileName(), 1).contains(number(3)));

    // The report that left the program is in the audit trail, with its scope.
    const QList<store::AuditEntry> trail = testing_support::auditEntries(audit::日志文件(*m_s->session));
    QVERIFY(!trail.isEmpty());
    const store::AuditEntry *entry = &trail.last();
    QStringList details;
    for (const auto &d : entry->details)
        details << d.item + u'=' + d.after;
    QVERIFY2(details.contains(u"输出到="_s + QDir::toNativeSeparators(file.fileName())),
             qPrintable(details.join(u' ')));
}

void TestReportPreview::exportToAFolderThatIsNotThereIsTold()
{
    // The parent folder is never created, so the file cannot be opened for writing. The failure
    // must reach the clerk as a single error message that names the file.
    const QString path = m_out.filePath(u"没有这个文件夹/登记表.pdf"_s);
    m_s->fake.files.nextFileName(path);
    QVERIFY(runReport([](printing::ReportPreviewWindow &preview) { QVERIFY(press(preview, u"导出PDF"_s)); }));
    QCOMPARE(m_s->fake.messages.shown().size(), 1);
    const platform::Message told = m_s->fake.messages.shown().first();
    QCOMPARE(told.title, u"错误"_s);
    QCOMPARE(told.icon, Icon::Error);
    QVERIFY(told.text.contains(u"登记表.pdf"_s));
}

void TestReportPreview::leavesEveryRecordWhereItWas()
{
    QVERIFY(testing_support::addBirths(m_s->engine(), 5));
    store::RecordEngine &engine = m_s->engine();
    // The two files are placed on known records before the report reads them. The steps are empty,
    // so opening and closing the preview is all that happens between this and the checks.
    engine.file(u"sj"_s).moveTo(4);
    engine.file(u"mr"_s).first();
    QVERIFY(runReport([](printing::ReportPreviewWindow &) {}));
    QCOMPARE(m_s->session->登记.记录号(), 4);
    QCOMPARE(engine.file(u"sj"_s).readText(u"出生证编号"_s), number(4));
    QCOMPARE(engine.file(u"mr"_s).recordNumber(), 1);
}

void TestReportPreview::queryResultWithItsCondition()
{
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(testing_support::addBirths(m_s->engine(), 6));
    store::RecordEngine &engine = m_s->engine();
    // The order counts: the matching rows are first copied to cx.kx, that file is then opened in
    // the engine, and only then does the register switch to the alias cx, with the condition as
    // the text the report prints.
    QVERIFY(engine.file(u"sj"_s).copyMatching(m_s->session->dataFile(u"cx.kx"_s), [](const store::RecordRow &row) {
        return row.text(u"新生儿姓名"_s) == u"李小红"_s;
    }));
    QVERIFY(engine.open(m_s->session->dataFile(u"cx.kx"_s)));
    m_s->session->登记.进入查询(u"cx"_s, u"新生儿姓名等于李小红"_s);
    m_s->fake.files.nextFileName(m_out.filePath(u"query.pdf"_s));
    QVERIFY(runReport([](printing::ReportPreviewWindow &preview) { QVERIFY(press(preview, u"导出PDF"_s)); }));
    const QString text = pdfText(m_out.filePath(u"query.pdf"_s), 1);
    QVERIFY(text.contains(u"新生儿姓名等于李小红"_s));
    QVERIFY(text.contains(u"共:2人"_s)); // records 1 and 6 of the six
    QVERIFY(text.contains(number(1)));
    QVERIFY(text.contains(number(6)));
    // A record outside the query must be missing, which shows that the report read the query's
    // file and not the whole register.
    QVERIFY(!text.contains(number(2)));
    // The report must leave the query in place instead of going back to sj.
    QCOMPARE(m_s->session->登记.显示文件别名(), u"cx"_s);
}

void TestReportPreview::deletedLayoutFileIsRebuilt()
{
    const QString layout = m_s->session->dataFile(u"bbdy.kx"_s);
    // Nothing is deleted here: the new session starts without the layout file, and this makes sure
    // of it, so the file loaded below can only come from the command.
    QVERIFY(!QFile::exists(layout));
    QVERIFY(runReport([](printing::ReportPreviewWindow &) {}));
    printing::ReportGrid saved;
    QVERIFY(saved.loadFromFile(layout));
    QCOMPARE(saved.rowCount(), 4); // the empty skeleton: no records, settings or texts
    // The filled report has a title in this cell. Finding it empty shows that the saved layout is
    // the bare skeleton and not the grid after filling.
    QCOMPARE(saved.cellText(1, 1), QString());
}

QTEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
