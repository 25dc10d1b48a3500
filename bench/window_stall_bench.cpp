// The longest the window stops answering during the long steps a clerk runs
// from the menus, on a register of generated certificates (200,000, or
// XIUHE_BENCH_RECORDS): each step opened as its menu entry opens it, its
// button pressed, every box answered as a clerk going ahead would. Measured
// on the GUI thread by a timer due every millisecond, from the menu entry
// until the step's result shows:
//   export_xlsx_max_stall_ms  文件 → 导出… to an XLSX file, until it is told
//   data_check_max_stall_ms   工具 → 数据检查…, until the findings show
//   statistics_max_stall_ms   报表 → 统计分析, 统计 pressed, until the tables show
//   report_max_stall_ms       报表 → 报表打印预览, until its first page is painted
//   ledger_max_stall_ms       证件管理 → 对账…, 对账 pressed over a ledger of as
//                             many issued forms as records, until the sum shows
//   trail_check_max_stall_ms  工具 → 操作日志…, 校验日志 pressed over a trail of
//                             as many entries as records, until it is told
#include "app/main_window.h"
#include "audit/audit_log_window_opener.h"
#include "audit/core/audit_log.h"
#include "audit/core/change_entries.h"
#include "data_check/data_check_window_opener.h"
#include "export/export_opener.h"
#include "ledger/core/ledger_file.h"
#include "ledger/ledger_window_openers.h"
#include "printing/report_page_view.h"
#include "printing/report_preview.h"
#include "printing/report_preview_window.h"
#include "session/session.h"
#include "statistics/statistics_window_opener.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "support/answering_platform.h"
#include "support/bench_output.h"
#include "support/generated_ledger.h"
#include "support/generated_register.h"
#include "support/generated_trail.h"
#include "support/stall_meter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using bench::fail;
using bench::print;

namespace {

// Runs open (which may hold its own window open, modally), asking done every
// few milliseconds meanwhile; once done says the result shows, the meter
// stops and the window done named is closed. Without done, the step ends
// when open returns. The longest stall until then.
double stallOf(const std::function<void()> &open, const std::function<QDialog *()> &done = {})
{
    bench::StallMeter meter;
    double longest = -1;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (longest >= 0 || !done)
            return;
        if (QDialog *finished = done()) {
            meter.stop();
            longest = meter.longestMs();
            finished->reject();
        }
    });
    meter.start();
    watch.start();
    open();
    if (!done) {
        meter.stop();
        longest = meter.longestMs();
    }
    while (longest < 0)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return longest;
}

template <typename T> T *shown(const QString &name)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == name)
            return qobject_cast<T *>(top);
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    store::passwords::useFastCostForTests();
    const int recordCount = bench::registerRecords();
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(u"no temporary folder"_s);
    const QString root = dir.filePath(u"ward"_s);
    if (QString error; !bench::writeGeneratedWard(root, recordCount, &error))
        fail(error);
    print("records", recordCount, 0);

    bench::AnsweringPlatform seams;
    session::Session context(root, seams.get(), audit::改动条目());
    if (const store::DataFilesResult opened = store::openDataFiles(context.engine, root, QDate(2025, 1, 1), u"kite"_s);
        !opened.ok)
        fail(opened.message);
    if (QString error; !bench::appendGeneratedTrail(audit::日志文件(context), recordCount, &error))
        fail(error);
    {
        ledger::LedgerFile ledgerFile;
        if (QString error; !bench::fillGeneratedLedger(
                ledgerFile, store::dataFile(root, ledger::LedgerFile::fileName()), recordCount, &error))
            fail(error);
    }
    context.当前操作员 = u"超级用户"_s;
    context.当前操作员类型 = store::操作员类型::管理员;
    app::主窗口 window(context);
    window.登录成功();
    QApplication::processEvents();

    // ---- the export, told when written
    seams.answerFilesWith(dir.filePath(u"导出.xlsx"_s));
    print("export_xlsx_max_stall_ms", stallOf([&] { exporting::导出记录(context, &window); }));
    if (seams.texts().isEmpty() || !seams.texts().last().startsWith(u"已导出%1条记录"_s.arg(recordCount)))
        fail(u"export: %1"_s.arg(seams.texts().join(u" | "_s)));

    // ---- the data check, its findings in its window
    print("data_check_max_stall_ms",
          stallOf([&] { data_check::打开数据检查窗口(context, &window); },
                  [] {
                      auto *check = shown<QDialog>(u"数据检查窗口"_s);
                      auto *result = check ? check->findChild<QLabel *>(u"检查结果"_s) : nullptr;
                      return result && result->text().startsWith(u"共检查"_s) ? check : nullptr;
                  }));

    // ---- the statistics, 统计 pressed once the window shows
    bool pressed = false;
    print("statistics_max_stall_ms", stallOf([&] { statistics::打开统计分析窗口(context, &window); },
                                             [&]() -> QDialog * {
                                                 auto *statistics = shown<QDialog>(u"统计分析窗口"_s);
                                                 if (!statistics)
                                                     return nullptr;
                                                 auto *summary = statistics->findChild<QLabel *>(u"统计说明"_s);
                                                 if (!pressed) {
                                                     pressed = true;
                                                     statistics->findChild<QAbstractButton *>(u"按钮统计"_s)->click();
                                                     return nullptr;
                                                 }
                                                 return summary && !summary->text().startsWith(u"正在统计"_s) &&
                                                                !summary->text().isEmpty()
                                                            ? statistics
                                                            : nullptr;
                                             }));

    // ---- the report's preview, as the toolbar opens it, until its first page shows
    bool painted = false;
    print("report_max_stall_ms", stallOf([&] {
              printing::打印报表(context, &window, [&](printing::ReportPreviewWindow &preview) {
                  preview.pageView()->pagePainted = [&](int) { painted = true; };
                  preview.show();
                  while (!painted)
                      QApplication::processEvents(QEventLoop::AllEvents, 5);
                  preview.close();
              });
          }));

    // ---- the ledger's reconciliation over most of the issued forms
    pressed = false;
    print("ledger_max_stall_ms",
          stallOf([&] { ledger::打开对账窗口(context, &window); },
                  [&]() -> QDialog * {
                      auto *reconciliation = shown<QDialog>(u"对账窗口"_s);
                      if (!reconciliation)
                          return nullptr;
                      if (!pressed) {
                          pressed = true;
                          reconciliation->findChild<QDateEdit *>(u"起始日期框"_s)->setDate(QDate(2026, 2, 1));
                          reconciliation->findChild<QDateEdit *>(u"截止日期框"_s)->setDate(QDate(2027, 12, 31));
                          reconciliation->findChild<QAbstractButton *>(u"对账按钮"_s)->click();
                          return nullptr;
                      }
                      auto *sum = reconciliation->findChild<QLabel *>(u"结果标签"_s);
                      return sum && sum->text().startsWith(u"期初结存"_s) ? reconciliation : nullptr;
                  }));

    // ---- the trail's check, 校验日志 pressed once the window shows
    pressed = false;
    print("trail_check_max_stall_ms", stallOf([&] { audit::打开操作日志窗口(context, &window); },
                                              [&]() -> QDialog * {
                                                  auto *trail = shown<QDialog>(u"操作日志窗口"_s);
                                                  if (!trail)
                                                      return nullptr;
                                                  if (!pressed) {
                                                      pressed = true;
                                                      trail->findChild<QAbstractButton *>(u"校验按钮"_s)->click();
                                                      return nullptr;
                                                  }
                                                  return seams.texts().last().startsWith(u"操作日志完整"_s) ? trail
                                                                                                            : nullptr;
                                              }));
    return 0;
}
