#include "app/command_actions.h"

#include "app/toolbar_icons.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace app {
namespace {

QAction *addItem(QMenu *menu, const QString &objectName, const QString &caption, const QKeySequence &key)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(objectName);
    action->setShortcut(key);
    return action;
}

} // namespace

const QStringList &CommandActions::toolbarCaptions()
{
    // Empty entries are separators.
    static const QStringList captions{
        u"添加"_s, u"修改"_s, u"保存"_s, u"还原"_s, u"删除"_s, u"查询"_s, QString(),
        u"首记录"_s, u"上一记录"_s, u"下一记录"_s, u"尾记录"_s, QString(),
        u"打印"_s, u"报表打印预览"_s, QString(),
        u"参数设置"_s, u"报表设置"_s, u"用户设置"_s, QString(),
        u"退出"_s,
    };
    return captions;
}

CommandActions::CommandActions(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(u"菜单栏"_s);
    auto menu = [bar](const QString &objectName, const QString &title) {
        QMenu *m = bar->addMenu(title);
        m->setObjectName(objectName);
        m->menuAction()->setObjectName(objectName + u"标题"_s);
        return m;
    };

    文件菜单 = menu(u"文件菜单"_s, u"文件(&F)"_s);
    菜单添加 = addItem(文件菜单, u"菜单添加"_s, u"添加"_s, QKeySequence(u"Ctrl+T"_s));
    菜单修改 = addItem(文件菜单, u"菜单修改"_s, u"修改"_s, QKeySequence(u"Ctrl+E"_s));
    菜单保存 = addItem(文件菜单, u"菜单保存"_s, u"保存"_s, QKeySequence(u"Ctrl+S"_s));
    菜单撤消 = addItem(文件菜单, u"菜单撤消"_s, u"撤消"_s, QKeySequence(u"Ctrl+C"_s));
    菜单删除 = addItem(文件菜单, u"菜单删除"_s, u"删除"_s, QKeySequence(u"Ctrl+D"_s));
    文件菜单->addSeparator();
    菜单退出 = addItem(文件菜单, u"菜单退出"_s, u"退出"_s, QKeySequence(u"Ctrl+X"_s));

    设置菜单 = menu(u"设置菜单"_s, u"设置(&S)"_s);
    菜单用户设置 = addItem(设置菜单, u"菜单用户设置"_s, u"用户设置"_s, QKeySequence(u"Ctrl+Y"_s));
    菜单参数设置 = addItem(设置菜单, u"菜单参数设置"_s, u"参数设置"_s, QKeySequence(u"Ctrl+C"_s));
    菜单定位设置 = addItem(设置菜单, u"菜单定位设置"_s, u"定位设置"_s, QKeySequence(u"Ctrl+W"_s));

    工具菜单 = menu(u"工具菜单"_s, u"工具(&G)"_s);
    菜单数据备份 = addItem(工具菜单, u"菜单数据备份"_s, u"数据备份"_s, QKeySequence(u"Ctrl+B"_s));
    菜单数据恢复 = addItem(工具菜单, u"菜单数据恢复"_s, u"数据恢复"_s, QKeySequence(u"Ctrl+F"_s));
    菜单数据合并 = addItem(工具菜单, u"菜单数据合并"_s, u"数据合并"_s, QKeySequence(u"Ctrl+H"_s));

    报表菜单 = menu(u"报表菜单"_s, u"报表(&B)"_s);
    菜单报表参数设置 = addItem(报表菜单, u"菜单报表参数设置"_s, u"参数设置"_s, QKeySequence(u"Ctrl+C"_s));

    帮助菜单 = menu(u"帮助菜单"_s, u"帮助(&H)"_s);
    菜单去主页 = addItem(帮助菜单, u"菜单去主页"_s, u"去主页"_s, QKeySequence(u"Ctrl+I"_s));
    菜单提建议 = addItem(帮助菜单, u"菜单提建议"_s, u"提建议"_s, QKeySequence(u"Ctrl+Y"_s));
    帮助菜单->addSeparator();
    菜单关于 = addItem(帮助菜单, u"菜单关于"_s, u"关于"_s, QKeySequence(u"Ctrl+G"_s));

    // Ctrl+C belongs to three items and Ctrl+Y to two. Qt runs none of them when
    // one key is claimed twice in a window, so each of these items keeps its key
    // (shown in its menu and run while its own menu is open), and one window-wide
    // key runs the first of them whose menu is shown: 撤消 and 用户设置, or
    // 提建议 for a user without the 设置 menu.
    共用快捷键(window, QKeySequence(u"Ctrl+C"_s), {菜单撤消, 菜单参数设置, 菜单报表参数设置});
    共用快捷键(window, QKeySequence(u"Ctrl+Y"_s), {菜单用户设置, 菜单提建议});

    工具条1 = new QToolBar(u"工具条1"_s, window);
    工具条1->setObjectName(u"工具条1"_s);
    工具条1->setMovable(false);
    工具条1->setFloatable(false);
    工具条1->setContextMenuPolicy(Qt::PreventContextMenu);
    工具条1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    工具条1->setIconSize(QSize(16, 16));
    // Sixteen captions under their pictures have to fit the fixed window width:
    // a slightly smaller face and flat buttons that light up under the mouse.
    工具条1->setStyleSheet(u"QToolBar { spacing: 0px; padding: 0px; border: none; }"
                           u"QToolBar::separator { width: 1px; margin: 5px 2px; background: palette(mid); }"
                           u"QToolButton { font-size: 11px; padding: 1px 0px; margin: 0px; border: none; }"
                           u"QToolButton:hover { background: palette(midlight); border-radius: 2px; }"
                           u"QToolButton:pressed { background: palette(mid); }"_s);
    window->addToolBar(Qt::TopToolBarArea, 工具条1);

    const QStringList &captions = toolbarCaptions();
    for (int index = 0; index < captions.size(); ++index) {
        QAction *entry = nullptr;
        if (captions[index].isEmpty()) {
            entry = 工具条1->addSeparator();
            entry->setObjectName(u"工具条1_分隔"_s + QString::number(index));
        } else {
            entry = 工具条1->addAction(toolbarIcon(captions[index], window->style()), captions[index]);
            entry->setObjectName(u"工具条1_"_s + captions[index]);
        }
        m_toolbarEntries.append(entry);
    }
    // Toolbar 保存 and 还原 start disabled by the toolbar's own definition.
    toolbarEntry(2)->setEnabled(false);
    toolbarEntry(3)->setEnabled(false);
}

