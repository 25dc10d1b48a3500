/*
 * Builds the set of functions that open the program's windows and start its jobs, tying each slot
 * to a function of the module concerned. Most slots hold a plain function address. Two hold
 * lambdas that join printing and the ledger, each passing a callback into the other module. The
 * set is returned by value, so a caller can replace a slot in its own copy without changing anyone
 * else's.
 */
#include "app/window_openers.h"

#include "audit/audit_log_window_opener.h"
#include "data_check/data_check_window_opener.h"
#include "export/export_opener.h"
#include "ledger/ledger_window_openers.h"
#include "ledger/spoil_reason_dialog.h"
#include "maintenance/auto_backup_window.h"
#include "maintenance/backup_window_opener.h"
#include "maintenance/merge_window_opener.h"
#include "maintenance/restore_window_opener.h"
#include "printing/certificate_print.h"
#include "printing/certificate_printer_choice.h"
#include "printing/print_offset_window_opener.h"
#include "printing/report_preview.h"
#include "printing/report_settings_window_opener.h"
#include "printing/table_preview.h"
#include "query/query_window_opener.h"
#include "statistics/statistics_window_opener.h"
#include "template/template_window_opener.h"
#include "users/user_settings_window_opener.h"

namespace app {

WindowOpeners WindowOpeners::standard()
{
    // Slots start empty, and calling an empty std::function throws, so a slot added to the struct
    // needs an assignment here too.
    WindowOpeners openers;
    openers.查询窗口 = &query::打开查询窗口;
    // A reprint's question about the earlier form is the ledger's window.
    openers.打印当前证明 = [](session::Session &session, QWidget *parent) {
        // The callback holds the session by reference and must not outlive it; its owner widget
        // comes from the printing code, not from parent.
        printing::打印当前证明(session, parent, [&session](QWidget *owner, const QString &text) {
            return ledger::询问废证原因(session, owner, text);
        });
    };
    openers.报表打印预览 = &printing::报表打印预览;
    // Two commands are called 参数设置: the one under 设置 opens this template window, the one under 报表
    // the report settings below.
    openers.默认模板窗口 = &default_template::打开默认模板窗口;
    openers.报表设置窗口 = &printing::打开报表设置窗口;
    openers.用户设置窗口 = &users::打开用户设置窗口;
    openers.打印定位窗口 = &printing::打开打印定位窗口;
    openers.打印机设置 = &printing::打印机设置;
    openers.数据备份窗口 = &maintenance::打开数据备份窗口;
    openers.数据恢复窗口 = &maintenance::打开数据恢复窗口;
    openers.数据合并窗口 = &maintenance::打开数据合并窗口;
    openers.自动备份设置窗口 = &maintenance::打开自动备份设置窗口;
    openers.导出记录 = &exporting::导出记录;
    openers.数据检查窗口 = &data_check::打开数据检查窗口;
    openers.操作日志窗口 = &audit::打开操作日志窗口;
    openers.统计分析窗口 = &statistics::打开统计分析窗口;
    openers.入库窗口 = &ledger::打开入库窗口;
    openers.废证登记窗口 = &ledger::打开废证登记窗口;
    openers.签发记录窗口 = &ledger::打开签发记录窗口;
    // 对账's 打印… is the report's preview, which the ledger's windows do not know.
    openers.对账窗口 = [](session::Session &session, QWidget *parent) {
        ledger::打开对账窗口(session, parent,
                             [&session](QWidget *owner, const QString &title, const QStringList &headings,
                                        const QList<QStringList> &rows, const QList<int> &widths) {
                                 // The ledger supplies the finished table, title and column
                                 // widths; this callback only adds the session the preview needs.
                                 printing::表格打印预览(session, owner, title, headings, rows, widths);
                             });
    };
    return openers;
}

} // namespace app
