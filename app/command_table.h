#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include "session/command_sets.h"

#include <QStringView>
#include <QStyle>

#include <array>
#include <optional>

namespace app {

// Every command of the main window: what its menu item, its toolbar button
// and its keys run. The table below is in this order.
enum class 命令号 {
    添加,
    修改,
    保存,
    撤消, // toolbar 还原
    删除,
    查询,
    首记录,
    上一记录,
    下一记录,
    尾记录,
    打印,
    报表打印预览,
    导出, // the records in view, as a CSV file
    退出,
    用户设置,
    参数设置, // the template for new records
    定位设置,
    打印机设置, // the certificate's printer and paper on this workstation
    数据备份,
    数据恢复,
    数据合并,
    自动备份设置,
    数据检查, // the whole register or the result in view, for every user
    操作日志,
    报表设置, // 报表 > 参数设置
    统计分析,
    入库, // 证件管理: the blank-form ledger
    废证登记,
    签发记录,
    对账,
    去主页,
    提建议,
    关于,
};
inline constexpr int 命令数 = static_cast<int>(命令号::关于) + 1;

// The menus of the menu bar, left to right.
enum class 菜单 { 无, 文件, 设置, 工具, 报表, 证件, 帮助 };

struct 菜单标题
{
    QStringView objectName;
    QStringView title;
};
inline constexpr std::array<菜单标题, 6> 菜单栏{{
    {u"文件菜单", u"文件(&F)"},
    {u"设置菜单", u"设置(&S)"},
    {u"工具菜单", u"工具(&G)"},
    {u"报表菜单", u"报表(&B)"},
    {u"证件菜单", u"证件管理(&Z)"},
    {u"帮助菜单", u"帮助(&H)"},
}};

// The picture above a toolbar caption: the desktop theme's icon where it has
// one, else the style's standard picture.
struct 工具条图标
{
    QStringView theme{};
    QStyle::StandardPixmap fallback = QStyle::SP_CustomBase;
};
QIcon toolbarIcon(const 工具条图标 &icon, QStyle *style);

struct 命令行
{
    命令号 id;

    菜单 menu = 菜单::无;
    QStringView menuCaption{};
    QStringView menuObjectName{};
    QStringView shortcut{};
    bool separatorBefore = false; // in its menu

    // On 工具条1 by index, separators counted: an index no command takes is a
    // separator. -1 when the command has no button.
    int toolbarIndex = -1;
    QStringView toolbarCaption{};
    工具条图标 icon{};
    // Off from the start, before the edit mode says anything.
    bool toolbarStartsOff = false;

    // An ordinary user neither sees its menu item nor can press its button.
    bool adminOnly = false;