void CommandActions::共用快捷键(QMainWindow *window, const QKeySequence &key, const QList<QAction *> &items)
{
    for (QAction *item : items)
        item->setShortcutContext(Qt::WidgetShortcut);
    auto *shared = new QAction(window);
    shared->setObjectName(u"共用快捷键_"_s + key.toString(QKeySequence::PortableText));
    shared->setShortcut(key);
    shared->setShortcutContext(Qt::WindowShortcut);
    window->addAction(shared);
    QObject::connect(shared, &QAction::triggered, shared, [items] {
        if (QAction *item = 快捷键目标(items))
            item->trigger();
    });
    m_sharedShortcuts.append(shared);
}

QAction *CommandActions::快捷键目标(const QList<QAction *> &items)
{
    // The first item the user can see owns the key; when it is disabled the key
    // does nothing rather than fall through to a window the user did not mean.
    for (QAction *item : items) {
        bool shown = item->isVisible();
        const auto owners = item->associatedObjects();
        for (QObject *owner : owners)
            if (auto *menu = qobject_cast<QMenu *>(owner))
                shown = shown && menu->menuAction()->isVisible();
        if (shown)
            return item->isEnabled() ? item : nullptr;
    }
    return nullptr;
}

QAction *CommandActions::sharedShortcut(const QKeySequence &key) const
{
    for (QAction *shared : m_sharedShortcuts)
        if (shared->shortcut() == key)
            return shared;
    return nullptr;
}

int CommandActions::toolbarIndexOf(const QAction *entry) const
{
    return int(m_toolbarEntries.indexOf(const_cast<QAction *>(entry)));
}

} // namespace app
