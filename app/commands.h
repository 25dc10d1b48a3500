#pragma once

#include "app/command_table.h"
#include "app/window_openers.h"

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

// What the toolbar, the menu items and their keys run, chosen by the command
// behind the button or item; a caption is only what the clerk reads.
class Commands
{
public:
    Commands(session::Session &session, CommandActions &actions, record_form::RecordForm &form, WindowOpeners openers,
             QWidget *window);

    void 运行(命令号 command);
    // A separator or an index past the end runs nothing.
    void 工具条点击(int index);

    void 添加();
    void 修改();
    void 保存();
    void 撤消();
    void 删除();
    void 退出();
    void 去主页();
    void 提建议();
    void 关于();

    // Through the gate: what is unsaved is settled, then "真的要退出吗？"; true to end.
    bool 确认退出();
    // How the program ends once the user has said Yes (the main window sets it).
    void setEndProgram(std::function<void()> endProgram) { m_endProgram = std::move(endProgram); }

private:
    void open(const WindowOpeners::Opener &opener);
    // A window that reads what is stored: a pending change is settled first.
    void 查看后打开(const WindowOpeners::Opener &opener);
    // A window after which another record is shown: a new record being
    // entered is dropped only with the clerk's Yes.
    void 换记录后打开(const WindowOpeners::Opener &opener);
    void connectActions();

    session::Session &m_session;
    CommandActions &m_actions;
    record_form::RecordForm &m_form;
    WindowOpeners m_openers;
    QWidget *m_window;
    std::function<void()> m_endProgram;
};

} // namespace app
