/*
 * Runs the log window as a stack object inside exec's own event loop, so it is gone once the call
 * returns.
 */
#include "audit/audit_log_window_opener.h"

#include "audit/audit_log_window.h"

namespace audit {

void 打开操作日志窗口(session::Session &session, QWidget *parent)
{
    操作日志窗口 window(session, parent);
    window.exec();
}

void 打开记录历史(session::Session &session, const QString &出生证编号, QWidget *parent)
{
    操作日志窗口 window(session, parent);
    window.只看编号(出生证编号);
    window.exec();
}

} // namespace audit
