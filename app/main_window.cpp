#include "app/main_window.h"

#include "app/clock_text.h"
#include "app/command_actions.h"
#include "app/commands.h"
#include "audit/audit_log_window_opener.h"
#include "ledger/ledger_window_openers.h"
#include "maintenance/auto_backups.h"
#include "maintenance/core/backup_history_text.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "store/backup_history.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace app {

主窗口::主窗口(session::Session &session, WindowOpeners openers, QWidget *parent)
    : QMainWindow(parent), m_session(session)
{
    setObjectName(u"主窗口"_s);
    setWindowTitle(u"岫禾出生医学证明管理系统v2.05"_s);
    setFixedSize(696, 550);

    m_actions = std::make_unique<CommandActions>(this);
    // The register's edit session drives the menus and toolbar from here on.
    for (int entry = 0; entry < session::开关项数; ++entry)
        m_actions->setEnabled(static_cast<session::开关项>(entry),
                              m_session.登记.开关项可用(static_cast<session::开关项>(entry)));
    connect(&m_session.登记, &session::Register::commandEnabledChanged, this,
            [actions = m_actions.get()](int entry, bool enabled) {
                actions->setEnabled(static_cast<session::开关项>(entry), enabled);
            });
    m_form = new record_form::RecordForm(m_session, this);
    m_form->setObjectName(u"记录表单"_s);
    setCentralWidget(m_form);
    m_commands = std::make_unique<Commands>(m_session, *m_actions, *m_form, std::move(openers), this);
    m_commands->setEndProgram([this] {
        m_exitConfirmed = true;
        close();
    });

    buildStatusBar();
    m_autoBackups = std::make_unique<maintenance::AutoBackups>(m_session, this);
    菜单键优先();
    connect(m_form, &record_form::RecordForm::recordCounterChanged, this, &主窗口::记录计数);
    connect(m_form, &record_form::RecordForm::historyRequested, this,
            [this](const QString &number) { audit::打开记录历史(m_session, number, this); });
    connect(m_form, &record_form::RecordForm::formHistoryRequested, this,
            [this](const QString &number) { ledger::打开证件记录(m_session, number, this); });
    connect(&m_session.登记, &session::Register::operatorHintChanged, m_panels[1], &QLabel::setText);

    // Runs from creation on, also while the login window is open.
    m_clock = new QTimer(this);
    m_clock->setObjectName(u"时钟1"_s);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &主窗口::时钟1_周期事件);
    m_clock->start();
}

主窗口::~主窗口()
{
    m_autoBackups.reset(); // waits for a backup still running
    // The form refers to the actions, and the session outlives this window.
    disconnect(&m_session.登记, nullptr, this, nullptr);
    delete m_form;
    m_form = nullptr;
}

void 主窗口::菜单键优先()
{
    m_menuKeys = m_actions->menuKeys();
    for (QLineEdit *box : m_form->view().edits())
        box->installEventFilter(this);
    m_actions->setKeyGuard([this](QAction *item) { return 撤消键确认(item); });
}

bool 主窗口::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Read when asked: a backup made by hand or by itself since the last look counts.
    if (type == QEvent::ToolTip && watched == statusBar())
        statusBar()->setToolTip(maintenance::最近备份文字(store::备份记录::load(m_session.root)));
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && qobject_cast<QLineEdit *>(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QKeySequence pressed(key->keyCombination().key() | (key->modifiers() & ~Qt::KeypadModifier));
        // Copy, cut, paste, undo and select-all edit the text in a box, as
        // in every other program; no command shadows them there.
        const bool editingKey = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
                                key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Undo) ||
                                key->matches(QKeySequence::SelectAll);
        if (!editingKey && m_menuKeys.contains(pressed)) {
            // The menus show these keys (Ctrl+E 修改, Ctrl+S 保存 …), yet an
            // edit box would take some of them as a cursor move. Declining the
            // override hands the key to the menu item; a key whose item cannot
            // run now does nothing in the box either.
            event->setAccepted(type == QEvent::KeyPress);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool 主窗口::撤消键确认(QAction *item)
{
    if (item != m_actions->item(命令号::撤消) || !m_session.登记.有未保存的输入())
        return true;
    return m_session.platform.messages.askYesNo(this, u"放弃对本记录所做的修改吗？"_s, u"询问"_s, platform::Answer::No);
}

void 主窗口::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(u"状态条1"_s);
    bar->setSizeGripEnabled(false);
    // A panel without a tooltip of its own hands the question to the bar.
    bar->installEventFilter(this);
    const int widths[] = {记录计数面板宽度, 操作员面板宽度, 138};
    for (int index = 0; index < 3; ++index) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(u"状态面板"_s + QString::number(index));
        panel->setFixedWidth(widths[index]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel);
        m_panels.append(panel);
    }
}

void 主窗口::记录计数(const QString &text)
{
    // Wide enough for any record number of this count in the panel's own
    // font: a cut "1/1000000" would read as a total. The operator panel
    // beside it gives up the room, so the bar stays as wide as the window.
    QLabel *counter = m_panels[0];
    QLabel *operatorPanel = m_panels[1];
    const qsizetype slash = text.lastIndexOf(u'/');
    const qsizetype digits = slash < 0 ? 0 : text.size() - slash - 1;
    const QString widest =
        text.left(text.lastIndexOf(u'：') + 1) + QString(digits, u'0') + u'/' + QString(digits, u'0');
    const int needed = counter->fontMetrics().horizontalAdvance(widest) + 2 * counter->frameWidth() +
                       2 * counter->margin() + counter->fontMetrics().averageCharWidth();
    const int width = std::max(记录计数面板宽度, needed);
    operatorPanel->setFixedWidth(操作员面板宽度 - (width - 记录计数面板宽度));
    counter->setFixedWidth(width);
    counter->setText(text);
}

QLabel *主窗口::状态面板(int index) const
{
    return m_panels.value(index);
}

void 主窗口::时钟1_周期事件()
{
    m_panels[2]->setText(u" 现在时间："_s + 时钟文字(m_session.platform.clock.now().time()));
}

void 主窗口::登录成功()
{
    show();
    if (!m_session.是管理员())
        m_actions->限制为普通用户();
    m_session.登记.登录后显示();
}

void 主窗口::mousePressEvent(QMouseEvent *event)
{
    // Leaving shows another record, so it passes the register's gate.
    if (event->button() == Qt::RightButton)
        m_session.登记.离开查询(this);
    QMainWindow::mousePressEvent(event);
}

void 主窗口::closeEvent(QCloseEvent *event)
{
    // The record files are closed until the automatic backup is done.
    if (m_autoBackups->正在备份()) {
        event->ignore();
        return;
    }
    if (!m_exitConfirmed && !m_commands->确认退出()) {
        event->ignore();
        return;
    }
    m_exitConfirmed = true;
    m_clock->stop();
    event->accept();
    if (m_programEnded)
        m_programEnded();
}

} // namespace app
