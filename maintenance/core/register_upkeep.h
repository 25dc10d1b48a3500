#pragma once

#include "maintenance/core/auto_backup.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_restore.h"
#include "maintenance/core/work_feedback.h"
#include "platform/core/passphrase.h"
#include "store/auto_backup_settings.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace session {
class Session;
}

namespace maintenance {

// What a backup, a restore and a merge do for the register at hand, so the
// windows never ask where it is kept: the data folder's record files,
// closed while the work runs and opened again after it, or the registers on
// a database server, which stay open and are read or replaced there.
class 登记维护
{
public:
    explicit 登记维护(session::Session &session) : m_session(session) {}

    // The window's progress bar: set it to a figure, or hand the work a
    // feedback that moves it on from one.
    struct 进度条
    {
        std::function<void(int percent)> 设置;
        std::function<保持响应(int from)> 响应;
    };

    // How the window lets the work run, each part optional: work on files
    // nothing here has open may run on a thread of its own while the window
    // goes on answering (后台: from, the bar's figure it starts at; the work is
    // given the feedback and passphrase source to use there); and after the
    // register is opened again the window may answer until it is counted.
    // Work on files the register keeps open (a merge) runs aside only when
    // the window also runs the engine's own steps on its thread (在窗口线程,
    // which returns once the step is done).
    // Empty parts: the work runs here, the count is read at once.
    using 后台工作 = std::function<void(const 保持响应 &respond, const 口令来源 &ask)>;
    struct 窗口配合
    {
        std::function<void(int from, const 后台工作 &work)> 后台;
        std::function<void()> 等计数;
        引擎线程 在窗口线程;
    };

    struct 备份结果
    {
        QString 失败;         // empty on success, else the message for the clerk
        QString 重新打开失败; // the record files would not open again afterwards
        qint64 数据大小 = -1; // of the files the archive holds when not the data folder's (a server's registers)
        QStringList 原样备份; // values the program would not write, kept as they are (see 服务器数据打包)
    };
    备份结果 备份(const QString &archivePath, const platform::口令 *passphrase, const 进度条 &bar,
                  const 窗口配合 &window = {});

    // The register shows its first record afterwards; reopenFailure: as for a backup.
    恢复结果 恢复(const QString &archivePath, const 保持响应 &respond, const 口令来源 &ask, QString *reopenFailure,
                  const 窗口配合 &window = {});

    合并结果 合并(const QString &archivePath, const 保持响应 &respond, const 口令来源 &ask,
                  const 重复确认 &confirmRepeats, const 窗口配合 &window = {});

    // Automatic backups. On a server the setting is the server's, shared by
    // every workstation, and of each period (the day of a first login, the
    // hour of an exit) the first workstation to claim it backs the register
    // up; in the data folder this workstation alone decides.
    bool 自动备份设置共用() const;
    // Whether the backup due now is this workstation's to make; *period is
    // what it claimed on a server (empty otherwise), to give back if it fails.
    bool 认领自动备份(const store::自动备份设置 &settings, const QDateTime &now, QString *period);
    void 放弃自动备份(const QString &period);
    // Whether the record files are closed while it runs: the data folder's
    // are; a server is read on the backup's own connection.
    bool 自动备份时关闭文件() const;
    // The backup itself, for a thread of its own: it touches neither the
    // session nor its connection.
    std::function<自动备份结果()> 自动备份工作(const store::自动备份设置 &settings, const QDateTime &now) const;

private:
    static void 运行(const 窗口配合 &window, int from, const 保持响应 &respond, const 口令来源 &ask,
                     const 后台工作 &work);
    static void 等计数(const 窗口配合 &window);

    session::Session &m_session;
};

} // namespace maintenance
