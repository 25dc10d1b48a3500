/*
 * Moves the menu items and toolbar buttons between browsing, modifying and adding. The enabled
 * state of the actions doubles as the record of the mode: 正在新增 reads menu 添加, and 新增前启用修改 reads
 * menu 修改. Changing either item therefore changes what later calls decide.
 */
#include "app/edit_modes.h"

#include "app/app_context.h"
#include "app/command_actions.h"

#include <QAction>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace app {
namespace {

// Toolbar entries by index.
enum : int {
    添加 = 0,
    修改 = 1,
    保存 = 2,
    还原 = 3,
    删除 = 4,
    查询 = 5,
    首记录 = 7,
    上一记录 = 8,
    下一记录 = 9,
    尾记录 = 10,
    打印 = 12,
};

} // namespace

EditModes::EditModes(AppContext &context, CommandActions &actions) : m_context(context), m_actions(actions) {}

void EditModes::setToolbar(std::initializer_list<int> indexes, bool enabled)
{
    // The action is used without a null test, so pass only indexes that have one; the names above
    // skip 6 and 11.
    for (int index : indexes)
        m_actions.toolbarEntry(index)->setEnabled(enabled);
}

void EditModes::进入修改()
{
    // While a record is being added, a request to modify leaves the adding state as it is.
    if (正在新增())
        return;
    m_actions.菜单修改->setEnabled(false);
    setToolbar({修改}, false);
    setToolbar({保存, 还原}, true);
    m_actions.菜单保存->setEnabled(true);
    m_actions.菜单撤消->setEnabled(true);
    m_context.编辑状态 = u"修改"_s;
}

void EditModes::切换到新增()
{
    // 修改 is not in this list and keeps its state; 新增前启用修改 is what restores it beforehand.
    setToolbar({添加, 打印, 删除, 查询, 首记录, 尾记录, 上一记录, 下一记录}, false);
    setToolbar({保存, 还原}, true);
    // From here on 正在新增 answers true.
    m_actions.菜单添加->setEnabled(false);
    m_actions.菜单删除->setEnabled(false);
    m_actions.菜单保存->setEnabled(true);
    m_actions.菜单撤消->setEnabled(true);
}

void EditModes::新增保存后浏览()
{
    setToolbar({删除, 查询, 添加, 首记录, 上一记录, 下一记录, 尾记录, 打印}, true);
    setToolbar({保存, 还原}, false);
    m_actions.菜单添加->setEnabled(true);
    m_actions.菜单删除->setEnabled(true);
    m_actions.菜单保存->setEnabled(false);
    m_actions.菜单撤消->setEnabled(false);
}

void EditModes::修改保存后浏览()
{
    // Toolbar 修改 is the caller's to enable: it does so whatever the outcome.
    setToolbar({保存, 还原}, false);
    setToolbar({添加}, true);
    m_actions.菜单修改->setEnabled(true);
    m_actions.菜单保存->setEnabled(false);
    m_actions.菜单撤消->setEnabled(false);
}

void EditModes::撤消后浏览()
{
    // Test the mode before touching menu 添加, since enabling it makes 正在新增 false. Each branch gives
    // back what its own mode disabled.
    if (正在新增()) {
        m_actions.菜单添加->setEnabled(true);
        m_actions.菜单删除->setEnabled(true);
        setToolbar({添加, 首记录, 上一记录, 下一记录, 尾记录, 删除, 打印, 查询}, true);
    } else {
        m_actions.菜单修改->setEnabled(true);
        setToolbar({修改}, true);
    }
    m_actions.菜单保存->setEnabled(false);
    m_actions.菜单撤消->setEnabled(false);
    setToolbar({还原, 保存}, false);
}

bool EditModes::正在新增() const
{
    return !m_actions.菜单添加->isEnabled();
}

void EditModes::启用工具条修改()
{
    setToolbar({修改}, true);
}

void EditModes::新增前启用修改()
{
    // An enabled menu item means no modification is pending, so the toolbar is left alone.
    if (m_actions.菜单修改->isEnabled())
        return;
    m_actions.菜单修改->setEnabled(true);
    setToolbar({修改}, true);
}

} // namespace app
