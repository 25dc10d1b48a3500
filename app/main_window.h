#pragma once

#include "app/window_openers.h"

#include <QKeySequence>
#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace record_form {
class RecordForm;
}

namespace session {
class Session;
}

namespace maintenance {
class AutoBackups;
}

namespace app {

class CommandActions;
class Commands;

// The certificate entry form with its menu bar, toolbar 工具条1 and status bar
// 状态条1. It is built hidden; the login decides whether it is ever shown.
// (No Q_OBJECT: moc skips classes whose names are not ASCII.)
class 主窗口 : public QMainWindow
{
public:
    explicit 主窗口(session::Session &session, WindowOpeners openers = WindowOpeners::standard(),
                    QWidget *parent = nullptr);
    ~主窗口() override;

    CommandActions &actions() { return *m_actions; }
    Commands &commands() { return *m_commands; }
    record_form::RecordForm &form() { return *m_form; }
    maintenance::AutoBackups &自动备份() { return *m_autoBackups; }

    // Panels 0 (record counter), 1 (operator), 2 (clock) of 状态条1.
    QLabel *状态面板(int index) const;
    QTimer *时钟1() const { return m_clock; }

    // After a successful login: shows the window for the operator the login set.
    void 登录成功();

    void 时钟1_周期事件();
    // Writes the record counter panel, widening it for a long register.
    void 记录计数(const QString &text);

    // Runs once the user has confirmed leaving and the window has closed.
    void 设置程序结束处理(std::function<void()> handler) { m_programEnded = std::move(handler); }

protected:
    void closeEvent(QCloseEvent *event) override;
    // A right-click on the window leaves query mode.
    void mousePressEvent(QMouseEvent *event) override;
    // The form's edit boxes: a menu's key runs its menu item there.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static constexpr int 记录计数面板宽度 = 106;
    static constexpr int 操作员面板宽度 = 435;
    void buildStatusBar();
    void 菜单键优先();
    // Ctrl+C is every clerk's "copy": before it throws away what was typed, ask.
    bool 撤消键确认(QAction *item);

    session::Session &m_session;
    std::unique_ptr<CommandActions> m_actions;
    record_form::RecordForm *m_form = nullptr;
    std::unique_ptr<Commands> m_commands;
    std::unique_ptr<maintenance::AutoBackups> m_autoBackups;
    QList<QLabel *> m_panels;
    QList<QKeySequence> m_menuKeys;
    QTimer *m_clock = nullptr;
    bool m_exitConfirmed = false;
    std::function<void()> m_programEnded;
};

} // namespace app
