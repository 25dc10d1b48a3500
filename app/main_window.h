#pragma once

#include "app/window_openers.h"
#include "session/main_view.h"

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

namespace app {

class CommandActions;
class Commands;

// The certificate entry form with its menu bar, toolbar 工具条1 and status bar
// 状态条1. It is built hidden; the login decides whether it is ever shown.
// (No Q_OBJECT: moc skips classes whose names are not ASCII.)
class 主窗口 : public QMainWindow, public session::MainView
{
public:
    explicit 主窗口(session::Session &session, WindowOpeners openers = WindowOpeners::standard(),
                 QWidget *parent = nullptr);
    ~主窗口() override;

    CommandActions &actions() { return *m_actions; }
    Commands &commands() { return *m_commands; }
    record_form::RecordForm &form() { return *m_form; }

    // Panels 0 (record counter), 1 (operator), 2 (clock) of 状态条1.
    QLabel *状态面板(int index) const;
    QTimer *时钟1() const { return m_clock; }

    // Before the login: the users file is current at its first record.
    void 准备登录();
    // After a successful login: shows the window for the operator the login set.
    void 登录成功();
    // What the windows opened from here may ask of the main window.
    void 显示当前记录() override;
    void 刷新记录列表() override;
    void 更新记录计数() override;
    void 设置记录提示(const QString &text) override;
    void 设置操作员提示(const QString &text) override;
    QString 编辑框文字(const QString &control) const override;

    void 时钟1_周期事件();

    // Runs once the user has confirmed leaving and the window has closed.
    void 设置程序结束处理(std::function<void()> handler) { m_programEnded = std::move(handler); }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildStatusBar();

    session::Session &m_session;
    std::unique_ptr<CommandActions> m_actions;
    record_form::RecordForm *m_form = nullptr;
    std::unique_ptr<Commands> m_commands;
    QList<QLabel *> m_panels;
    QTimer *m_clock = nullptr;
    bool m_exitConfirmed = false;
    std::function<void()> m_programEnded;
};

} // namespace app
