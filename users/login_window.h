#pragma once

#include "session/users_service.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace session {
class Session;
}

namespace users {

// The window every session starts in: pick a user, type the password, 进入.
// The same window changes a user's password and hint, and lets a user who
// forgot the password answer the hint question and set a new one.
//
// exec() yields Accepted only after a successful 进入, with 当前操作员 and
// 当前操作员类型 set in the context; 退出, the close box and Escape (in the
// login mode; in the other two it goes back to it, as 返回 does) reject.
//
// (No Q_OBJECT: moc cannot read a class name outside ASCII; the window needs
// no signals or slots of its own and connects through lambdas.)
class 登录窗口 : public QDialog
{
public:
    explicit 登录窗口(session::Session &session, QWidget *parent = nullptr);
    ~登录窗口() override;

    void 显示欢迎信息();
    QString 状态条文本() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void 建立控件();
    void 窗口创建();
    void 设置问候语();

    void 按钮1被单击();
    void 按钮2被单击();
    void 按钮3被单击();

    void 进入();
    void 保存设置();
    void 设置密码();
    void 找回密码();
    void 回到登录状态();

    bool 查找用户();
    QString 选中的用户名() const;
    void 设置状态条(const QString &text);

    // Which of its three jobs the window is doing; the buttons act by it.
    enum class 状态 { 登录, 设置密码, 找回密码 };

    session::Session &m_session;
    session::UsersService m_users;
    状态 m_状态 = 状态::登录;

    QLabel *m_图片框1 = nullptr;
    QFrame *m_外形框1 = nullptr;
    QLabel *m_图片框2 = nullptr;
    QLabel *m_图片框3 = nullptr;
    QComboBox *m_组合框1 = nullptr;
    QLineEdit *m_编辑框2 = nullptr;
    QLabel *m_标签5 = nullptr;
    QGroupBox *m_分组框1 = nullptr;
    QLineEdit *m_编辑框4 = nullptr;
    QLineEdit *m_编辑框5 = nullptr;
    QLineEdit *m_编辑框6 = nullptr;
    QLineEdit *m_编辑框7 = nullptr;
    QPushButton *m_按钮1 = nullptr;
    QPushButton *m_按钮2 = nullptr;
    QPushButton *m_按钮3 = nullptr;
    QStatusBar *m_状态条1 = nullptr;
    QLabel *m_状态条面板 = nullptr;

    // The user the last lookup found; settings and recovery write to it.
    std::optional<session::UsersService::用户> m_用户;
};

} // namespace users
