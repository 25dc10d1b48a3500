/*
 * Runs backup, restore and merge against the session's register, choosing between data folder and
 * server by whether m_session.服务器 is set. For the data folder, backup and restore close the
 * engine, let the work run through 运行, reopen the files and only then refresh the register
 * display. Automatic backups are claimed first, then run from a self-contained function, and a
 * claim can be given back.
 */
#include "maintenance/core/register_upkeep.h"

#include "maintenance/core/auto_backup_due.h"
#include "maintenance/core/data_backup.h"
#include "maintenance/core/server_backup.h"
#include "maintenance/core/standing_files.h"
#include "server/server_auto_backup.h"
#include "session/session.h"

#include "store/data_files.h"
#include <QSysInfo>

namespace maintenance {

// 后台 must not return before the work has finished: the callers' lambdas write to locals by
// reference, and backup and restore reopen the record files straight afterwards.
void 登记维护::运行(const 窗口配合 &window, int from, const 保持响应 &respond, const 口令来源 &ask,
                    const 后台工作 &work)
{
    if (window.后台)
        window.后台(from, work);
    else
        work(respond, ask);
}

void 登记维护::等计数(const 窗口配合 &window)
{
    if (window.等计数)
        window.等计数();
}

登记维护::备份结果 登记维护::备份(const QString &archivePath, const platform::口令 *passphrase, const 进度条 &bar,
                                  const 窗口配合 &window)
{
    if (m_session.服务器) {
        // The registers stay open: the server is read, not the data folder.
        bar.设置(20);
        备份结果 result;
        result.失败 = 服务器数据打包(*m_session.服务器, m_session.root, archivePath, passphrase, bar.响应(20),
                                     &result.数据大小, &result.原样备份);
        return result;
    }
    // Taken before closeAll(), because the number goes to 重新显示登记册 once the files are open again.
    const int 记录号 = m_session.登记.回到登记册();
    m_session.engine.closeAll();
    bar.设置(20);
    bar.设置(40);
    备份结果 result;
    const QString root = m_session.root;
    // Only files nothing here has open: the work may run aside.
    运行(window, 40, bar.响应(40), {}, [&](const 保持响应 &respond, const 口令来源 &) {
        result.失败 = 数据备份(root, store::dataDir(root), archivePath, passphrase, respond);
    });
    // The files are open again before any box is shown: the main window may
    // repaint behind it.
    result.重新打开失败 = 重新打开数据文件(m_session);
    等计数(window);
    m_session.登记.重新显示登记册(记录号);
    return result;
}

恢复结果 登记维护::恢复(const QString &archivePath, const 保持响应 &respond, const 口令来源 &ask,
                        QString *reopenFailure, const 窗口配合 &window)
{
    // On a server no files are closed, so *reopenFailure is left as the caller set it and window
    // is not used.
    if (m_session.服务器) {
        恢复结果 result = 服务器数据恢复(*m_session.服务器, m_session.root, archivePath, respond, ask);
        m_session.登记.重新显示登记册(1);
        return result;
    }
    m_session.engine.closeAll();
    恢复结果 result;
    const QString root = m_session.root;
    运行(window, 0, respond, ask, [&](const 保持响应 &feedback, const 口令来源 &asking) {
        // The outcome is kept in result while the files are reopened below, whether the restore
        // succeeded or not.
        result = 恢复数据文件(root, archivePath, feedback, asking);
    });
    *reopenFailure = 重新打开数据文件(m_session);
    等计数(window);
    // Another register, or the same one reopened: it starts at its first record.
    m_session.登记.重新显示登记册(1);
    return result;
}

合并结果 登记维护::合并(const QString &archivePath, const 保持响应 &respond, const 口令来源 &ask,
                        const 重复确认 &confirmRepeats, const 窗口配合 &window)
{
    合并结果 result;
    const QString root = m_session.root;
    const 登记册所在 where = m_session.服务器 ? 登记册所在::服务器 : 登记册所在::数据文件夹;
    store::RecordEngine &engine = m_session.engine;
    // The register stays open while the merge reads it on connections of its
    // own: the work runs aside only when the engine's steps come back here.
    const auto merge = [&](const 保持响应 &feedback, const 口令来源 &asking) {
        result = 合并数据(engine, root, archivePath, feedback, asking, confirmRepeats, where, window.在窗口线程);
    };
    // Without 在窗口线程 the merge runs right here even if the window offers 后台, since engine is also
    // in use by this thread.
    if (window.在窗口线程)
        运行(window, 0, respond, ask, merge);
    else
        merge(respond, ask);
    等计数(window);
    return result;
}

bool 登记维护::自动备份设置共用() const
{
    return m_session.服务器 != nullptr;
}

// True with an empty *period means the data folder, where there is nothing to claim; true with a
// filled one means the claim on the server was won.
bool 登记维护::认领自动备份(const store::自动备份设置 &settings, const QDateTime &now, QString *period)
{
    period->clear();
    if (!m_session.服务器)
        return true;
    const QString claimed = 自动备份期间(settings, now);
    bool mine = false;
    QString why;
    const auto connection = m_session.服务器->connection();
    // Each test guards the next. A lost connection, a failed claim and a period that another
    // workstation holds all end the same way: no backup from here, and *period stays empty.
    if (!connection || !m_session.服务器->isConnected() ||
        !server::auto_backup::认领(*connection, claimed, QSysInfo::machineHostName(), &mine, &why) || !mine)
        return false;
    *period = claimed;
    return true;
}

void 登记维护::放弃自动备份(const QString &period)
{
    // An empty period is what 认领自动备份 leaves for the data folder, so callers may pass it on without
    // asking which kind of register it is.
    if (period.isEmpty() || !m_session.服务器)
        return;
    if (const auto connection = m_session.服务器->connection()) {
        QString ignored;
        server::auto_backup::放弃(*connection, period, &ignored);
    }
}

bool 登记维护::自动备份时关闭文件() const
{
    return !m_session.服务器;
}

std::function<自动备份结果()> 登记维护::自动备份工作(const store::自动备份设置 &settings, const QDateTime &now) const
{
    const QString uri = m_session.服务器 ? m_session.服务器->uri() : QString();
    // Everything is captured by value and this is not, so the function can outlive this object and
    // run on another thread. An empty uri stands for the data folder.
    return [root = m_session.root, uri, settings, now] {
        return uri.isEmpty() ? 执行自动备份(root, settings.文件夹, settings.保留份数, now)
                             : 执行服务器自动备份(uri, root, settings.文件夹, settings.保留份数, now);
    };
}

} // namespace maintenance
