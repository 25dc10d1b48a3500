#include "session/command_sets.h"

namespace session {

CommandSets::CommandSets()
{
    m_enabled.fill(true);
    // The browse set: saving and undoing have nothing to act on.
    for (命令 entry : {命令::菜单保存, 命令::菜单撤消, 命令::工具保存, 命令::工具还原})
        m_enabled[index(entry)] = false;
}

void CommandSets::setListener(Listener listener)
{
    m_listener = std::move(listener);
    if (!m_listener)
        return;
    for (int i = 0; i < 命令数; ++i)
        m_listener(static_cast<命令>(i), m_enabled[i]);
}

void CommandSets::set(std::initializer_list<命令> entries, bool enabled)
{
    for (命令 entry : entries) {
        m_enabled[index(entry)] = enabled;
        if (m_listener)
            m_listener(entry, enabled);
    }
}

void CommandSets::进入修改()
{
    if (正在新增())
        return;
    set({命令::菜单修改, 命令::工具修改}, false);
    set({命令::工具保存, 命令::工具还原, 命令::菜单保存, 命令::菜单撤消}, true);
    m_mode = EditMode::修改;
}

void CommandSets::开始新增()
{
    if (!isEnabled(命令::菜单修改))
        set({命令::菜单修改, 命令::工具修改}, true);
    set({命令::工具添加, 命令::工具打印, 命令::工具删除, 命令::工具查询, 命令::工具首记录, 命令::工具尾记录,
         命令::工具上一记录, 命令::工具下一记录},
        false);
    set({命令::工具保存, 命令::工具还原}, true);
    set({命令::菜单添加, 命令::菜单删除}, false);
    set({命令::菜单保存, 命令::菜单撤消}, true);
    m_mode = EditMode::新增;
}

void CommandSets::新增已保存()
{
    set({命令::工具删除, 命令::工具查询, 命令::工具添加, 命令::工具首记录, 命令::工具上一记录, 命令::工具下一记录,
         命令::工具尾记录, 命令::工具打印},
        true);
    set({命令::工具保存, 命令::工具还原}, false);
    set({命令::菜单添加, 命令::菜单删除}, true);
    set({命令::菜单保存, 命令::菜单撤消}, false);
    m_mode = EditMode::浏览;
}

void CommandSets::修改已保存()
{
    set({命令::工具保存, 命令::工具还原}, false);
    set({命令::工具添加, 命令::菜单修改}, true);
    set({命令::菜单保存, 命令::菜单撤消}, false);
    m_mode = EditMode::浏览;
}

void CommandSets::修改被拒()
{
    set({命令::菜单保存, 命令::工具保存}, false);
    m_mode = EditMode::浏览;
}

void CommandSets::撤消()
{
    if (正在新增()) {
        set({命令::菜单添加, 命令::菜单删除, 命令::工具添加, 命令::工具首记录, 命令::工具上一记录, 命令::工具下一记录,
             命令::工具尾记录, 命令::工具删除, 命令::工具打印, 命令::工具查询},
            true);
    } else {
        set({命令::菜单修改, 命令::工具修改}, true);
    }
    set({命令::菜单保存, 命令::菜单撤消, 命令::工具还原, 命令::工具保存}, false);
    m_mode = EditMode::浏览;
}

void CommandSets::启用工具条修改()
{
    set({命令::工具修改}, true);
}

} // namespace session
