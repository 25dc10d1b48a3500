/*
 * Keeps the edit mode in step with the on/off state of each menu item and toolbar button. Each
 * transition passes groups of entries to set, which records the state and tells the listener, and
 * those that change the mode write m_mode last. A listener that asks for mode() during such a call
 * therefore still sees the old mode.
 */
#include "session/command_sets.h"

namespace session {

CommandSets::CommandSets()
{
    m_enabled.fill(true);
    // The browse set: saving and undoing have nothing to act on.
    for (开关项 entry : {开关项::菜单保存, 开关项::菜单撤消, 开关项::工具保存, 开关项::工具还原})
        m_enabled[index(entry)] = false;
}

void CommandSets::setListener(Listener listener)
{
    m_listener = std::move(listener);
    if (!m_listener)
        return;
    // A listener attached late is brought level at once, so it needs no starting state of its own.
    for (int i = 0; i < 开关项数; ++i)
        m_listener(static_cast<开关项>(i), m_enabled[i]);
}

void CommandSets::set(std::initializer_list<开关项> entries, bool enabled)
{
    for (开关项 entry : entries) {
        m_enabled[index(entry)] = enabled;
        // Told even when the value did not change; the array is written first, so isEnabled
        // already agrees.
        if (m_listener)
            m_listener(entry, enabled);
    }
}

void CommandSets::进入修改()
{
    if (正在新增())
        return;
    set({开关项::菜单修改, 开关项::工具修改}, false);
    set({开关项::工具保存, 开关项::工具还原, 开关项::菜单保存, 开关项::菜单撤消}, true);
    m_mode = EditMode::修改;
}

void CommandSets::开始新增()
{
    if (!isEnabled(开关项::菜单修改))
        set({开关项::菜单修改, 开关项::工具修改}, true);
    set({开关项::工具添加, 开关项::工具打印, 开关项::工具删除, 开关项::工具查询, 开关项::工具首记录, 开关项::工具尾记录,
         开关项::工具上一记录, 开关项::工具下一记录},
        false);
    set({开关项::工具保存, 开关项::工具还原}, true);
    set({开关项::菜单添加, 开关项::菜单删除}, false);
    set({开关项::菜单保存, 开关项::菜单撤消}, true);
    m_mode = EditMode::新增;
}

void CommandSets::新增已保存()
{
    set({开关项::工具删除, 开关项::工具查询, 开关项::工具添加, 开关项::工具首记录, 开关项::工具上一记录,
         开关项::工具下一记录, 开关项::工具尾记录, 开关项::工具打印},
        true);
    set({开关项::工具保存, 开关项::工具还原}, false);
    set({开关项::菜单添加, 开关项::菜单删除}, true);
    set({开关项::菜单保存, 开关项::菜单撤消}, false);
    m_mode = EditMode::浏览;
}

void CommandSets::修改已保存()
{
    set({开关项::工具保存, 开关项::工具还原}, false);
    set({开关项::工具添加, 开关项::菜单修改}, true);
    set({开关项::菜单保存, 开关项::菜单撤消}, false);
    m_mode = EditMode::浏览;
}

void CommandSets::修改被拒()
{
    set({开关项::菜单保存, 开关项::工具保存}, false);
    m_mode = EditMode::浏览;
}

void CommandSets::撤消()
{
    // Decided before the mode is reset. After 修改被拒 the mode is already 浏览, so the other branch
    // gives 修改 back.
    if (正在新增()) {
        set({开关项::菜单添加, 开关项::菜单删除, 开关项::工具添加, 开关项::工具首记录, 开关项::工具上一记录,
             开关项::工具下一记录, 开关项::工具尾记录, 开关项::工具删除, 开关项::工具打印, 开关项::工具查询},
            true);
    } else {
        set({开关项::菜单修改, 开关项::工具修改}, true);
    }
    set({开关项::菜单保存, 开关项::菜单撤消, 开关项::工具还原, 开关项::工具保存}, false);
    m_mode = EditMode::浏览;
}

void CommandSets::启用工具条修改()
{
    set({开关项::工具修改}, true);
}

} // namespace session
