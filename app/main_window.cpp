#include "app/main_window.h"

#include "app/clock_text.h"
#include "app/command_actions.h"
#include "app/commands.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace app {

主窗口::主窗口(session::Session &session, WindowOpeners openers, QWidget *parent)
    : QMainWindow(parent), m_session(session)
{
    setObjectName(u"主窗口"_s);
    setWindowTitle(u"岫禾出生医学证明管理系统v2.05"_s);
    setFixedSize(696, 550);

    m_actions = std::make_unique<CommandActions>(this);
    // The edit mode's owner drives the menus and toolbar from here on; this
    // also puts them in the browse set.
    m_session.editModes.setListener(
        [actions = m_actions.get()](session::命令 entry, bool enabled) { actions->setEnabled(entry, enabled); });
    m_form = new record_form::RecordForm(m_session, this);
    m_form->setObjectName(u"记录表单"_s);
    setCentralWidget(m_form);
    m_commands = std::make_unique<Commands>(m_session, *m_actions, *m_form, std::move(openers), this);
    m_commands->setEndProgram([this] {
        m_exitConfirmed = true;
        close();
    });

    buildStatusBar();
    connect(m_form, &record_form::RecordForm::recordCounterChanged, m_panels[0], &QLabel::setText);

    // Runs from creation on, also while the login window is open.
    m_clock = new QTimer(this);
    m_clock->setObjectName(u"时钟1"_s);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &主窗口::时钟1_周期事件);
    m_clock->start();
}

主窗口::~主窗口()
{
    // The form refers to the actions, and the session outlives this window.
    m_session.editModes.setListener({});
    if (m_session.mainView == this)
        m_session.mainView = nullptr;
    delete m_form;
    m_form = nullptr;
}

void 主窗口::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(u"状态条1"_s);
    bar->setSizeGripEnabled(false);
    const int widths[] = {106, 435, 138};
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

QLabel *主窗口::状态面板(int index) const
{
    return m_panels.value(index);
}

void 主窗口::时钟1_周期事件()
{
    m_panels[2]->setText(u" 现在时间："_s + 时钟文字(m_session.platform.clock.now().time()));
}

void 主窗口::准备登录()
{
    m_session.记录范围 = u"全部记录"_s;
    m_session.主窗口记录文件 = session::别名::yh;
    m_session.engine.select(session::别名::yh);
    m_session.engine.first();
}

void 主窗口::登录成功()
{
    show();
    m_session.mainView = this;
    m_session.主窗口记录文件 = session::别名::sj;
    if (m_session.是管理员()) {
        设置操作员提示(u" 操作员："_s + m_session.当前操作员);
    } else {
        m_actions->限制为普通用户();
        设置操作员提示(u"操作员："_s + m_session.当前操作员);
    }
    m_session.回到主窗口记录文件();
    m_form->显示当前记录();
    m_form->更新记录总数提示();
    m_form->刷新记录列表();
    m_form->更新记录计数();
}

void 主窗口::设置操作员提示(const QString &text)
{
    m_panels[1]->setText(text);
}

void 主窗口::显示当前记录()
{
    m_form->显示当前记录();
}

void 主窗口::刷新记录列表()
{
    m_form->刷新记录列表();
}

void 主窗口::更新记录计数()
{
    m_form->更新记录计数();
}

void 主窗口::设置记录提示(const QString &text)
{
    m_form->view().提示3->setText(text);
}

QString 主窗口::编辑框文字(const QString &control) const
{
    const QLineEdit *box = m_form->view().edit(control);
    return box ? box->text() : QString();
}

void 主窗口::closeEvent(QCloseEvent *event)
{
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
