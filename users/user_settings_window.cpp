/*
 * Lists the users and lets one be added, changed or deleted, the first two through a panel laid
 * over the list. Opening the panel sets m_面板 and switches the list's buttons off; saving picks
 * 添加用户 or 修改用户 by that mode, and closing reverses both. 告知 turns the service's outcome into a
 * message and a focus, and its result decides whether the panel closes. The list is then refilled
 * from m_users.
 */
#include "users/user_settings_window.h"

#include "platform/gbk_width_validator.h"
#include "platform/placed_controls.h"
#include "session/session.h"
#include "store/operator_type.h"
#include "users/user_settings_window_list_model.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace users {

namespace {

using platform::新单选框;
using platform::新按钮;
using platform::新编辑框;

const QString 字段用户名 = u"用户名"_s;
const QString 字段提示问题 = u"密码提示问题"_s;

const QString 管理员 = store::类型文字(store::操作员类型::管理员);
const QString 普通用户 = store::类型文字(store::操作员类型::普通用户);
const QString 添加文字 = u"添　加"_s;
const QString 修改文字 = u"修　改"_s;

// Sized to its text rather than to a given rectangle, so a caller passes just the top left corner.
QLabel *新标签(QWidget *parent, const QString &name, const QString &text, QPoint position)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(position);
    label->adjustSize();
    return label;
}

void 遮住输入(QLineEdit *edit)
{
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s); // '*'
}

} // namespace

