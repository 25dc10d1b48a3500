/*
 * Runs the login dialog, which also edits a user's password settings and recovers a forgotten
 * password. m_状态 decides what the buttons do, and their captions change with it. 进入 and 设置密码 look
 * the chosen user up into m_用户; 找回密码 and 保存设置 then work on that result. The settings group covers
 * the login boxes in the two other modes and is hidden again on the way back.
 */
#include "users/login_window.h"

#include "audit/core/user_events.h"
#include "platform/gbk_width_validator.h"
#include "platform/placed_controls.h"
#include "session/session.h"
#include "store/date_text.h"
#include "store/operator_type.h"
#include "users/login_pictures.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace users {

namespace {

using platform::新标签;
using platform::新编辑框;

const QString 字段用户名 = u"用户名"_s;
const QString 字段提示问题 = u"密码提示问题"_s;

const QString 进入文字 = u"进入"_s;
const QString 保存设置文字 = u"保存设置"_s;
const QString 设置密码文字 = u"设置密码"_s;
const QString 找回密码文字 = u"找回密码"_s;
const QString 退出文字 = u"退出"_s;
const QString 返回文字 = u"返回"_s;

// Sunday, 7, reads index 6. A number outside 1 to 7, such as the 0 of an invalid date, gives an
// empty string.
QString 星期(int dayOfWeek) // 1 Monday … 7 Sunday
{
    static const QStringList names{u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s, u"日"_s};
    return names.value(dayOfWeek - 1);
}

// The bounds belong to the later greeting: 12 is already afternoon and 18 already evening.
QString 问候语(int hour)
{
    // Before six it is still night: "早上好" at two in the morning reads as a slip.
    if (hour < 6)
        return u" 凌晨好！请先登录！"_s;
    if (hour < 12)
        return u" 上午好！请先登录！"_s;
    if (hour < 18)
        return u" 下午好！请先登录！"_s;
    return u" 晚上好！请先登录！"_s;
}

QLabel *新图片框(QWidget *parent, const QString &name, QRect geometry, const QPixmap &picture)
{
    auto *label = platform::放置<QLabel>(parent, name, geometry);
    label->setPixmap(picture);
    return label;
}

QPushButton *新按钮(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    return platform::放置<QPushButton>(parent, name, geometry, text);
}

} // namespace

登录窗口::登录窗口(session::Session &session, QWidget *parent) : QDialog(parent), m_session(session), m_users(session)
{
    setObjectName(u"登录窗口"_s);
    // The controls must exist before 窗口创建 fills the list and sets the focus and the texts.
    建立控件();
    窗口创建();
}

登录窗口::~登录窗口() = default;

