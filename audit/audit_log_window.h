#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace session {
class Session;
} // namespace session

namespace audit {

class 日志模型;

// 操作日志: the trail's entries newest first, filtered by date range,
// operator, event and 出生证编号; the selected entry's details field by
// field; the chain check; the filtered entries exported as CSV.
class 操作日志窗口 : public QDialog
{
public:
    操作日志窗口(session::Session &session, QWidget *parent = nullptr);

    // Shows only that certificate's entries (the record's history).
    void 只看编号(const QString &编号);

    void 筛选();
    void 校验();
    void 导出();

    日志模型 *model() const { return m_model; }

private:
    void 显示明细();
    bool 写出(const QString &path, int *count, QString *error) const;

    session::Session &m_session;
    日志模型 *m_model = nullptr;
    QCheckBox *m_按日期 = nullptr;
    QDateEdit *m_起始日期 = nullptr;
    QDateEdit *m_截止日期 = nullptr;
    QLineEdit *m_操作员 = nullptr;
    QComboBox *m_事件 = nullptr;
    QLineEdit *m_编号 = nullptr;
    QTableView *m_日志表 = nullptr;
    QTableView *m_明细表 = nullptr;
    QStandardItemModel *m_明细 = nullptr;
    QLabel *m_状态 = nullptr;
};

} // namespace audit