用户设置窗口::用户设置窗口(session::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_users(session)
{
    setObjectName(u"用户设置窗口"_s);
    建立控件();
    建立编辑面板();
    // A child widget appears together with its window unless hidden first, and this one would
    // cover the list.
    m_密码修改1->hide();
    填充列表();
}

用户设置窗口::~用户设置窗口() = default;

void 用户设置窗口::建立控件()
{
    platform::设为固定窗口(this, u"用户设置"_s, {389, 286});

    m_密码修改 = new QGroupBox(u"用户设置"_s, this);
    m_密码修改->setObjectName(u"密码修改"_s);
    m_密码修改->setGeometry(4, 4, 377, 247);

    m_列表 = new UserListModel(this);
    m_超级列表框1 = new QTreeView(m_密码修改);
    m_超级列表框1->setObjectName(u"超级列表框1"_s);
    m_超级列表框1->setGeometry(6, 20, 364, 183);
    m_超级列表框1->setModel(m_列表);
    m_超级列表框1->setRootIsDecorated(false);
    m_超级列表框1->setItemsExpandable(false);
    m_超级列表框1->setUniformRowHeights(true);
    m_超级列表框1->setAllColumnsShowFocus(true);
    m_超级列表框1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_超级列表框1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_超级列表框1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The five columns fit the list's width; the last takes what is left over.
    QHeaderView *header = m_超级列表框1->header();
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(30);
    header->setStretchLastSection(true);
    // The first four columns take 70 + 50 + 82 + 82 = 284 of the list's 364 pixels. The stretched
    // last one gets what remains, at most 80, whatever width is set for it here.
    for (const auto &[column, width] : {std::pair{0, 70}, {1, 50}, {2, 82}, {3, 82}, {4, 70}})
        m_超级列表框1->setColumnWidth(column, width);

    // These buttons belong to the window, not to the group box, so their positions count from the
    // window's corner. Being created after the group, they lie on top of it.
    m_按钮1 = 新按钮(this, u"按钮1"_s, 添加文字, {62, 218, 50, 24});
    m_按钮5 = 新按钮(this, u"按钮5"_s, 修改文字, {131, 218, 50, 24});
    m_按钮4 = 新按钮(this, u"按钮4"_s, u"删　除"_s, {200, 218, 50, 24});
    m_按钮3 = 新按钮(this, u"按钮3"_s, u"退　出"_s, {270, 218, 50, 24});

    connect(m_按钮1, &QPushButton::clicked, this, [this] { 按钮1被单击(); });
    connect(m_按钮5, &QPushButton::clicked, this, [this] { 按钮5被单击(); });
    connect(m_按钮4, &QPushButton::clicked, this, [this] { 按钮4被单击(); });
    connect(m_按钮3, &QPushButton::clicked, this, [this] { accept(); });
}

void 用户设置窗口::建立编辑面板()
{
    m_密码修改1 = new QGroupBox(u"用户设置"_s, this);
    m_密码修改1->setObjectName(u"密码修改1"_s);
    m_密码修改1->setGeometry(67, 4, 248, 225);
    m_密码修改1->setAutoFillBackground(true); // it lies over the list

    新标签(m_密码修改1, u"透明标签50"_s, u"用户名："_s, {17, 38});
    m_用户名 = 新编辑框(m_密码修改1, u"用户名"_s, {71, 37, 161, 16});
    新标签(m_密码修改1, u"透明标签51"_s, u"密　码："_s, {17, 70});
    m_密码 = 新编辑框(m_密码修改1, u"密码"_s, {71, 70, 161, 16});
    新标签(m_密码修改1, u"透明标签53"_s, u"提示问题："_s, {6, 102});
    m_提示问题 = 新编辑框(m_密码修改1, u"提示问题"_s, {71, 103, 161, 16});
    新标签(m_密码修改1, u"透明标签52"_s, u"答　案："_s, {17, 134});
    m_答案 = 新编辑框(m_密码修改1, u"答案"_s, {71, 136, 161, 16});
    遮住输入(m_密码);
    遮住输入(m_答案);

    新标签(m_密码修改1, u"透明标签1"_s, u"类　型："_s, {16, 169});
    m_单选框1 = 新单选框(m_密码修改1, u"单选框1"_s, 管理员, {70, 170, 56, 14});
    m_单选框2 = 新单选框(m_密码修改1, u"单选框2"_s, 普通用户, {151, 170, 68, 14});

    m_按钮7 = 新按钮(m_密码修改1, u"按钮7"_s, 添加文字, {70, 191, 50, 24});
    m_按钮9 = 新按钮(m_密码修改1, u"按钮9"_s, u"返　回"_s, {135, 191, 50, 24});
    // Enter in one of the panel's boxes saves, as a click on this button does.
    m_按钮7->setDefault(true);

    // The name and the question are stored as typed: each box takes no more
    // than its field holds, and a refused keystroke is told.
    for (const auto &[edit, field] : {std::pair{m_用户名, 字段用户名}, std::pair{m_提示问题, 字段提示问题}}) {
        auto *validator = new platform::GbkWidthValidator(edit, field, m_users.字段宽度(field), false);
        edit->setValidator(validator);
        connect(validator, &platform::GbkWidthValidator::refused, this, [this](const QString &message) {
            m_session.platform.messages.tell(this, message, u"提示！"_s, platform::Icon::Information);
        });
    }

    setTabOrder(m_用户名, m_密码);
    setTabOrder(m_密码, m_提示问题);
    setTabOrder(m_提示问题, m_答案);
    setTabOrder(m_答案, m_单选框1);
    setTabOrder(m_单选框1, m_单选框2);
    setTabOrder(m_单选框2, m_按钮7);
    setTabOrder(m_按钮7, m_按钮9);

    connect(m_按钮7, &QPushButton::clicked, this, [this] { 按钮7被单击(); });
    connect(m_按钮9, &QPushButton::clicked, this, [this] { 按钮9被单击(); });
}

void 用户设置窗口::填充列表()
{
    m_列表->refill(m_users.用户列表());
}

void 用户设置窗口::按钮1被单击()
{
    // Opened before the boxes are emptied, which also removes what an earlier change left in the
    // name and question boxes.
    打开编辑面板(面板::添加);
    m_用户名->clear();
    m_密码->clear();
    m_提示问题->clear();
    m_答案->clear();
    m_单选框1->setChecked(false);
    m_单选框2->setChecked(true); // new users are ordinary users unless ticked otherwise
}

void 用户设置窗口::按钮5被单击()
{
    // With no row selected the record number is 0 and the lookup is expected to find nothing, so
    // one message covers that and a user no longer in the file.
    const std::optional<session::UsersService::用户> user = m_users.查找记录(选中的记录());
    if (!user) {
        提示(u"请先在列表中选中要修改的用户！"_s);
        return;
    }
    // Remembered now, so saving reaches this record whatever name is typed and without asking the
    // list again.
    m_修改的记录 = user->记录;

    打开编辑面板(面板::修改);
    m_用户名->setText(user->用户名);
    m_提示问题->setText(user->提示问题);
    // What is stored for these is a hash; the boxes start empty, and left
    // empty they keep it.
    m_密码->clear();
    m_答案->clear();
    // A type text other than 管理员 selects the ordinary user button.
    if (user->类型 == 管理员)
        m_单选框1->setChecked(true);
    else
        m_单选框2->setChecked(true);
}

void 用户设置窗口::按钮4被单击()
{
    const qint64 record = 选中的记录();
    // 选中的记录 returns 0 when no row is selected.
    if (record == 0) {
        提示(u"请先在列表中选中要删除的用户！"_s);
        return;
    }
    const session::操作结果 outcome = m_users.删除(record);
    // A refused deletion is reported and the list left alone, which keeps the selection where it
    // was.
    if (outcome.结果 == session::操作结果::状况::未通过) {
        告知(outcome);
        return;
    }
    // Whatever came of it, the list shows the file as it now stands.
    填充列表();
    告知(outcome);
}

void 用户设置窗口::按钮7被单击()
{
    if (m_面板 == 面板::添加)
        添加用户();
    else if (m_面板 == 面板::修改)
        修改用户();
    // Done after a failed save too. The panel may still be open over the list at that point.
    填充列表();
}

void 用户设置窗口::按钮9被单击()
{
    关闭编辑面板();
}

void 用户设置窗口::添加用户()
{
    const session::UsersService::用户资料 values{m_用户名->text(), m_提示问题->text(), m_密码->text(), m_答案->text(),
                                                 新类型()};
    // On failure 告知 has shown the reason and the panel stays open with the typed values, ready to
    // be corrected.
    if (!告知(m_users.添加(values)))
        return;
    m_session.platform.messages.tell(this, u"用户添加成功！"_s, u"恭喜！"_s, platform::Icon::Information);
    关闭编辑面板();
}

void 用户设置窗口::修改用户()
{
    const session::UsersService::用户资料 values{m_用户名->text(), m_提示问题->text(), m_密码->text(), m_答案->text(),
                                                 新类型()};
    // Must come before 关闭编辑面板, which sets m_修改的记录 back to 0.
    if (!告知(m_users.修改(m_修改的记录, values)))
        return;
    m_session.platform.messages.tell(this, u"修改成功！"_s, u"恭喜！"_s, platform::Icon::Information);
    关闭编辑面板();
}

void 用户设置窗口::打开编辑面板(面板 mode)
{
    m_面板 = mode;
    m_按钮7->setText(mode == 面板::添加 ? 添加文字 : 修改文字);
    // With these off, no deletion, second edit or 退出 can start while the panel is open.
    for (QPushButton *button : {m_按钮1, m_按钮3, m_按钮4, m_按钮5})
        button->setEnabled(false);
    m_密码修改1->show();
    // The panel reaches down to y = 4 + 225 = 229 while the buttons start at 218, so it must lie
    // above them as well as above the list.
    m_密码修改1->raise();
    m_用户名->setFocus();
}

void 用户设置窗口::关闭编辑面板()
{
    m_面板 = 面板::关闭;
    m_修改的记录 = 0;
    // Nothing typed into the secret boxes stays behind the hidden panel.
    m_密码->clear();
    m_答案->clear();
    m_密码修改1->hide();
    for (QPushButton *button : {m_按钮1, m_按钮3, m_按钮4, m_按钮5})
        button->setEnabled(true);
    // The focus was inside the panel, which is now hidden, so the list is given it explicitly.
    m_超级列表框1->setFocus();
}

qint64 用户设置窗口::选中的记录() const
{
    const QModelIndexList rows = m_超级列表框1->selectionModel()->selectedRows();
    // The list allows a single selection, so the first row is the selected one.
    return rows.isEmpty() ? 0 : m_列表->recordOf(rows.first().row());
}

// Any state other than 单选框1 being checked counts as an ordinary user.
QString 用户设置窗口::新类型() const
{
    return m_单选框1->isChecked() ? 管理员 : 普通用户;
}

void 用户设置窗口::提示(const QString &text)
{
    m_session.platform.messages.tell(this, text);
}

// Shows a text whenever the outcome has one, success included, and returns whether it succeeded.
// The focus moves after the message, so it rests in the box the outcome names; a name other than
// these two leaves it alone.
bool 用户设置窗口::告知(const session::操作结果 &outcome)
{
    if (!outcome.text.isEmpty())
        m_session.platform.messages.tell(this, outcome.text, outcome.title, outcome.icon);
    if (outcome.focus == 字段用户名)
        m_用户名->setFocus();
    else if (outcome.focus == 字段提示问题)
        m_提示问题->setFocus();
    return outcome.成功();
}

void 用户设置窗口::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the panel as 返　回 does; only from the list does it close the window.
    if (event->key() == Qt::Key_Escape && m_面板 != 面板::关闭) {
        // Goes through the same handler as the button, so the secret boxes are cleared and the
        // list's buttons come back on.
        按钮9被单击();
        return;
    }
    QDialog::keyPressEvent(event);
}

void 用户设置窗口::closeEvent(QCloseEvent *event)
{
    // While the panel is open 退　出 is off; the close box waits for 返　回 as well.
    if (m_面板 != 面板::关闭) {
        // An ignored close event keeps the dialog open, so what was typed into the panel is still
        // there.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace users
