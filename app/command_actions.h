#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include "session/edit_modes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class QAction;
class QKeySequence;
class QMainWindow;
class QMenu;
class QToolBar;

namespace app {

// The entries of 工具条1 by index, separators counted.
enum class 工具条序号 : int {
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
    报表打印预览 = 13,
    参数设置 = 15,
    报表设置 = 16,
    用户设置 = 17,
    退出 = 19,
};

enum class 菜单项 {
    添加,
    修改,
    保存,
    撤消,
    删除,
    退出,
    用户设置,
    参数设置,
    定位设置,
    数据备份,
    数据恢复,
    数据合并,
    报表参数设置,
    去主页,
    提建议,
    关于,
};
inline constexpr int 菜单项数 = 16;

// The menu bar and the toolbar 工具条1 of the main window.
class CommandActions
{
public:
    explicit CommandActions(QMainWindow *window);

    QToolBar *toolbar() const { return m_toolbar; }
    QAction *toolbarEntry(int index) const { return m_toolbarEntries.value(index); }
    QAction *toolbarEntry(工具条序号 entry) const { return toolbarEntry(static_cast<int>(entry)); }
    int toolbarEntryCount() const { return int(m_toolbarEntries.size()); }
    int toolbarIndexOf(const QAction *entry) const; // -1 when not on the toolbar
    // The toolbar's captions by index; an empty caption is a separator.
    static const QStringList &toolbarCaptions();

    QAction *item(菜单项 which) const { return m_items[static_cast<int>(which)]; }

    // Mirrors one entry of the edit mode's command sets.
    void setEnabled(session::命令 entry, bool enabled);
    // An ordinary user sees neither the settings, tools nor report menus, and
    // the toolbar's settings buttons are off.
    void 限制为普通用户();

    // The window-wide action behind a key that several menu items share
    // (Ctrl+C, Ctrl+Y), and the item it runs right now: the first one whose
    // menu is shown, when that one is enabled; nullptr otherwise.
    QAction *sharedShortcut(const QKeySequence &key) const;
    static QAction *快捷键目标(const QList<QAction *> &items);

private:
    void 共用快捷键(QMainWindow *window, const QKeySequence &key, const QList<QAction *> &items);
    QAction *&slot(菜单项 which) { return m_items[static_cast<int>(which)]; }

    QToolBar *m_toolbar = nullptr;
    QMenu *m_设置菜单 = nullptr;
    QMenu *m_工具菜单 = nullptr;
    QMenu *m_报表菜单 = nullptr;
    std::array<QAction *, 菜单项数> m_items{};
    QList<QAction *> m_toolbarEntries;
    QList<QAction *> m_sharedShortcuts;
};

} // namespace app

#endif // Q_MOC_RUN
