#include "app/command_table.h"

#include <QIcon>
#include <QString>

namespace app {
namespace {

static_assert(菜单栏.size() == static_cast<std::size_t>(菜单::帮助), "one title for each menu of the bar");

// The table is read by position and by toolbar index; a row out of place
// would give a button or a key to the wrong command without a word.
constexpr bool rowsInIdOrder()
{
    for (int i = 0; i < 命令数; ++i)
        if (static_cast<int>(命令表[i].id) != i)
            return false;
    return true;
}
static_assert(rowsInIdOrder(), "命令表 rows follow 命令号");

constexpr bool toolbarLayoutSound()
{
    for (int index = 0; index < 工具条长度; ++index) {
        int owners = 0;
        for (const 命令行 &row : 命令表)
            owners += row.toolbarIndex == index ? 1 : 0;
        if (owners > 1)
            return false;
        // A separator stands between two buttons, never at an end or beside another.
        const bool separator = owners == 0;
        if (separator && (index == 0 || index == 工具条长度 - 1 || !工具条命令(index - 1)))
            return false;
    }
    for (const 命令行 &row : 命令表)
        if ((row.toolbarIndex >= 0) == row.toolbarCaption.isEmpty())
            return false;
    return true;
}
static_assert(toolbarLayoutSound());

constexpr bool menusInBarOrder()
{
    菜单 last = 菜单::无;
    for (const 命令行 &row : 命令表) {
        if (row.menu == 菜单::无) {
            if (!row.menuCaption.isEmpty() || !row.shortcut.isEmpty())
                return false;
            continue;
        }
        if (row.menu < last || row.menuCaption.isEmpty() || row.menuObjectName.isEmpty())
            return false;
        last = row.menu;
    }
    return true;
}
static_assert(menusInBarOrder(), "a menu's rows come together, menus left to right");

// One key, one command: a key that ran whichever of two items was on would
// surprise the clerk.
constexpr bool sameText(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

constexpr bool everyKeyOnce()
{
    for (const 命令行 &row : 命令表) {
        if (row.shortcut.isEmpty())
            continue;
        int owners = 0;
        for (const 命令行 &other : 命令表)
            owners += sameText(other.shortcut, row.shortcut) ? 1 : 0;
        if (owners != 1)
            return false;
    }
    return true;
}
static_assert(everyKeyOnce(), "no key is bound to two commands");

// Each entry of the edit mode switches exactly one menu item or button.
constexpr bool everyEntryMirroredOnce()
{
    for (int entry = 0; entry < session::开关项数; ++entry) {
        int mirrors = 0;
        for (const 命令行 &row : 命令表) {
            if (row.menuMirror && static_cast<int>(*row.menuMirror) == entry)
                mirrors += row.menu == 菜单::无 ? 2 : 1;
            if (row.toolbarMirror && static_cast<int>(*row.toolbarMirror) == entry)
                mirrors += row.toolbarIndex < 0 ? 2 : 1;
        }
        if (mirrors != 1)
            return false;
    }
    return true;
}
static_assert(everyEntryMirroredOnce());

} // namespace

QIcon toolbarIcon(const 工具条图标 &icon, QStyle *style)
{
    if (icon.theme.isEmpty())
        return {};
    return QIcon::fromTheme(icon.theme.toString(), style->standardIcon(icon.fallback));
}

} // namespace app
