#pragma once

#include "data_check/findings_model.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;

namespace session {
class Session;
}

namespace data_check {

// 数据检查窗口: checks every certificate in view (the register, or the query
// result while one is shown) and lists what looks wrong. Reads only: a clerk
// of any kind may run it, and double-clicking a finding shows its record in
// the main window, where it is corrected as usual.
class 数据检查窗口 : public QDialog
{
public:
    explicit 数据检查窗口(session::Session &session, QWidget *parent = nullptr);

    // Runs the check; the window stays live meanwhile and 取消 stops it.
    void 开始检查();

    const FindingsModel &findings() const { return m_model; }

protected:
    void reject() override;

private:
    bool 进度(int done, int total);
    void 显示记录(const QModelIndex &index);
    void 导出();
    void 结束检查();

    session::Session &m_session;
    FindingsModel m_model;
    QLabel *m_范围;
    QLabel *m_结果;
    QProgressBar *m_进度条;
    QPushButton *m_取消;
    QPushButton *m_重新检查;
    QPushButton *m_导出;
    QTableView *m_列表;
    bool m_checking = false;
    bool m_cancelRequested = false;
    bool m_closeRequested = false;
};

} // namespace data_check
