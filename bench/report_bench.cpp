// Times the register report on generated registers: from the command to the
// first preview page painted, against reading the report's nine columns
// straight from SQLite in the same run, and the memory the report takes.
// Prints `name: value` lines.
#include "audit/core/change_entries.h"
#include "platform/qt_platform.h"
#include "printing/core/report_filling.h"
#include "printing/core/report_grid.h"
#include "printing/core/report_pagination.h"
#include "printing/core/report_skeleton.h"
#include "printing/report_page_view.h"
#include "printing/report_preview.h"
#include "printing/report_preview_window.h"
#include "session/session.h"
#include "store/data_files.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::fail;
using bench::median;
using bench::print;

// An odd number of runs makes the median one of the measured times rather than the mean of two.
constexpr int previewRecords = 20'000;
constexpr int runs = 5;

// Kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM"); 0 where there is none.
double statusMb(const char *key)
{
    QFile status(u"/proc/self/status"_s);
    // A system without this file yields 0, so the memory lines still print, as zeros, and the
    // timings go on.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon ends the key, so a longer key with the same start cannot match. For "VmHWM:
    // 20480 kB" the rest is trimmed to "20480 kB", its first word is 20480, and dividing by 1024
    // gives 20 megabytes.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Starts a new peak: the high-water mark drops to what is in use now.
void resetPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    // Where this cannot be opened nothing is reset, and VmHWM then still holds the highest use
    // since the process began.
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The raw side: the report's nine columns read with one plain SELECT, of
// the first `rows` records (all when below 0).
qsizetype readReportColumns(const QString &path, int rows = -1)
{
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        fail(db.errorMessage());
    // Declared after the database, so the statement is destroyed before the connection it was
    // prepared on.
    store::SqliteStatement columns(
        db.handle(),
        u"SELECT \"出生证编号\", \"新生儿姓名\", \"性别\", \"出生时间\", \"健康状况\", "
        "\"父亲姓名\", \"母亲姓名\", \"出生编号\", \"签发日期\" FROM kx_records ORDER BY kx_id LIMIT ?1"_s,
        true);
    if (!columns.isValid())
        fail(db.errorMessage());
    // SQLite takes a negative LIMIT as no limit, which is how the default of -1 reads the whole
    // register.
    columns.bindInt64(1, rows);
    // Adding up the lengths makes the loop fetch the text of all nine columns, and gives the
    // caller a total that shows something was read.
    qsizetype characters = 0;
    while (columns.step() == SQLITE_ROW)
        for (int column = 0; column < 9; ++column)
            characters += columns.columnText(column).size();
    return characters;
}

// A data folder whose register holds `count` generated births.
struct Register
{
    Register(platform::Platform platform, int count) : session(dir.path(), platform, audit::改动条目())
    {
        if (!dir.isValid())
            fail(u"no temporary folder"_s);
        const QDate today = platform.clock.now().date();
        const auto opened = store::openDataFiles(session.engine, dir.path(), today, u"kite"_s);
        if (!opened.ok)
            fail(opened.message);
        // The generated births go into a file of their own and are then appended, so they land in
        // the register that openDataFiles set up.
        const QString bulk = session.dataFile(u"bulk.kx"_s);
        QString error;
        if (!bench::writeGeneratedRegister(bulk, count, &error))
            fail(error);
        store::RecordHandle sj = session.engine.file(store::别名::sj);
        if (!sj.appendFrom(bulk))
            fail(sj.lastError());
        session.engine.close(u"bulk"_s);
        sj.first();
    }

    // The folder must stay declared before the session: members are built in this order, and the
    // session needs the path. They go in reverse, so the session ends before the folder is
    // deleted.
    QTemporaryDir dir;
    session::Session session;
};

struct Preview
{
    double firstPageMs = 0;
};

// The command as the toolbar runs it, up to the first page painted; the
// preview closes then.
Preview firstPage(session::Session &session, QWidget *parent)
{
    Preview result;
    // Started ahead of 打印报表, so the time includes all it does before it hands over the preview,
    // not just the painting.
    QElapsedTimer timer;
    timer.start();
    printing::打印报表(session, parent, [&](printing::ReportPreviewWindow &preview) {
        bool painted = false;
        preview.pageView()->pagePainted = [&](int) {
            // Later repaints leave the first time standing.
            if (!painted)
                result.firstPageMs = timer.nsecsElapsed() / 1e6;
            painted = true;
        };
        preview.show();
        QElapsedTimer patience;
        patience.start();
        // Painting needs the event loop, so events are pumped here in slices of up to 5 ms, with
        // the flag looked at between them. After a minute without a page the wait is given up.
        while (!painted && patience.elapsed() < 60'000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!painted)
            fail(u"the preview painted no page"_s);
        preview.close();
    });
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin while being constructed.
    // A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    platform::QtPlatform qtPlatform;
    QMainWindow window;
    window.resize(696, 550);
    window.show();

    {
        // The block ends this register, session and folder before the large one is built.
        QElapsedTimer timer;
        timer.start();
        Register data(qtPlatform.get(), previewRecords);
        print("report_records", data.session.登记.记录数(), 0);
        print("report_generate_s", timer.elapsed() / 1000.0);
        const QString path = data.session.dataFile(u"sj.kx"_s);

        std::vector<double> command;
        std::vector<double> raw;
        qsizetype sink = 0;
        double peak = 0;
        // Taken with the register already loaded.
        const double before = statusMb("VmRSS");
        for (int run = 0; run < runs; ++run) {
            resetPeak();
            command.push_back(firstPage(data.session, &window).firstPageMs);
            // Read before the raw SELECT runs, so that its memory stays out of the report's peak.
            peak = std::max(peak, statusMb("VmHWM"));
            timer.restart();
            sink += readReportColumns(path);
            raw.push_back(timer.nsecsElapsed() / 1e6);
        }
        if (sink == 0)
            fail(u"nothing was read"_s);
        print("report_first_page_ms", median(command));
        print("report_raw_select_ms", median(raw));
        // The ratio of the two medians, not the median of the ratios: 120 ms against 40 ms prints
        // 3.
        print("report_first_page_ratio", median(command) / median(raw));
        print("report_rss_before_mb", before, 1);
        // The whole process's peak; the large register's figures below have the starting use taken
        // off.
        print("report_peak_mb", peak, 1);
    }

    {
        QElapsedTimer timer;
        Register data(qtPlatform.get(), bench::registerRecords());
        print("report_large_records", data.session.登记.记录数(), 0);
        const double before = statusMb("VmRSS");
        double peak = 0;
        int pageRows = 0;
        resetPeak();
        // Started only now, so generating the register is not counted in the fill.
        timer.start();
        {
            printing::ReportGrid grid;
            printing::载入报表骨架(grid, data.session.dataFile(u"bbdy.kx"_s));
            const session::Register &登记 = data.session.登记;
            // A fixed date, so the filling does not depend on the day of the run.
            printing::填写报表(grid, data.session.engine, 登记.显示文件别名(), 登记.记录范围(), QDate(2026, 12, 13));
            const double filledMs = timer.nsecsElapsed() / 1e6;
            timer.restart();
            const printing::ReportPagination pages(grid, 3, 3);
            const double laidOutMs = timer.nsecsElapsed() / 1e6;
            print("report_large_fill_ms", filledMs);
            print("report_large_layout_ms", laidOutMs);
            print("report_large_pages", pages.pageCount(), 0);
            // Kept for the raw side below as its LIMIT: with a last row of 40 and 骨架行数 at 4, it
            // would read 36 records.
            pageRows = pages.page(0).lastRow - printing::骨架行数;
            // Printed while grid and pages are both alive; they are freed at the end of this
            // block, before the previews are timed.
            print("report_large_grid_mb", statusMb("VmHWM") - before, 1);
        }
        // The command up to its first page against reading that page's rows
        // straight from SQLite: a long register's first page costs its rows.
        std::vector<double> command;
        std::vector<double> raw;
        qsizetype sink = 0;
        for (int run = 0; run < runs; ++run) {
            resetPeak();
            command.push_back(firstPage(data.session, &window).firstPageMs);
            // The highest of all runs, since the mark itself starts anew with each.
            peak = std::max(peak, statusMb("VmHWM"));
            timer.restart();
            sink += readReportColumns(data.session.dataFile(u"sj.kx"_s), pageRows);
            raw.push_back(timer.nsecsElapsed() / 1e6);
        }
        if (sink == 0)
            fail(u"nothing was read"_s);
        print("report_large_first_page_ms", median(command));
        print("report_large_page_raw_select_ms", median(raw));
        print("report_large_first_page_ratio", median(command) / median(raw));
        print("report_large_preview_peak_mb", peak - before, 1);
        // What the previews leave behind once closed.
        print("report_large_after_close_mb", statusMb("VmRSS") - before, 1);
    }
    window.close();
    return 0;
}
