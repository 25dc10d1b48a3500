#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include "app/command_table.h"
#include "session/command_sets.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class QAction;
class QKeySequence;
class QMainWindow;
class QMenu;
class QToolBar;

namespace app {

// The menu bar and the toolbar 工具条1 of the main window, as 命令表 lays them out.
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

    // The command's menu item; nullptr for a command only the toolbar has.
    QAction *item(命令号 which) const { return m_items[static_cast<int>(which)]; }

    // Mirrors one entry of the edit mode's command sets.
    void setEnabled(session::开关项 entry, bool enabled);
    // An ordinary user sees no menu that holds only administrators' items, and
    // the buttons of those items are off.
    void 限制为普通用户();

    // The window-wide action behind a key that several menu items share
    // (Ctrl+C, Ctrl+Y), and the item it runs right now: the first one that is
    // shown and enabled; nullptr when there is none.
    QAction *sharedShortcut(const QKeySequence &key) const;
    static QAction *快捷键目标(const QList<QAction *> &items);

    // Every key a menu item shows, once each.
    QList<QKeySequence> menuKeys() const;
    // Asked before a shared key runs its item; false keeps the item from running.
    void setKeyGuard(std::function<bool(QAction *item)> guard) { m_keyGuard = std::move(guard); }

private:
    void buildMenus(QMainWindow *window);
    void buildToolbar(QMainWindow *window);
    void shareKeys(QMainWindow *window);
    void 共用快捷键(QMainWindow *window, const QKeySequence &key, const QList<QAction *> &items);

    QToolBar *m_toolbar = nullptr;
    std::array<QMenu *, 菜单栏.size()> m_menus{};
    std::array<QAction *, 命令数> m_items{};
    std::array<QAction *, session::开关项数> m_mirrors{};
    QList<QAction *> m_toolbarEntries;
    QList<QAction *> m_sharedShortcuts;
    std::function<bool(QAction *item)> m_keyGuard;
};

} // namespace app

#endif // Q_MOC_RUN