void 登录窗口::建立控件()
{
    // An empty title would show the program's name in the caption instead
    // (the platform fills it in); a blank one shows nothing.
    platform::设为固定窗口(this, u" "_s, {312, 206});

    m_图片框1 = 新图片框(this, u"图片框1"_s, {-3, 13, 315, 37}, pictures::横幅({315, 37}));

    m_外形框1 = new QFrame(this);
    m_外形框1->setObjectName(u"外形框1"_s);
    m_外形框1->setGeometry(53, 59, 200, 88);
    m_外形框1->setFrameShape(QFrame::Box);
    m_外形框1->setFrameShadow(QFrame::Sunken);
    m_图片框2 = 新图片框(m_外形框1, u"图片框2"_s, {13, 10, 43, 36}, pictures::用户({43, 36}));
    m_图片框3 = 新图片框(m_外形框1, u"图片框3"_s, {16, 47, 38, 35}, pictures::钥匙({38, 35}));

    m_组合框1 = new QComboBox(m_外形框1);
    m_组合框1->setObjectName(u"组合框1"_s);
    m_组合框1->setGeometry(64, 13, 123, 20);
    m_组合框1->setEditable(false);

    m_编辑框2 = 新编辑框(m_外形框1, u"编辑框2"_s, {64, 53, 123, 20});
    m_编辑框2->setEchoMode(QLineEdit::Password);
    m_编辑框2->setStyleSheet(u"QLineEdit { lineedit-password-character: 42; }"_s); // '*'

    m_标签5 = 新标签(this, u"标签5"_s, QString(), {88, 51, 129, 13});

    // Siblings stack in the order they are created, so making the group after 外形框1 and 标签5 puts it
    // on top of them when shown.
    m_分组框1 = new QGroupBox(u"密码设置："_s, this);
    m_分组框1->setObjectName(u"分组框1"_s);
    m_分组框1->setGeometry(6, 7, 294, 142);
    m_分组框1->setAutoFillBackground(true); // it lies over the login boxes
    新标签(m_分组框1, u"标签1"_s, u"用户名："_s, {36, 34, 66, 18})->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    新标签(m_分组框1, u"标签2"_s, u"密　码："_s, {35, 58, 66, 18})->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    新标签(m_分组框1, u"标签3"_s, u"提示问题："_s, {23, 82, 78, 18})->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    新标签(m_分组框1, u"标签4"_s, u"回　答："_s, {35, 106, 66, 18})->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_编辑框4 = 新编辑框(m_分组框1, u"编辑框4"_s, {104, 34, 128, 18});
    m_编辑框5 = 新编辑框(m_分组框1, u"编辑框5"_s, {103, 58, 128, 18});
    m_编辑框6 = 新编辑框(m_分组框1, u"编辑框6"_s, {103, 82, 128, 18});
    m_编辑框7 = 新编辑框(m_分组框1, u"编辑框7"_s, {103, 106, 128, 18});
    m_分组框1->hide();

    m_按钮1 = 新按钮(this, u"按钮1"_s, 进入文字, {45, 155, 66, 21});
    m_按钮2 = 新按钮(this, u"按钮2"_s, 设置密码文字, {120, 155, 66, 21});
    m_按钮3 = 新按钮(this, u"按钮3"_s, 退出文字, {195, 155, 66, 21});
    m_按钮1->setDefault(true); // Enter in the password box logs in

    m_状态条1 = new QStatusBar(this);
    m_状态条1->setObjectName(u"状态条1"_s);
    m_状态条1->setGeometry(0, 176, 306, 20);
    m_状态条1->setSizeGripEnabled(false);
    m_状态条面板 = new QLabel(m_状态条1);
    m_状态条面板->setObjectName(u"状态条1面板"_s);
    m_状态条1->addWidget(m_状态条面板, 1);

    // The boxes are as wide as the users file's text fields.
    for (auto [edit, field] : {std::pair{m_编辑框4, 字段用户名}, std::pair{m_编辑框6, 字段提示问题}}) {
        auto *validator = new platform::GbkWidthValidator(edit, field, m_users.字段宽度(field), false);
        edit->setValidator(validator);
        connect(validator, &platform::GbkWidthValidator::refused, this, [this](const QString &message) {
            m_session.platform.messages.tell(this, message, u"提示！"_s, platform::Icon::Information);
        });
    }

    // eventFilter selects the whole text of these four boxes when they gain focus. The login
    // password box is not among them.
    for (QLineEdit *edit : {m_编辑框4, m_编辑框5, m_编辑框6, m_编辑框7})
        edit->installEventFilter(this);

    setTabOrder(m_组合框1, m_编辑框2);
    setTabOrder(m_编辑框2, m_按钮1);
    setTabOrder(m_按钮1, m_按钮2);
    setTabOrder(m_按钮2, m_按钮3);

    // Picking another user moves straight on to the password. 窗口创建 blocks this signal while it
    // fills the list.
    connect(m_组合框1, &QComboBox::currentIndexChanged, this, [this] { m_编辑框2->setFocus(); });
    connect(m_按钮1, &QPushButton::clicked, this, [this] { 按钮1被单击(); });
    connect(m_按钮2, &QPushButton::clicked, this, [this] { 按钮2被单击(); });
    connect(m_按钮3, &QPushButton::clicked, this, [this] { 按钮3被单击(); });
}

