#pragma once

#include "session/users_service.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace users {

class UserListModel;

// 用户设置窗口: lists, adds, changes and deletes the users who may log in,
// keeping at least one user and at least one administrator. Each step works
// on the users file yh through a current-file guard, so between steps and
// once the window has closed the main window's record file (sj, or a
// query's result) is current.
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
    int 选中的记录号() const;
    bool 名称和问题可以保存();
    QString 新类型() const;
    void 提示(const QString &text);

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

    // The 类型 of the user that 修　改 loaded, and that user's record (its
    // identity survives purges and refills). Both hold while the panel is
    // open, so a refused change cannot be pressed through a second time.
    QString m_修改用户类型;
    qint64 m_修改的记录 = 0;
    面板 m_面板 = 面板::关闭;
};

} // namespace users
