#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QKeySequence;
class QMainWindow;
class QMenu;
class QToolBar;

namespace app {

// The menu bar and the toolbar 工具条1 of the main window. Toolbar entries are
// addressed by index 0..19, separators included.
class CommandActions
{
public:
    explicit CommandActions(QMainWindow *window);

    QToolBar *工具条1 = nullptr;
    QAction *toolbarEntry(int index) const { return m_toolbarEntries.value(index); }
    int toolbarEntryCount() const { return int(m_toolbarEntries.size()); }
    int toolbarIndexOf(const QAction *entry) const; // -1 when not on the toolbar
    // The toolbar's captions by index; an empty caption is a separator.
    static const QStringList &toolbarCaptions();

    QMenu *文件菜单 = nullptr;
    QMenu *设置菜单 = nullptr;
    QMenu *工具菜单 = nullptr;
    QMenu *报表菜单 = nullptr;
    QMenu *帮助菜单 = nullptr;

    QAction *菜单添加 = nullptr;
    QAction *菜单修改 = nullptr;
    QAction *菜单保存 = nullptr;
    QAction *菜单撤消 = nullptr;
    QAction *菜单删除 = nullptr;
    QAction *菜单退出 = nullptr;
    QAction *菜单用户设置 = nullptr;
    QAction *菜单参数设置 = nullptr;
    QAction *菜单定位设置 = nullptr;
    QAction *菜单数据备份 = nullptr;
    QAction *菜单数据恢复 = nullptr;
    QAction *菜单数据合并 = nullptr;
    QAction *菜单报表参数设置 = nullptr;
    QAction *菜单去主页 = nullptr;
    QAction *菜单提建议 = nullptr;
    QAction *菜单关于 = nullptr;

    // The window-wide action behind a key that several menu items share
    // (Ctrl+C, Ctrl+Y), and the item it runs right now: the first one whose
    // menu is shown, when that one is enabled; nullptr otherwise.
    QAction *sharedShortcut(const QKeySequence &key) const;
    static QAction *快捷键目标(const QList<QAction *> &items);

private:
    void 共用快捷键(QMainWindow *window, const QKeySequence &key, const QList<QAction *> &items);

    QList<QAction *> m_toolbarEntries;
    QList<QAction *> m_sharedShortcuts;
};

} // namespace app
