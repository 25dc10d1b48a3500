#pragma once

#include <QDialog>

#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace app {
struct AppContext;
}

namespace users {

// The window every session starts in: pick a user, type the password, 进入.
// The same window changes a user's password and hint, and lets a user who
// forgot the password answer the hint question and set a new one.
//
// exec() yields Accepted only after a successful 进入, with 当前操作员 and
// 当前操作员类型 set in the context; 退出, the close box and Escape reject.
// The users file yh is the engine's current file while the window works.
//
// (No Q_OBJECT: moc cannot read a class name outside ASCII; the window needs
// no signals or slots of its own and connects through lambdas.)
class 登录窗口 : public QDialog
{
public:
    explicit 登录窗口(app::AppContext &context, QWidget *parent = nullptr);
    ~登录窗口() override;

    void 显示欢迎信息();
    QString 状态条文本() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    bool 回到找到的记录();
    QString 选中的用户名() const;
    void 设置状态条(const QString &text);

    app::AppContext &m_context;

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

    // The yh record the last user lookup found; settings and recovery write to it.
    qint64 m_用户记录 = 0;
    // A value still stored as plain text (an old users file) that the user has
    // just typed correctly. Only then is its text known, so the next write of
    // the record can store its hash even when the box for it is left empty.
    std::optional<QString> m_已验证的旧密码;
    std::optional<QString> m_已验证的旧回答;
};

} // namespace users