void 登录窗口::窗口创建()
{
    m_编辑框2->setFocus();

    {
        // Adding items to an empty combo box selects the first one and signals it. With the signal
        // blocked and the index put back to -1, the later step to 0 is a real change that sends
        // the focus to the password box.
        const QSignalBlocker blocker(m_组合框1);
        m_组合框1->addItems(m_users.用户名列表());
        m_组合框1->setCurrentIndex(-1);
    }

    m_编辑框2->clear();
    if (m_组合框1->count() > 0)
        m_组合框1->setCurrentIndex(0);

    // The note on initial passwords appears when 超级用户 heads the list; another first user, or an
    // empty list, gets the welcome line.
    if (选中的用户名() == u"超级用户"_s)
        设置状态条(u" 建议使用1024*768分辩率！初始密码均为"_s + m_session.settings.初始密码 + u"！请修改！"_s);
    else
        显示欢迎信息();

    设置问候语();
}

void 登录窗口::设置问候语()
{
    m_标签5->setText(问候语(m_session.platform.clock.now().time().hour()));
}

void 登录窗口::显示欢迎信息()
{
    const QDate today = m_session.platform.clock.now().date();
    设置状态条(u"        欢迎使用！今天是"_s + store::dates::dateText(today) + u"星期"_s + 星期(today.dayOfWeek()));
}

QString 登录窗口::状态条文本() const
{
    return m_状态条面板->text();
}

void 登录窗口::设置状态条(const QString &text)
{
    m_状态条面板->setText(text);
}

// The event is passed on in every case; the filter just adds the selection. The box is also the
// timer's context, so the call is dropped if the box is destroyed first.
bool 登录窗口::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // Deferred: a mouse click that brought the focus would otherwise
            // put the cursor where it landed and undo the selection.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// In the login mode Escape falls through to QDialog, which rejects the window.
void 登录窗口::keyPressEvent(QKeyEvent *event)
{
    // Leaving the password settings is not leaving the program.
    if (m_状态 != 状态::登录 && event->matches(QKeySequence::Cancel)) {
        回到登录状态();
        return;
    }
    QDialog::keyPressEvent(event);
}

// With nothing selected the name is empty, and 查找用户 looks it up like any other.
QString 登录窗口::选中的用户名() const
{
    return m_组合框1->currentIndex() < 0 ? QString() : m_组合框1->currentText();
}

bool 登录窗口::查找用户()
{
    // Overwritten even when nothing is found, so a failed lookup does not leave the previous user
    // behind for a later save.
    m_用户 = m_users.查找(选中的用户名());
    return m_用户.has_value();
}

// Both other modes save: after a recovery the mode is still 找回密码, and this button then stores the
// new password.
void 登录窗口::按钮1被单击()
{
    if (m_状态 == 状态::登录)
        进入();
    else
        保存设置();
}

// Pressed again in the 设置密码 mode, it repeats the check and refills the boxes from the stored user.
void 登录窗口::按钮2被单击()
{
    if (m_状态 == 状态::找回密码)
        找回密码();
    else
        设置密码();
}

void 登录窗口::按钮3被单击()
{
    if (m_状态 == 状态::登录)
        reject();
    else
        回到登录状态();
}

void 登录窗口::进入()
{
    auto &messages = m_session.platform.messages;
    // Both failures are logged before their message is shown, and the window stays open for
    // another try.
    if (!查找用户()) {
        audit::登录失败(m_session.经手方(), 选中的用户名(), u"无此用户"_s);
        messages.tell(this, u"无此用户！请检查后重新输入！"_s);
        m_编辑框2->clear();
        return;
    }
    if (!m_users.核对密码(*m_用户, m_编辑框2->text())) {
        audit::登录失败(m_session.经手方(), 选中的用户名(), u"密码不正确"_s);
        messages.tell(this, u"密码不正确！请检查后重新输入！"_s);
        m_编辑框2->clear();
        m_编辑框2->setFocus();
        return;
    }
    // The session has its operator before the success entry is written and before accept() ends
    // exec(), so the caller finds both fields set.
    m_session.当前操作员 = m_用户->用户名;
    m_session.当前操作员类型 = store::操作员类型于(m_用户->类型);
    audit::登录成功(m_session.经手方(), m_用户->用户名);
    accept();
}

