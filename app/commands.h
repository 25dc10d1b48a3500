#pragma once

#include "app/window_openers.h"

#include <QString>

#include <functional>

class QWidget;

namespace record_form {
class RecordForm;
}

namespace session {
class Session;
}

namespace app {

class CommandActions;

// What the toolbar and the menu items run. Toolbar clicks are chosen by the
// clicked button's caption; a caption without a command does nothing.
class Commands
{
public:
    Commands(session::Session &session, CommandActions &actions, record_form::RecordForm &form, WindowOpeners openers,
             QWidget *window);

    void 工具条点击(int index);
    void 执行(const QString &toolbarCaption);

    void 添加();
    void 修改();
    void 保存();
    void 撤消();
    void 删除();
    void 退出();
    void 去主页();
    void 提建议();
    void 关于();

    // Settles a changed record, then asks "真的要退出吗？"; true when answered Yes.
    bool 确认退出();
    // How the program ends once the user has said Yes (the main window sets it).
    void setEndProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }

private:
    void open(const WindowOpeners::Opener &opener);
    void connectMenu();

    session::Session &m_session;
    CommandActions &m_actions;
    record_form::RecordForm &m_form;
    WindowOpeners m_openers;
    QWidget *m_window;
    std::function<void()> m_endProgram;
};

} // namespace app
