#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;

namespace session {
class Session;
}

namespace ledger {

class LedgerTableModel;

// 证件管理 → 入库…: an administrator records a delivery of blank forms, or
// corrects an earlier one by a new entry that replaces it.
class StockInWindow : public QDialog
{
public:
    StockInWindow(session::Session &session, QWidget *parent = nullptr);

private:
    void 入库();
    void 填更正选项();

    session::Session &m_session;
    QDateEdit *m_日期;
    QLineEdit *m_来源;
    QLineEdit *m_前缀;
    QLineEdit *m_起号;
    QLineEdit *m_止号;
    QLineEdit *m_张数;
    QComboBox *m_更正;
    QLineEdit *m_说明;
    LedgerTableModel *m_model;
};

} // namespace ledger
