/*
 * Opens each ledger window as a local object and runs it with exec, so a call returns only when
 * the window is closed, and the window is destroyed before the caller goes on. The session
 * therefore has to last only as long as the call.
 */
#include "ledger/ledger_window_openers.h"

#include "ledger/form_history_window.h"
#include "ledger/issue_list_window.h"
#include "ledger/reconciliation_window.h"
#include "ledger/spoil_window.h"
#include "ledger/stock_in_window.h"
#include "session/session.h"

namespace ledger {

void 打开入库窗口(session::Session &session, QWidget *parent)
{
    StockInWindow(session, parent).exec();
}

void 打开废证登记窗口(session::Session &session, QWidget *parent)
{
    SpoilWindow(session, parent).exec();
}

void 打开签发记录窗口(session::Session &session, QWidget *parent)
{
    IssueListWindow(session, parent).exec();
}

void 打开对账窗口(session::Session &session, QWidget *parent, const 表格打印 &print)
{
    ReconciliationWindow(session, print, parent).exec();
}

void 打开证件记录(session::Session &session, const QString &serial, QWidget *parent)
{
    FormHistoryWindow(session, serial, parent).exec();
}

} // namespace ledger
