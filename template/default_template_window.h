#pragma once

#include "store/record_engine.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace session {
class Session;
}

namespace default_template {

// 默认模板窗口: shows the template a new certificate record starts from and
// stores it on 修　改, in the template file mr.
//
// (No Q_OBJECT: moc cannot read a class name outside ASCII; the window needs
// no signals or slots of its own and connects through lambdas.)
class 默认模板窗口 : public QDialog
{
public:
    explicit 默认模板窗口(session::Session &session, QWidget *parent = nullptr);
    ~默认模板窗口() override;

private:
    void 建立控件();
    void 窗口创建();
    void 按钮11被单击();

    session::Session &m_session;
    store::RecordHandle m_模板文件;

    QGroupBox *m_模板设置 = nullptr;
    QRadioButton *m_单选框10 = nullptr;
    QRadioButton *m_单选框11 = nullptr;
    QLineEdit *m_ss = nullptr;
    QLineEdit *m_s1 = nullptr;
    QLineEdit *m_xx = nullptr;
    QLineEdit *m_x1 = nullptr;
    QLineEdit *m_出生地点分类1 = nullptr;
    QLineEdit *m_接生机构名称1 = nullptr;
    QPushButton *m_按钮11 = nullptr;
    QPushButton *m_按钮10 = nullptr;
};

} // namespace default_template
