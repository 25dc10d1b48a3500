#include "users/user_settings_window.h"

#include "platform/gbk_width_validator.h"
#include "platform/placed_controls.h"
#include "session/current_file.h"
#include "session/session.h"
#include "store/gbk_text.h"
#include "store/password_hash.h"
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

#include <optional>

using namespace Qt::StringLiterals;

namespace users {

namespace {

using platform::新单选框;
using platform::新按钮;
using platform::新编辑框;

const QString 字段用户名 = u"用户名"_s;
const QString 字段密码 = u"密码"_s;
const QString 字段提示问题 = u"密码提示问题"_s;
const QString 字段回答 = u"密码回答问题"_s;
const QString 字段类型 = u"类型"_s;

const QString 管理员 = u"管理员"_s;
const QString 普通用户 = u"普通用户"_s;
const QString 添加文字 = u"添　加"_s;
const QString 修改文字 = u"修　改"_s;
const QString 保留管理员 = u"您必须保留一个管理员！"_s;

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

// The secret to hand to the users service for a password or answer box:
// what was typed; for an empty box nothing (the stored hash stays), unless
// the stored value is still plain text, which is then stored as its hash.
std::optional<QString> 新密文(const QString &typed, const QString &stored)
{
    if (!typed.isEmpty())
        return typed;
    if (store::passwords::isHash(stored))
        return std::nullopt;
    return stored;
}

// Read without moving the cursor, so the record a step stands on stays current.
int 管理员数(const store::RecordEngine &engine)
{
    int count = 0;
    for (int number = 1, total = engine.recordCount(); number <= total; ++number) {
        if (engine.readAt(number, 字段类型).toString() == 管理员)
            ++count;
    }
    return count;
}

} // namespace

用户设置窗口::用户设置窗口(session::Session &session, QWidget *parent)
    : QDialog(parent), m_session(session), m_users(session)
{
    setObjectName(u"用户设置窗口"_s);
    建立控件();
    建立编辑面板();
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
    for (const auto &[column, width] : {std::pair{0, 70}, {1, 50}, {2, 82}, {3, 82}, {4, 70}})
        m_超级列表框1->setColumnWidth(column, width);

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
    m_按钮7->setDefault(true);

    // The name and the question are stored as typed: each box takes no more
    // than its field holds, and a refused keystroke is told.
    store::FieldList fields;
    {
        session::CurrentFile use(m_session, session::别名::yh);
        fields = use.engine().fields();
    }
    auto 宽度 = [&fields](const QString &field) {
        for (const auto &definition : fields) {
            if (definition.name == field)
                return definition.width;
        }
        return 8;
    };
    for (const auto &[edit, field] : {std::pair{m_用户名, 字段用户名}, std::pair{m_提示问题, 字段提示问题}}) {
        auto *validator = new platform::GbkWidthValidator(edit, field, 宽度(field), false);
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
    session::CurrentFile use(m_session, session::别名::yh);
    m_列表->refill(use.engine());
}

void 用户设置窗口::按钮1被单击()
{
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
    const int number = 选中的记录号();
    if (number == 0) {
        提示(u"请先在列表中选中要修改的用户！"_s);
        return;
    }
    session::CurrentFile use(m_session, session::别名::yh);
    auto &engine = use.engine();
    engine.moveTo(number);
    m_修改的记录 = engine.recordId();
    m_修改用户类型 = engine.readText(字段类型);

    打开编辑面板(面板::修改);
    m_用户名->setText(engine.readText(字段用户名));
    m_提示问题->setText(engine.readText(字段提示问题));
    // What is stored for these is a hash; the boxes start empty, and left
    // empty they keep it.
    m_密码->clear();
    m_答案->clear();
    if (m_修改用户类型 == 管理员)
        m_单选框1->setChecked(true);
    else
        m_单选框2->setChecked(true);
}

void 用户设置窗口::按钮4被单击()
{
    const int number = 选中的记录号();
    if (number == 0) {
        提示(u"请先在列表中选中要删除的用户！"_s);
        return;
    }
    bool purged = false;
    {
        session::CurrentFile use(m_session, session::别名::yh);
        auto &engine = use.engine();
        engine.moveTo(number);
        if (engine.readText(字段类型) == 管理员 && 管理员数(engine) == 1) {
            提示(保留管理员);
            return;
        }
        if (engine.recordCount() == 1) {
            提示(u"最后一个用户不可以删除！"_s);
            return;
        }
        engine.deleteCurrent();
        purged = engine.purge();
    }
    填充列表();
    if (!purged)
        提示(u"删除不成功！请退出后重试！"_s);
}

void 用户设置窗口::按钮7被单击()
{
    if (m_面板 == 面板::添加)
        添加用户();
    else if (m_面板 == 面板::修改)
        修改用户();
    填充列表();
}

void 用户设置窗口::按钮9被单击()
{
    关闭编辑面板();
}

void 用户设置窗口::添加用户()
{
    if (m_用户名->text().isEmpty()) {
        提示(u"请输入用户名！"_s);
        return;
    }
    if (m_密码->text().isEmpty()) {
        提示(u"请输入密码！"_s);
        return;
    }
    if (!名称和问题可以保存())
        return;

    const QString 密码 = store::passwords::hash(m_密码->text());
    const QString 回答 = store::passwords::hash(m_答案->text());
    bool added = false;
    // An empty hash means the library could not work; it would store no password at all.
    if (!密码.isEmpty() && !回答.isEmpty()) {
        session::CurrentFile use(m_session, session::别名::yh);
        added = use.ok() && use.engine().add({m_用户名->text(), 密码, m_提示问题->text(), 回答, 新类型()});
    }
    if (!added) {
        提示(u"添加不成功！请退出后重试！"_s);
        return;
    }
    m_session.platform.messages.tell(this, u"用户添加成功！"_s, u"恭喜！"_s, platform::Icon::Information);
    关闭编辑面板();
}

void 用户设置窗口::修改用户()
{
    if (!名称和问题可以保存())
        return;
    auto &messages = m_session.platform.messages;
    auto 失败 = [this, &messages] {
        messages.tell(this, u"修改不成功！请退出后重试！"_s, QString(), platform::Icon::Information);
    };

    session::UsersService::用户资料 values{m_用户名->text(), m_提示问题->text(), std::nullopt, std::nullopt, 新类型()};
    {
        session::CurrentFile use(m_session, session::别名::yh);
        auto &engine = use.engine();
        const int number = engine.recordNumberOfId(m_修改的记录);
        if (number <= 0) {
            失败();
            return;
        }
        if (m_修改用户类型 == 管理员 && 管理员数(engine) == 1 && m_单选框2->isChecked()) {
            提示(保留管理员);
            return;
        }
        engine.moveTo(number);
        values.密码 = 新密文(m_密码->text(), engine.readText(字段密码));
        values.回答 = 新密文(m_答案->text(), engine.readText(字段回答));
    }
    QString error;
    if (!m_users.写入(m_修改的记录, values, &error)) {
        失败();
        return;
    }
    messages.tell(this, u"修改成功！"_s, u"恭喜！"_s, platform::Icon::Information);
    关闭编辑面板();
}

void 用户设置窗口::打开编辑面板(面板 mode)
{
    m_面板 = mode;
    m_按钮7->setText(mode == 面板::添加 ? 添加文字 : 修改文字);
    for (QPushButton *button : {m_按钮1, m_按钮3, m_按钮4, m_按钮5})
        button->setEnabled(false);
    m_密码修改1->show();
    m_密码修改1->raise();
    m_用户名->setFocus();
}

void 用户设置窗口::关闭编辑面板()
{
    m_面板 = 面板::关闭;
    m_修改用户类型.clear();
    m_修改的记录 = 0;
    // Nothing typed into the secret boxes stays behind the hidden panel.
    m_密码->clear();
    m_答案->clear();
    m_密码修改1->hide();
    for (QPushButton *button : {m_按钮1, m_按钮3, m_按钮4, m_按钮5})
        button->setEnabled(true);
    m_超级列表框1->setFocus();
}

int 用户设置窗口::选中的记录号() const
{
    const QModelIndexList rows = m_超级列表框1->selectionModel()->selectedRows();
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}

bool 用户设置窗口::名称和问题可以保存()
{
    for (QLineEdit *edit : {m_用户名, m_提示问题}) {
        const auto *width = qobject_cast<const platform::GbkWidthValidator *>(edit->validator());
        if (!width)
            continue;
        if (const QString why = store::gbk::checkFits(width->fieldName(), edit->text(), width->width());
            !why.isEmpty()) {
            m_session.platform.messages.tell(this, why, u"提示！"_s, platform::Icon::Information);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

QString 用户设置窗口::新类型() const
{
    return m_单选框1->isChecked() ? 管理员 : 普通用户;
}

void 用户设置窗口::提示(const QString &text)
{
    m_session.platform.messages.tell(this, text);
}

void 用户设置窗口::keyPressEvent(QKeyEvent *event)
{
    // Escape leaves the panel as 返　回 does; only from the list does it close the window.
    if (event->key() == Qt::Key_Escape && m_面板 != 面板::关闭) {
        按钮9被单击();
        return;
    }
    QDialog::keyPressEvent(event);
}

void 用户设置窗口::closeEvent(QCloseEvent *event)
{
    // While the panel is open 退　出 is off; the close box waits for 返　回 as well.
    if (m_面板 != 面板::关闭) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace users
