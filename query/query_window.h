#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace session {
class Session;
}

namespace query {

struct 查询条件;

// 查询窗口: one condition, or two joined by 而且, on the whole register.
class QueryWindow : public QDialog
{
    Q_OBJECT

public:
    QueryWindow(session::Session &session, QWidget *parent = nullptr);

    QComboBox *组合框1 = nullptr;
    QLineEdit *查询1 = nullptr;
    QDateEdit *日期框1 = nullptr;
    QDateEdit *日期框2 = nullptr;
    QCheckBox *选择框1 = nullptr;
    QComboBox *组合框2 = nullptr;
    QLineEdit *查询2 = nullptr;
    QDateEdit *日期框3 = nullptr;
    QDateEdit *日期框4 = nullptr;
    QPushButton *按钮8 = nullptr;
    QPushButton *按钮6 = nullptr;

    void 开始查询();
    void 放弃退出();

private:
    // The controls of one condition, so both rows share one handler.
    struct ConditionRow
    {
        QComboBox *chooser;
        QLineEdit *edit;
        QDateEdit *from;
        QDateEdit *to;
        QLabel *fromLabel;
        QLabel *toLabel;
        QString *value; // 查询内容1 / 查询内容2
        QLabel *equals; // "等于": beside a value, not a range
    };

    QLabel *label(const QString &name, const QString &text, const QRect &geometry);
    QComboBox *chooser(const QString &name, const QRect &geometry);
    QLineEdit *edit(const QString &name, const QRect &geometry);
    QDateEdit *dateBox(const QString &name, const QRect &geometry, const QDate &date);

    void 字段选择(const ConditionRow &row);
    // The value check; on success the condition to query, else the clerk was told.
    bool 检查条件(const ConditionRow &row, 查询条件 *condition);

    session::Session &m_session;
    ConditionRow m_row1{};
    ConditionRow m_row2{};
    QString m_查询内容1;
    QString m_查询内容2;
};

} // namespace query
