/*
 * Runs the command behind a menu item, key or toolbar button. The constructor ties the actions to
 * 运行, whose switch hands each command to the record form, the register, a window opener or a small
 * method here; 工具条点击 reaches the same switch from a toolbar index. Openers that need the record
 * settled first go through the register's 离开, and a false answer there means no window opens. The
 * session, the actions and the form are held by reference, so they must outlive this object.
 */
#include "app/commands.h"

#include "app/about_window.h"
#include "app/command_actions.h"
#include "record_form/record_form.h"
#include "session/session.h"

#include <QAction>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace app {

Commands::Commands(session::Session &session, CommandActions &actions, record_form::RecordForm &form,
                   WindowOpeners openers, QWidget *window)
    : m_session(session), m_actions(actions), m_form(form), m_openers(std::move(openers)), m_window(window)
{
    connectActions();
}

void Commands::connectActions()
{
    for (const 命令行 &row : 命令表) {
        const 命令号 id = row.id;
        // Either action may be null and is then passed over: 数据备份 has toolbarIndex -1 and so no
        // button, while 退出 has both a menu item and entry 19, and both run the same id.
        for (QAction *action : {m_actions.item(id), m_actions.toolbarEntry(row.toolbarIndex)})
            if (action)
                QObject::connect(action, &QAction::triggered, m_window, [this, id] { 运行(id); });
    }
}

void Commands::工具条点击(int index)
{
    // Index 5 gives 查询 and runs it; no row takes index 6, so a click there ends here.
    if (const std::optional<命令号> id = 工具条命令(index))
        运行(*id);
}

void Commands::运行(命令号 command)
{
    // Each 命令号 has its own case and there is no default, so a compiler that checks enum switches
    // can point out a command added to the table but not handled here.
    switch (command) {
    case 命令号::添加:
        return 添加();
    case 命令号::修改:
        return 修改();
    case 命令号::保存:
        return 保存();
    case 命令号::撤消:
        return 撤消();
    case 命令号::删除:
        return 删除();
    case 命令号::查询:
        return 查看后打开(m_openers.查询窗口);
    case 命令号::首记录:
        return m_form.首记录();
    case 命令号::上一记录:
        return m_form.上一记录();
    case 命令号::下一记录:
        return m_form.下一记录();
    case 命令号::尾记录:
        return m_form.尾记录();
    case 命令号::打印:
        return 查看后打开(m_openers.打印当前证明);
    case 命令号::报表打印预览:
        return open(m_openers.报表打印预览);
    case 命令号::导出:
        return 查看后打开(m_openers.导出记录);
    case 命令号::退出:
        return 退出();
    case 命令号::用户设置:
        return open(m_openers.用户设置窗口);
    case 命令号::参数设置:
        return open(m_openers.默认模板窗口);
    case 命令号::定位设置:
        return open(m_openers.打印定位窗口);
    case 命令号::打印机设置:
        return open(m_openers.打印机设置);
    // These reopen or grow the register and show it anew.
    case 命令号::数据备份:
        return 换记录后打开(m_openers.数据备份窗口);
    case 命令号::数据恢复:
        return 换记录后打开(m_openers.数据恢复窗口);
    case 命令号::数据合并:
        return 换记录后打开(m_openers.数据合并窗口);
    case 命令号::自动备份设置:
        return open(m_openers.自动备份设置窗口);
    case 命令号::数据检查:
        return 查看后打开(m_openers.数据检查窗口);
    case 命令号::操作日志:
        return 查看后打开(m_openers.操作日志窗口);
    case 命令号::报表设置:
        return open(m_openers.报表设置窗口);
    case 命令号::统计分析:
        return 查看后打开(m_openers.统计分析窗口);
    // The ledger's windows read and write the ledger alone; the record shown stays.
    case 命令号::入库:
        return open(m_openers.入库窗口);
    case 命令号::废证登记:
        return open(m_openers.废证登记窗口);
    case 命令号::签发记录:
        return open(m_openers.签发记录窗口);
    case 命令号::对账:
        return open(m_openers.对账窗口);
    case 命令号::去主页:
        return 去主页();
    case 命令号::提建议:
        return 提建议();
    case 命令号::关于:
        return 关于();
    }
}

void Commands::查看后打开(const WindowOpeners::Opener &opener)
{
    if (m_session.登记.离开(m_window, session::离开方式::查看))
        open(opener);
}

void Commands::换记录后打开(const WindowOpeners::Opener &opener)
{
    if (m_session.登记.离开(m_window, session::离开方式::换记录))
        open(opener);
}

void Commands::添加()
{
    m_form.开始新增();
}

void Commands::修改()
{
    // Asked of the register, not the form: its commandEnabledChanged signal is what switches the
    // menu items and buttons.
    m_session.登记.进入修改();
}

void Commands::保存()
{
    m_form.保存();
}

void Commands::撤消()
{
    m_form.撤消编辑();
}

void Commands::删除()
{
    m_form.删除当前记录();
}

bool Commands::确认退出()
{
    return m_session.登记.离开(m_window, session::离开方式::退出);
}

void Commands::退出()
{
    // The question comes first, and without an end function a Yes changes nothing. The main
    // window's function marks the exit as confirmed before it closes, so closeEvent does not ask a
    // second time.
    if (确认退出() && m_endProgram)
        m_endProgram();
}

void Commands::去主页()
{
    m_session.platform.urls.open(QUrl(m_session.settings.homePage));
}

void Commands::提建议()
{
    m_session.platform.urls.open(QUrl(m_session.settings.suggestionMail));
}

void Commands::关于()
{
    关于窗口 window(m_session.platform.urls, m_session.root, m_window);
    window.exec();
}

void Commands::open(const WindowOpeners::Opener &opener)
{
    // Calling an empty std::function throws, so a command whose opener was not supplied does
    // nothing.
    if (opener)
        opener(m_session, m_window);
}

} // namespace app