    // The edit mode's entries that switch the menu item and the button.
    std::optional<session::开关项> menuMirror{};
    std::optional<session::开关项> toolbarMirror{};
};

// The order within a menu is the table's; so is the order in which the items
// sharing a key are asked which of them runs it.
inline constexpr std::array<命令行, 命令数> 命令表{{
    {.id = 命令号::添加,
     .menu = 菜单::文件,
     .menuCaption = u"添加",
     .menuObjectName = u"菜单添加",
     .shortcut = u"Ctrl+T",
     .toolbarIndex = 0,
     .toolbarCaption = u"添加",
     .icon = {u"document-new", QStyle::SP_FileIcon},
     .menuMirror = session::开关项::菜单添加,
     .toolbarMirror = session::开关项::工具添加},
    {.id = 命令号::修改,
     .menu = 菜单::文件,
     .menuCaption = u"修改",
     .menuObjectName = u"菜单修改",
     .shortcut = u"Ctrl+E",
     .toolbarIndex = 1,
     .toolbarCaption = u"修改",
     .icon = {u"document-edit", QStyle::SP_FileDialogDetailedView},
     .menuMirror = session::开关项::菜单修改,
     .toolbarMirror = session::开关项::工具修改},
    {.id = 命令号::保存,
     .menu = 菜单::文件,
     .menuCaption = u"保存",
     .menuObjectName = u"菜单保存",
     .shortcut = u"Ctrl+S",
     .toolbarIndex = 2,
     .toolbarCaption = u"保存",
     .icon = {u"document-save", QStyle::SP_DialogSaveButton},
     .toolbarStartsOff = true,
     .menuMirror = session::开关项::菜单保存,
     .toolbarMirror = session::开关项::工具保存},
    {.id = 命令号::撤消,
     .menu = 菜单::文件,
     .menuCaption = u"撤消",
     .menuObjectName = u"菜单撤消",
     .shortcut = u"Ctrl+C",
     .toolbarIndex = 3,
     .toolbarCaption = u"还原",
     .icon = {u"edit-undo", QStyle::SP_DialogResetButton},
     .toolbarStartsOff = true,
     .menuMirror = session::开关项::菜单撤消,
     .toolbarMirror = session::开关项::工具还原},
    {.id = 命令号::删除,
     .menu = 菜单::文件,
     .menuCaption = u"删除",
     .menuObjectName = u"菜单删除",
     .shortcut = u"Ctrl+D",
     .toolbarIndex = 4,
     .toolbarCaption = u"删除",
     .icon = {u"edit-delete", QStyle::SP_TrashIcon},
     .menuMirror = session::开关项::菜单删除,
     .toolbarMirror = session::开关项::工具删除},
    {.id = 命令号::查询,
     .toolbarIndex = 5,
     .toolbarCaption = u"查询",
     .icon = {u"edit-find", QStyle::SP_FileDialogContentsView},
     .toolbarMirror = session::开关项::工具查询},
    {.id = 命令号::首记录,
     .toolbarIndex = 7,
     .toolbarCaption = u"首记录",
     .icon = {u"go-first", QStyle::SP_MediaSkipBackward},
     .toolbarMirror = session::开关项::工具首记录},
    {.id = 命令号::上一记录,
     .toolbarIndex = 8,
     .toolbarCaption = u"上一记录",
     .icon = {u"go-previous", QStyle::SP_ArrowLeft},
     .toolbarMirror = session::开关项::工具上一记录},
    {.id = 命令号::下一记录,
     .toolbarIndex = 9,
     .toolbarCaption = u"下一记录",
     .icon = {u"go-next", QStyle::SP_ArrowRight},
     .toolbarMirror = session::开关项::工具下一记录},
    {.id = 命令号::尾记录,
     .toolbarIndex = 10,
     .toolbarCaption = u"尾记录",
     .icon = {u"go-last", QStyle::SP_MediaSkipForward},
     .toolbarMirror = session::开关项::工具尾记录},
    {.id = 命令号::打印,
     .toolbarIndex = 12,
     .toolbarCaption = u"打印",
     .icon = {u"document-print", QStyle::SP_ComputerIcon},
     .toolbarMirror = session::开关项::工具打印},
    {.id = 命令号::报表打印预览,
     .toolbarIndex = 13,
     .toolbarCaption = u"报表打印预览",
     .icon = {u"document-print-preview", QStyle::SP_FileDialogListView}},
    // Reads what is stored and changes nothing, so it stays on in every edit
    // mode and for every user.
    {.id = 命令号::导出,
     .menu = 菜单::文件,
     .menuCaption = u"导出…",
     .menuObjectName = u"菜单导出",
     .separatorBefore = true},
    {.id = 命令号::退出,
     .menu = 菜单::文件,
     .menuCaption = u"退出",
     .menuObjectName = u"菜单退出",
     .shortcut = u"Ctrl+X",
     .separatorBefore = true,
     .toolbarIndex = 19,
     .toolbarCaption = u"退出",
     .icon = {u"application-exit", QStyle::SP_DialogCloseButton}},
    {.id = 命令号::用户设置,
     .menu = 菜单::设置,
     .menuCaption = u"用户设置",
     .menuObjectName = u"菜单用户设置",
     .shortcut = u"Ctrl+Y",
     .toolbarIndex = 17,
     .toolbarCaption = u"用户设置",
     .icon = {u"system-users", QStyle::SP_DirHomeIcon},
     .adminOnly = true},
    {.id = 命令号::参数设置,
     .menu = 菜单::设置,
     .menuCaption = u"参数设置",
     .menuObjectName = u"菜单参数设置",
     .toolbarIndex = 15,
     .toolbarCaption = u"参数设置",
     .icon = {u"document-properties", QStyle::SP_FileDialogInfoView},
     .adminOnly = true},
    {.id = 命令号::定位设置,
     .menu = 菜单::设置,
     .menuCaption = u"定位设置",
     .menuObjectName = u"菜单定位设置",
     .shortcut = u"Ctrl+W",
     .adminOnly = true},
    // Kept for this workstation, not in the register; with none chosen the
    // first 打印 asks whoever prints.
    {.id = 命令号::打印机设置,
     .menu = 菜单::设置,
     .menuCaption = u"打印机设置…",
     .menuObjectName = u"菜单打印机设置",
     .adminOnly = true},
    {.id = 命令号::数据备份,
     .menu = 菜单::工具,
     .menuCaption = u"数据备份",
     .menuObjectName = u"菜单数据备份",
     .shortcut = u"Ctrl+B",
     .adminOnly = true},
    {.id = 命令号::数据恢复,
     .menu = 菜单::工具,
     .menuCaption = u"数据恢复",
     .menuObjectName = u"菜单数据恢复",
     .shortcut = u"Ctrl+F",
     .adminOnly = true},
    {.id = 命令号::数据合并,
     .menu = 菜单::工具,
     .menuCaption = u"数据合并",
     .menuObjectName = u"菜单数据合并",
     .shortcut = u"Ctrl+H",
     .adminOnly = true},
    {.id = 命令号::自动备份设置,
     .menu = 菜单::工具,
     .menuCaption = u"自动备份设置…",
     .menuObjectName = u"菜单自动备份设置",
     .adminOnly = true},
    // Reads only, so it is open to every clerk in every edit mode.
    {.id = 命令号::数据检查,
     .menu = 菜单::工具,
     .menuCaption = u"数据检查…",
     .menuObjectName = u"菜单数据检查",
     .separatorBefore = true},
    {.id = 命令号::操作日志,
     .menu = 菜单::工具,
     .menuCaption = u"操作日志…",
     .menuObjectName = u"菜单操作日志",
     .adminOnly = true},
    {.id = 命令号::报表设置,
     .menu = 菜单::报表,
     .menuCaption = u"参数设置",
     .menuObjectName = u"菜单报表参数设置",
     .toolbarIndex = 16,
     .toolbarCaption = u"报表设置",
     .icon = {u"preferences-system", QStyle::SP_DesktopIcon},
     .adminOnly = true},
    {.id = 命令号::统计分析,
     .menu = 菜单::报表,
     .menuCaption = u"统计分析…",
     .menuObjectName = u"菜单统计分析",
     .separatorBefore = true},
    // Receiving stock is the administrators'; a spoiled form is whoever's
    // printer spoiled it.
    {.id = 命令号::入库, .menu = 菜单::证件, .menuCaption = u"入库…", .menuObjectName = u"菜单入库", .adminOnly = true},
    {.id = 命令号::废证登记, .menu = 菜单::证件, .menuCaption = u"废证登记…", .menuObjectName = u"菜单废证登记"},
    {.id = 命令号::签发记录, .menu = 菜单::证件, .menuCaption = u"签发记录…", .menuObjectName = u"菜单签发记录"},
    {.id = 命令号::对账,
     .menu = 菜单::证件,
     .menuCaption = u"对账…",
     .menuObjectName = u"菜单对账",
     .separatorBefore = true},
    {.id = 命令号::去主页,
     .menu = 菜单::帮助,
     .menuCaption = u"去主页",
     .menuObjectName = u"菜单去主页",
     .shortcut = u"Ctrl+I"},
    {.id = 命令号::提建议, .menu = 菜单::帮助, .menuCaption = u"提建议", .menuObjectName = u"菜单提建议"},
    {.id = 命令号::关于,
     .menu = 菜单::帮助,
     .menuCaption = u"关于",
     .menuObjectName = u"菜单关于",
     .shortcut = u"Ctrl+G",
     .separatorBefore = true},
}};

constexpr const 命令行 &命令定义(命令号 id)
{
    return 命令表[static_cast<int>(id)];
}

// Entries on 工具条1, separators included.
inline constexpr int 工具条长度 = [] {
    int length = 0;
    for (const 命令行 &row : 命令表)
        length = row.toolbarIndex >= length ? row.toolbarIndex + 1 : length;
    return length;
}();

// The command behind a toolbar index; none for a separator or past the end.
constexpr std::optional<命令号> 工具条命令(int index)
{
    for (const 命令行 &row : 命令表)
        if (index >= 0 && row.toolbarIndex == index)
            return row.id;
    return std::nullopt;
}

// The toolbar's buttons by name, for code that presses one.
enum class 工具条序号 : int {
    添加 = 命令定义(命令号::添加).toolbarIndex,
    修改 = 命令定义(命令号::修改).toolbarIndex,
    保存 = 命令定义(命令号::保存).toolbarIndex,
    还原 = 命令定义(命令号::撤消).toolbarIndex,
    删除 = 命令定义(命令号::删除).toolbarIndex,
    查询 = 命令定义(命令号::查询).toolbarIndex,
    首记录 = 命令定义(命令号::首记录).toolbarIndex,
    上一记录 = 命令定义(命令号::上一记录).toolbarIndex,
    下一记录 = 命令定义(命令号::下一记录).toolbarIndex,
    尾记录 = 命令定义(命令号::尾记录).toolbarIndex,
    打印 = 命令定义(命令号::打印).toolbarIndex,
    报表打印预览 = 命令定义(命令号::报表打印预览).toolbarIndex,
    参数设置 = 命令定义(命令号::参数设置).toolbarIndex,
    报表设置 = 命令定义(命令号::报表设置).toolbarIndex,
    用户设置 = 命令定义(命令号::用户设置).toolbarIndex,
    退出 = 命令定义(命令号::退出).toolbarIndex,
};

} // namespace app

#endif // Q_MOC_RUN
