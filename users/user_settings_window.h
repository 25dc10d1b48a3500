#pragma once

#include "session/users_service.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace session {
class Session;
}

namespace users {

class UserListModel;

// 用户设置窗口: lists, adds, changes and deletes the users who may log in.
// The rules (at least one user, at least one administrator, secrets stored
// only as hashes) are the users service's; the window asks for the values
// and shows what the service answers.
//
// Browsing: the list with 添　加 / 修　改 / 删　除 / 退　出. Editing: the panel
// laid over the list, confirmed by 按钮7 (captioned for adding or changing)
// or left by 返　回.
//
// (No Q_OBJECT: moc cannot read a class name outside ASCII; the window needs
// no signals or slots of its own and connects through lambdas.)
class 用户设置窗口 : public QDialog
{
public:
    explicit 用户设置窗口(session::Session &session, QWidget *parent = nullptr);
    ~用户设置窗口() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Whether the edit panel is open, and for adding or for changing a user.
    enum class 面板 { 关闭, 添加, 修改 };

    void 建立控件();
    void 建立编辑面板();
    void 填充列表();

    void 按钮1被单击(); // 添　加
    void 按钮5被单击(); // 修　改
    void 按钮4被单击(); // 删　除
    void 按钮7被单击(); // confirm
    void 按钮9被单击(); // 返　回

    void 添加用户();
    void 修改用户();

    void 打开编辑面板(面板 mode);
    void 关闭编辑面板();
    // The users file's record of the selected row; 0 when none is selected.
    qint64 选中的记录() const;
    QString 新类型() const;
    void 提示(const QString &text);
    // Shows why the service refused, sending the clerk back to the box
    // concerned; false then.
    bool 告知(const session::操作结果 &outcome);

    session::Session &m_session;
    session::UsersService m_users;

    UserListModel *m_列表 = nullptr;
    QGroupBox *m_密码修改 = nullptr;
    QTreeView *m_超级列表框1 = nullptr;
    QPushButton *m_按钮1 = nullptr;
    QPushButton *m_按钮5 = nullptr;
    QPushButton *m_按钮4 = nullptr;
    QPushButton *m_按钮3 = nullptr;

    QGroupBox *m_密码修改1 = nullptr;
    QLineEdit *m_用户名 = nullptr;
    QLineEdit *m_密码 = nullptr;
    QLineEdit *m_提示问题 = nullptr;
    QLineEdit *m_答案 = nullptr;
    QRadioButton *m_单选框1 = nullptr;
    QRadioButton *m_单选框2 = nullptr;
    QPushButton *m_按钮7 = nullptr;
    QPushButton *m_按钮9 = nullptr;

    // The record of the user that 修　改 loaded: its identity survives purges
    // and refills, so a confirm writes to that user whatever the list shows.
    qint64 m_修改的记录 = 0;
    面板 m_面板 = 面板::关闭;
};

} // namespace users
