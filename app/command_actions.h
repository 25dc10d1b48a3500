#pragma once

#include <QList>
#include <QString>

class QAction;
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

private:
    QList<QAction *> m_toolbarEntries;
};

} // namespace app
