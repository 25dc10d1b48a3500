/*
 * Builds the main window's menus and toolbar from the rows of 命令表 and afterwards switches them on,
 * off or out of sight. Construction fills lookup arrays indexed by command, by menu and by
 * edit-mode entry, and the later calls work through these instead of searching the widgets. Keys
 * that need arbitration are moved from their menu items to window-wide actions, which pick the
 * item to run at the moment the key is pressed.
 */
#include "app/command_actions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace app {
namespace {

// The first menu of the bar maps to slot 0. 菜单::无 has no slot, so callers rule it out before they
// index with the result.
int menuIndex(菜单 menu)
{
    return static_cast<int>(menu) - 1;
}

} // namespace

const QStringList &CommandActions::toolbarCaptions()
{
    static const QStringList captions = [] {
        // The list starts out as empty strings, one for each toolbar position. Positions that no
        // row claims stay empty, and that is how a separator shows up here.
        QStringList list(工具条长度);
        for (const 命令行 &row : 命令表)
            if (row.toolbarIndex >= 0)
                list[row.toolbarIndex] = row.toolbarCaption.toString();
        return list;
    }();
    return captions;
}

CommandActions::CommandActions(QMainWindow *window)
{
    // The menus must come first: shareKeys works on the items that buildMenus stores in m_items.
    buildMenus(window);
    shareKeys(window);
    buildToolbar(window);
}

void CommandActions::buildMenus(QMainWindow *window)
{
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(u"菜单栏"_s);
    for (int index = 0; index < int(菜单栏.size()); ++index) {
        QMenu *menu = bar->addMenu(菜单栏[index].title.toString());
        menu->setObjectName(菜单栏[index].objectName.toString());
        menu->menuAction()->setObjectName(菜单栏[index].objectName.toString() + u"标题"_s);
        m_menus[index] = menu;
    }
    for (const 命令行 &row : 命令表) {
        // A toolbar-only command leaves its m_items slot null, which is why the other methods test
        // an item before using it.
        if (row.menu == 菜单::无)
            continue;
        QMenu *menu = m_menus[menuIndex(row.menu)];
        if (row.separatorBefore)
            menu->addSeparator();
        QAction *item = menu->addAction(row.menuCaption.toString());
        item->setObjectName(row.menuObjectName.toString());
        item->setShortcut(QKeySequence(row.shortcut.toString()));
        m_items[static_cast<int>(row.id)] = item;
        if (row.menuMirror)
            m_mirrors[static_cast<int>(*row.menuMirror)] = item;
    }
}

void CommandActions::shareKeys(QMainWindow *window)
{
    // 撤消's Ctrl+C throws away what was typed, where every other program
    // copies: its key runs through a window-wide action that asks first (the
    // key guard). The item keeps the key in its menu and while its menu is open.
    QList<QKeySequence> keys;
    // Runs parallel to keys: owners[i] holds the items whose shortcut is keys[i], in table order.
    // Two items with the same key make one entry in keys and a list of two here.
    QList<QList<QAction *>> owners;
    for (const 命令行 &row : 命令表) {
        QAction *item = m_items[static_cast<int>(row.id)];
        if (!item || item->shortcut().isEmpty())
            continue;
        const qsizetype at = keys.indexOf(item->shortcut());
        if (at < 0) {
            keys.append(item->shortcut());
            owners.append({item});
        } else {
            owners[at].append(item);
        }
    }
    // Waits until every row has been read, because a second owner of a key could turn up in a
    // later row.
    for (qsizetype at = 0; at < keys.size(); ++at)
        if (owners[at].size() > 1 || owners[at].contains(item(命令号::撤消)))
            共用快捷键(window, keys[at], owners[at]);
}

void CommandActions::buildToolbar(QMainWindow *window)
{
    auto *工具条1 = m_toolbar = new QToolBar(u"工具条1"_s, window);
    工具条1->setObjectName(u"工具条1"_s);
    工具条1->setMovable(false);
    工具条1->setFloatable(false);
    // Keeps a right click from being passed on to the main window, whose own context menu can hide
    // toolbars.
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

    // Each pass appends exactly one entry, separators included, so a position in m_toolbarEntries
    // equals the toolbarIndex in the table.
    for (int index = 0; index < 工具条长度; ++index) {
        const std::optional<命令号> id = 工具条命令(index);
        QAction *entry = nullptr;
        if (!id) {
            entry = 工具条1->addSeparator();
            entry->setObjectName(u"工具条1_分隔"_s + QString::number(index));
        } else {
            const 命令行 &row = 命令定义(*id);
            const QString caption = row.toolbarCaption.toString();
            entry = 工具条1->addAction(toolbarIcon(row.icon, window->style()), caption);
            entry->setObjectName(u"工具条1_"_s + caption);
            entry->setEnabled(!row.toolbarStartsOff);
            if (row.toolbarMirror)
                m_mirrors[static_cast<int>(*row.toolbarMirror)] = entry;
        }
        m_toolbarEntries.append(entry);
    }
}

