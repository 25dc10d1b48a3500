#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include <array>
#include <functional>
#include <initializer_list>

namespace session {

// 编辑状态: browsing the shown record, entering a new one, or holding an
// unsaved change to the shown one.
enum class EditMode { 浏览, 新增, 修改 };

// The menu items and toolbar buttons that the edit mode switches; toolbar
// buttons keep their index on 工具条1 in the name's comment.
enum class 开关项 {
    菜单添加,
    菜单修改,
    菜单保存,
    菜单撤消,
    菜单删除,
    工具添加,     // 0
    工具修改,     // 1
    工具保存,     // 2
    工具还原,     // 3
    工具删除,     // 4
    工具查询,     // 5
    工具首记录,   // 7
    工具上一记录, // 8
    工具下一记录, // 9
    工具尾记录,   // 10
    工具打印,     // 12
};
inline constexpr int 开关项数 = static_cast<int>(开关项::工具打印) + 1;

// The one owner of the edit mode and of the three command sets it drives.
// The sets are not a pure function of the mode (a refused change leaves the
// 修改 set standing in browse mode, a failed save gives toolbar 修改 back), so
// the owner keeps the enabled state of every entry and tells the shell each
// change; nothing reads it back from a widget.
class CommandSets
{
public:
    CommandSets();

    EditMode mode() const { return m_mode; }
    bool 正在新增() const { return m_mode == EditMode::新增; }
    bool 正在修改() const { return m_mode == EditMode::修改; }
    bool isEnabled(开关项 entry) const { return m_enabled[index(entry)]; }

    // The shell mirrors every entry onto its menu item or toolbar button.
    using Listener = std::function<void(开关项, bool enabled)>;
    void setListener(Listener listener);

    // Typing, choosing, the 修改 command and a ticked void box; refused while adding.
    void 进入修改();
    // Start of adding: gives 修改 back when an unsaved change kept it off,
    // then the 新增 set.
    void 开始新增();
    void 新增已保存();
    // Toolbar 修改 is the caller's to give back (it does so whatever the outcome).
    void 修改已保存();
    // The change could not be saved by this clerk: browse mode, while 撤消 /
    // 还原 stays on to put the stored record back; saving again could only be
    // refused again, so 保存 goes off.
    void 修改被拒();
    void 撤消();
    void 启用工具条修改();

private:
    static int index(开关项 entry) { return static_cast<int>(entry); }
    void set(std::initializer_list<开关项> entries, bool enabled);

    EditMode m_mode = EditMode::浏览;
    std::array<bool, 开关项数> m_enabled{};
    Listener m_listener;
};

} // namespace session

#endif // Q_MOC_RUN