void 登录窗口::设置密码()
{
    if (!查找用户()) {
        m_session.platform.messages.tell(this, u"请先输入用户名！"_s);
        m_编辑框2->clear();
        return;
    }
    // The password already typed on the login page chooses the way: a correct one opens the
    // settings for editing, while a wrong or empty one leads to recovery by the hint question.
    if (m_users.核对密码(*m_用户, m_编辑框2->text())) {
        m_状态 = 状态::设置密码;
        m_分组框1->show();
        m_按钮3->setText(返回文字);
        m_按钮1->setText(保存设置文字);
        m_编辑框4->setText(m_用户->用户名);
        m_编辑框6->setText(m_用户->提示问题);
        m_编辑框5->clear();
        m_编辑框7->clear();
        m_编辑框4->setFocus();
        设置状态条(u"  请输入提示问题及回答信息，如果密码遗忘可以找回！"_s);
        return;
    }

    m_状态 = 状态::找回密码;
    设置状态条(u"  请在回答框内输入您设定的答案！然后点击找回密码！"_s);
    m_按钮3->setText(返回文字);
    m_分组框1->show();
    m_编辑框4->setText(选中的用户名());
    m_编辑框6->setText(m_用户->提示问题);
    // Whatever an earlier visit to the group left in the secret boxes is not
    // this user's to see.
    m_编辑框5->clear();
    m_编辑框7->clear();
    m_编辑框7->setFocus();
    m_按钮2->setText(找回密码文字);
    // Saving stays off until 找回密码 has accepted the answer; otherwise a new password could be
    // stored without it.
    m_按钮1->setEnabled(false);
}

void 登录窗口::找回密码()
{
    // A wrong answer brings no message: the focus returns to the answer box and saving stays off.
    if (!m_用户 || !m_users.核对回答(*m_用户, m_编辑框7->text())) {
        m_编辑框7->setFocus();
        return;
    }
    audit::找回密码(m_session.经手方(), m_用户->用户名);
    // Undoes the lock 设置密码 put on this button. The mode does not change, so the next step is to
    // type a new password and save.
    m_按钮1->setEnabled(true);
    m_按钮1->setText(保存设置文字);
    m_编辑框5->clear();
    m_编辑框5->setFocus();
}

void 登录窗口::保存设置()
{
    // The three empty braces are the password, the answer and the type. The first two are filled
    // below when something was typed; the type stays unset, as this window offers no choice of it.
    session::UsersService::用户资料 values{m_编辑框4->text(), m_编辑框6->text(), {}, {}, {}};
    // An empty box keeps the stored value.
    if (!m_编辑框5->text().isEmpty())
        values.密码 = m_编辑框5->text();
    if (!m_编辑框7->text().isEmpty())
        values.回答 = m_编辑框7->text();

    QString reason;
    // The write goes to the record found by the lookup, not to the name in the box, so the name
    // itself can be changed. On failure the mode and the boxes stay as they are for another try.
    if (!m_用户 || !m_users.写入(m_用户->记录, values, &reason)) {
        if (!m_用户)
            reason = u"找不到这个用户的记录"_s;
        m_session.platform.messages.tell(this, u"修改密码失败！原因为“"_s + reason + u"”。"_s, u"错误"_s,
                                         platform::Icon::Error);
        return;
    }

    m_session.platform.messages.tell(this, u"修改成功！下次登陆时将启用新密码！"_s, QString(),
                                     platform::Icon::Information);
    // The same way back as 回到登录状态, except that button 1 needs no enabling: this code runs from its
    // click.
    m_分组框1->hide();
    m_按钮1->setText(进入文字);
    m_按钮2->setText(设置密码文字);
    m_按钮3->setText(退出文字);
    m_状态 = 状态::登录;
    显示欢迎信息();
}

void 登录窗口::回到登录状态()
{
    m_状态 = 状态::登录;
    m_按钮2->setText(设置密码文字);
    m_分组框1->hide();
    m_按钮3->setText(退出文字);
    // Leaving recovery before the answer was accepted would otherwise keep 进入 disabled. m_用户 stays
    // set, but 进入 and 设置密码 look it up afresh before using it.
    m_按钮1->setEnabled(true);
    m_按钮1->setText(进入文字);
    显示欢迎信息();
}

} // namespace users