void CommandActions::setEnabled(session::开关项 entry, bool enabled)
{
    // An entry without a menu item or button has a null slot here and is passed over.
    if (QAction *mirror = m_mirrors[static_cast<int>(entry)])
        mirror->setEnabled(enabled);
}

void CommandActions::限制为普通用户()
{
    // Qt ignores the keys of items in a hidden menu, so hiding is enough. A menu
    // left with nothing to choose goes from the bar altogether.
    std::array<bool, 菜单栏.size()> onlyAdmin;
    // Every menu counts as administrators' only until one ordinary row clears it. With three
    // adminOnly rows and one ordinary row a menu ends up false: it stays on the bar and loses just
    // the three items.
    onlyAdmin.fill(true);
    for (const 命令行 &row : 命令表)
        if (row.menu != 菜单::无 && !row.adminOnly)
            onlyAdmin[menuIndex(row.menu)] = false;
    for (const 命令行 &row : 命令表) {
        if (!row.adminOnly)
            continue;
        // Items of a menu that goes as a whole are not hidden one by one. 快捷键目标 also looks at the
        // menu's visibility, so their shared keys find no target either.
        if (row.menu != 菜单::无 && !onlyAdmin[menuIndex(row.menu)])
            item(row.id)->setVisible(false);
        if (row.toolbarIndex >= 0)
            toolbarEntry(row.toolbarIndex)->setEnabled(false);
    }
    for (int index = 0; index < int(m_menus.size()); ++index)
        if (onlyAdmin[index])
            m_menus[index]->menuAction()->setVisible(false);
}

void CommandActions::共用快捷键(QMainWindow *window, const QKeySequence &key, const QList<QAction *> &items)
{
    // With a wider context the items would compete with the window-wide action for the same key,
    // and Qt triggers neither of two ambiguous shortcuts.
    for (QAction *item : items)
        item->setShortcutContext(Qt::WidgetShortcut);
    auto *shared = new QAction(window);
    shared->setObjectName(u"共用快捷键_"_s + key.toString(QKeySequence::PortableText));
    shared->setShortcut(key);
    shared->setShortcutContext(Qt::WindowShortcut);
    window->addAction(shared);
    // The target is looked up at each key press, so it follows what is shown and enabled then. The
    // lambda keeps this, so the CommandActions object must live as long as the window can still
    // deliver the key.
    QObject::connect(shared, &QAction::triggered, shared, [this, items] {
        QAction *item = 快捷键目标(items);
        // Without a guard the item runs unasked. A guard that answers false swallows the key
        // press; no other item is tried in its place.
        if (item && (!m_keyGuard || m_keyGuard(item)))
            item->trigger();
    });
    m_sharedShortcuts.append(shared);
}

QAction *CommandActions::快捷键目标(const QList<QAction *> &items)
{
    // In menu order, as the clerk reads them: the first item that can be chosen owns the key.
    for (QAction *item : items) {
        // An item stays visible by its own flag when only its menu is hidden, so each menu that
        // holds it is checked as well.
        bool shown = item->isVisible();
        const auto owners = item->associatedObjects();
        for (QObject *owner : owners)
            if (auto *menu = qobject_cast<QMenu *>(owner))
                shown = shown && menu->menuAction()->isVisible();
        if (shown && item->isEnabled())
            return item;
    }
    return nullptr;
}

QList<QKeySequence> CommandActions::menuKeys() const
{
    QList<QKeySequence> keys;
    // m_items is indexed by 命令号, so the keys come out in that order, each at its first appearance.
    for (QAction *item : m_items)
        if (item && !item->shortcut().isEmpty() && !keys.contains(item->shortcut()))
            keys.append(item->shortcut());
    return keys;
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
    // The list holds non-const pointers, hence the cast. The entry is only compared by address and
    // not changed.
    return int(m_toolbarEntries.indexOf(const_cast<QAction *>(entry)));
}

} // namespace app
