#include "app/command_actions.h"

#include "app/toolbar_icons.h"

#include <QAction>
#include <QHash>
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

    auto add = [this](QMenu *menu, 菜单项 which, const QString &caption, const char *key) {
        slot(which) = addItem(menu, u"菜单"_s + caption, caption, QKeySequence(QString::fromLatin1(key)));
    };

    QMenu *文件菜单 = menu(u"文件菜单"_s, u"文件(&F)"_s);
    add(文件菜单, 菜单项::添加, u"添加"_s, "Ctrl+T");
    add(文件菜单, 菜单项::修改, u"修改"_s, "Ctrl+E");
    add(文件菜单, 菜单项::保存, u"保存"_s, "Ctrl+S");
    add(文件菜单, 菜单项::撤消, u"撤消"_s, "Ctrl+C");
    add(文件菜单, 菜单项::删除, u"删除"_s, "Ctrl+D");
    文件菜单->addSeparator();
    add(文件菜单, 菜单项::退出, u"退出"_s, "Ctrl+X");

    m_设置菜单 = menu(u"设置菜单"_s, u"设置(&S)"_s);
    add(m_设置菜单, 菜单项::用户设置, u"用户设置"_s, "Ctrl+Y");
    add(m_设置菜单, 菜单项::参数设置, u"参数设置"_s, "Ctrl+C");
    add(m_设置菜单, 菜单项::定位设置, u"定位设置"_s, "Ctrl+W");

    m_工具菜单 = menu(u"工具菜单"_s, u"工具(&G)"_s);
    add(m_工具菜单, 菜单项::数据备份, u"数据备份"_s, "Ctrl+B");
    add(m_工具菜单, 菜单项::数据恢复, u"数据恢复"_s, "Ctrl+F");
    add(m_工具菜单, 菜单项::数据合并, u"数据合并"_s, "Ctrl+H");

    m_报表菜单 = menu(u"报表菜单"_s, u"报表(&B)"_s);
    add(m_报表菜单, 菜单项::报表参数设置, u"报表参数设置"_s, "Ctrl+C");
    item(菜单项::报表参数设置)->setText(u"参数设置"_s);

    QMenu *帮助菜单 = menu(u"帮助菜单"_s, u"帮助(&H)"_s);
    add(帮助菜单, 菜单项::去主页, u"去主页"_s, "Ctrl+I");
    add(帮助菜单, 菜单项::提建议, u"提建议"_s, "Ctrl+Y");
    帮助菜单->addSeparator();
    add(帮助菜单, 菜单项::关于, u"关于"_s, "Ctrl+G");

    // Ctrl+C belongs to three items and Ctrl+Y to two. Qt runs none of them when
    // one key is claimed twice in a window, so each of these items keeps its key
    // (shown in its menu and run while its own menu is open), and one window-wide
    // key runs the first of them whose menu is shown: 撤消 and 用户设置, or
    // 提建议 for a user without the 设置 menu.
    共用快捷键(window, QKeySequence(u"Ctrl+C"_s),
               {item(菜单项::撤消), item(菜单项::参数设置), item(菜单项::报表参数设置)});
    共用快捷键(window, QKeySequence(u"Ctrl+Y"_s), {item(菜单项::用户设置), item(菜单项::提建议)});

    auto *工具条1 = m_toolbar = new QToolBar(u"工具条1"_s, window);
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
    toolbarEntry(工具条序号::保存)->setEnabled(false);
    toolbarEntry(工具条序号::还原)->setEnabled(false);
}

void CommandActions::setEnabled(session::命令 entry, bool enabled)
{
    using session::命令;
    static const QHash<命令, 菜单项> menuItems{
        {命令::菜单添加, 菜单项::添加}, {命令::菜单修改, 菜单项::修改}, {命令::菜单保存, 菜单项::保存},
        {命令::菜单撤消, 菜单项::撤消}, {命令::菜单删除, 菜单项::删除},
    };
    static const QHash<命令, 工具条序号> toolbarEntries{
        {命令::工具添加, 工具条序号::添加},     {命令::工具修改, 工具条序号::修改},
        {命令::工具保存, 工具条序号::保存},     {命令::工具还原, 工具条序号::还原},
        {命令::工具删除, 工具条序号::删除},     {命令::工具查询, 工具条序号::查询},
        {命令::工具首记录, 工具条序号::首记录}, {命令::工具上一记录, 工具条序号::上一记录},
        {命令::工具下一记录, 工具条序号::下一记录}, {命令::工具尾记录, 工具条序号::尾记录},
        {命令::工具打印, 工具条序号::打印},
    };
    if (auto it = menuItems.constFind(entry); it != menuItems.constEnd())
        item(*it)->setEnabled(enabled);
    else if (auto at = toolbarEntries.constFind(entry); at != toolbarEntries.constEnd())
        toolbarEntry(*at)->setEnabled(enabled);
}

void CommandActions::限制为普通用户()
{
    // Qt ignores the keys of items in a hidden menu, so hiding is enough.
    for (QMenu *menu : {m_设置菜单, m_工具菜单, m_报表菜单})
        menu->menuAction()->setVisible(false);
    for (工具条序号 entry : {工具条序号::参数设置, 工具条序号::报表设置, 工具条序号::用户设置})
        toolbarEntry(entry)->setEnabled(false);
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
