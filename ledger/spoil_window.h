#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace session {
class Session;
}

namespace ledger {

class LedgerTableModel;

// 证件管理 → 废证登记…: a form spoiled in the printer, soiled or lost, with
// its reason.
class SpoilWindow : public QDialog
{
public:
    SpoilWindow(session::Session &session, QWidget *parent = nullptr);

private:
    void 登记();

    session::Session &m_session;
    QLineEdit *m_编号;
    QComboBox *m_原因;
    QLineEdit *m_说明;
    LedgerTableModel *m_model;
};

} // namespace ledger
