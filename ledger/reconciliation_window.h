#pragma once

#include "ledger/ledger_window_openers.h"

#include "ledger/core/reconciliation.h"

#include <QDialog>

class QDateEdit;
class QLabel;

namespace session {
class Session;
}

namespace ledger {

class LedgerTableModel;

// 证件管理 → 对账…: the forms of a period accounted for, every gap named,
// and the whole exported as XLSX.
class ReconciliationWindow : public QDialog
{
public:
    ReconciliationWindow(session::Session &session, 表格打印 print, QWidget *parent = nullptr);

private:
    void 对账();
    void 打印();
    void 导出();

    session::Session &m_session;
    表格打印 m_打印;
    QDateEdit *m_起;
    QDateEdit *m_止;
    QLabel *m_结果;
    LedgerTableModel *m_model;
    对账结果 m_对账;
    bool m_对账中 = false; // the busy bar closed with Esc must not start a second one
};

// The figures and the problems as rows of one table, for the list and the file.
QList<QStringList> 对账表格(const 对账结果 &result);

} // namespace ledger
