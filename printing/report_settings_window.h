#pragma once

#include "store/record_engine.h"

#include <QDialog>
#include <QFont>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace session {
class Session;
} // namespace session

namespace printing {

// 报表设置窗口: the register report's title, unit and three fonts, stored in
// the settings record when "修　改" is pressed. A face whose name its field
// cannot store is refused when chosen, and the face before it stays. The
// settings file is current while the window is open; when it goes, the main
// window's file is again.
//
// (No Q_OBJECT: moc cannot read a class name outside ASCII; the window
// connects through lambdas.)
class 报表设置窗口 : public QDialog
{
public:
    explicit 报表设置窗口(session::Session &session, QWidget *parent = nullptr);
    ~报表设置窗口() override;

private:
    void 建立控件();
    void 窗口创建();
    void 设置字体(QLineEdit *face, QLineEdit *size);
    // Why the face box's field cannot store that face name; empty when it can.
    QString 字体名称不能存(const QString &family, const QLineEdit *face) const;
    bool 字体名称都能存();

    // A font box, the settings field it fills and how many GBK bytes that holds.
    struct 字体框
    {
        QLineEdit *edit;
        QString field;
        int width;
    };
    QList<字体框> m_字体框;
    void 按钮13被单击();
    bool 询问(const QString &text);

    session::Session &m_session;
    store::RecordHandle m_设置文件;
    // 通用对话框1: the face and size it holds last, shared by the three groups.
    QFont m_字体;

    QGroupBox *m_分组框2 = nullptr;
    QGroupBox *m_分组框5 = nullptr;
    QGroupBox *m_分组框7 = nullptr;
    QGroupBox *m_分组框3 = nullptr;
    QLineEdit *m_标题编辑框 = nullptr;
    QLineEdit *m_字体编辑框 = nullptr;
    QLineEdit *m_字号编辑框 = nullptr;
    QLineEdit *m_单位编辑框 = nullptr;
    QLineEdit *m_字体编辑框1 = nullptr;
    QLineEdit *m_字号编辑框1 = nullptr;
    QLineEdit *m_字体编辑框2 = nullptr;
    QLineEdit *m_字号编辑框2 = nullptr;
    QPushButton *m_按钮5 = nullptr;
    QPushButton *m_按钮12 = nullptr;
    QPushButton *m_按钮18 = nullptr;
    QPushButton *m_按钮13 = nullptr;
    QPushButton *m_按钮14 = nullptr;
};

} // namespace printing
