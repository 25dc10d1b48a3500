#include "maintenance/auto_backups.h"

#include "audit/core/maintenance_events.h"
#include "audit/core/trail_drain.h"
#include "maintenance/core/auto_backup_setting.h"
#include "maintenance/core/register_upkeep.h"
#include "maintenance/core/standing_files.h"
#include "session/session.h"
#include "store/auto_backup_settings.h"
#include "store/backup_history.h"

#include <QDir>
#include <QEventLoop>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace maintenance {

AutoBackups::AutoBackups(session::Session &session, QWidget *window) : m_session(session), m_window(window)
{
}

AutoBackups::~AutoBackups()
{
    // Never leave a thread writing an archive behind a closing program.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

QWidget *AutoBackups::boxParent() const
{
    return m_window && m_window->isVisible() ? m_window : nullptr;
}

void AutoBackups::登录后()
{
    const QDateTime now = m_session.platform.clock.now();
    store::备份记录 history = store::备份记录::load(m_session.root);
    if (!history.最近成功.isValid() && !history.开始留意.isValid()) {
        history.开始留意 = now;
        history.save(m_session.root);
    }
    if (!m_thread && 轮到本机(自动备份时机::登录后, history, now)) {
        start(自动备份时机::登录后);
        return;
    }
    提醒未备份();
}

store::自动备份设置 AutoBackups::设置() const
{
    return 自动备份设置之(m_session);
}

bool AutoBackups::轮到本机(自动备份时机 moment, const store::备份记录 &history, const QDateTime &now)
{
    const store::自动备份设置 settings = 设置();
    return 该自动备份(settings, history, moment, now) && 登记维护(m_session).认领自动备份(settings, now, &m_认领期间);
}

void AutoBackups::退出时()
{
    // A login backup still running ends first (the window would not close,
    // but a program told to end goes on all the same).
    if (m_thread) {
        QEventLoop waiting;
        connect(this, &AutoBackups::finished, &waiting, &QEventLoop::quit);
        waiting.exec();
        m_session.engine.closeAll();
    }
    if (!轮到本机(自动备份时机::退出时, store::备份记录::load(m_session.root), m_session.platform.clock.now()))
        return;
    QEventLoop waiting;
    connect(this, &AutoBackups::finished, &waiting, &QEventLoop::quit);
    start(自动备份时机::退出时);
    waiting.exec();
}

void AutoBackups::start(自动备份时机 moment)
{
    const store::自动备份设置 settings = 设置();
    // A register on the server is read from the server on the backup's own
    // connection: the workstation's files stay open and untouched.
    const bool closing = 登记维护(m_session).自动备份时关闭文件();
    if (moment == 自动备份时机::登录后 && closing) {
        // As 数据备份 does: the trail keeps the waiting entries, and the
        // files are closed so the archive holds them as one whole.
        audit::移入日志(m_session);
        m_记录号 = m_session.登记.回到登记册();
        m_session.engine.closeAll();
    }
    if (moment == 自动备份时机::登录后 && m_window) {
        m_window->setEnabled(false);
        if (auto *main = qobject_cast<QMainWindow *>(m_window))
            main->statusBar()->showMessage(u"正在自动备份，请稍候……"_s);
    }
    m_thread =
        QThread::create([this, work = 登记维护(m_session).自动备份工作(settings, m_session.platform.clock.now())] {
            m_result = work();
        });
    connect(m_thread, &QThread::finished, this, [this, moment] { finish(moment); });
    m_thread->start();
}

void AutoBackups::finish(自动备份时机 moment)
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const bool login = moment == 自动备份时机::登录后;
    // A period claimed for a backup that failed is another workstation's to try.
    if (!m_result.成功)
        登记维护(m_session).放弃自动备份(m_认领期间);
    if (login) {
        const bool closed = 登记维护(m_session).自动备份时关闭文件();
        const QString reopenFailure = closed ? 重新打开数据文件(m_session) : QString();
        if (closed)
            m_session.登记.重新显示登记册(m_记录号);
        if (m_window) {
            if (auto *main = qobject_cast<QMainWindow *>(m_window))
                main->statusBar()->clearMessage();
            m_window->setEnabled(true);
        }
        if (!reopenFailure.isEmpty())
            m_session.platform.messages.tell(boxParent(), reopenFailure, u"错误"_s, platform::Icon::Error);
        else if (m_result.成功)
            audit::已备份(m_session, m_result.备份文件);
    }
    const QDateTime now = m_session.platform.clock.now();
    store::备份记录 history = store::备份记录::load(m_session.root);
    if (m_result.成功) {
        history.最近成功 = now;
        history.最近自动成功 = now;
    }
    // A backup made whose old archives would not go is told as well: the
    // folder would fill up without a word.
    if (!m_result.原因.isEmpty()) {
        history.最近失败 = m_result.原因;
        history.最近失败时间 = now;
        if (该告知失败(history, now.date())) {
            m_session.platform.messages.tell(
                boxParent(),
                (m_result.成功 ? u"自动备份已完成，但%1"_s : u"自动备份没有成功：%1"_s).arg(m_result.原因) +
                    u"\n\n今天不再提示这件事；设置在 工具 → 自动备份设置 中。"_s,
                u"自动备份"_s, platform::Icon::Warning);
            history.失败告知日 = now.date();
        }
    }
    history.save(m_session.root);
    if (login)
        提醒未备份();
    Q_EMIT finished(m_result.成功);
}

void AutoBackups::提醒未备份()
{
    const QDateTime now = m_session.platform.clock.now();
    store::备份记录 history = store::备份记录::load(m_session.root);
    if (!该提醒未备份(history, now))
        return;
    const QDateTime since = history.最近成功.isValid() ? history.最近成功 : history.开始留意;
    const QString last = history.最近成功.isValid()
                             ? u"最近一次成功的备份在%1"_s.arg(history.最近成功.toString(u"yyyy-MM-dd HH:mm"_s))
                             : u"还没有成功的备份"_s;
    m_session.platform.messages.tell(
        boxParent(),
        u"已经%1天没有成功的数据备份了（%2）。\n\n电脑的硬盘一旦损坏，这些天的登记就找不回来了。"
        u"请用 工具 → 数据备份 备份，或由管理员在 工具 → 自动备份设置 中设置自动备份。"_s.arg(since.daysTo(now))
            .arg(last),
        u"提示"_s, platform::Icon::Warning);
    history.未备份提醒日 = now.date();
    history.save(m_session.root);
}

} // namespace maintenance
