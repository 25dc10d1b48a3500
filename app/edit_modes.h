#pragma once

#include <initializer_list>

namespace app {

struct AppContext;
class CommandActions;

// The three command sets (browse, 修改, 新增) and the switches between them.
// Each switch touches exactly the entries its mode change names.
class EditModes
{
public:
    EditModes(AppContext &context, CommandActions &actions);

    void 进入修改();
    void 切换到新增();
    void 新增保存后浏览();
    void 修改保存后浏览();
    void 撤消后浏览();

    // A new record is being entered exactly while menu 添加 is disabled.
    bool 正在新增() const;
    void 启用工具条修改(); // toolbar button 1
    // Before adding: a modification left unsaved (refused or failed) keeps menu
    // 修改 disabled; give it and toolbar 修改 back.
    void 新增前启用修改();

private:
    void setToolbar(std::initializer_list<int> indexes, bool enabled);

    AppContext &m_context;
    CommandActions &m_actions;
};

} // namespace app
