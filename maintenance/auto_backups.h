#pragma once

#include "maintenance/core/auto_backup.h"
#include "maintenance/core/auto_backup_due.h"

#include <QObject>

class QThread;
class QWidget;

namespace session {
class Session;
}

namespace maintenance {

// The backups the program makes by itself, as 自动备份设置 asks: at the
// first login of a day or at every exit. On a server the setting is the
// server's and one workstation backs up per period (the day, or the hour
// of an exit): the first to claim it. The work runs on a thread of its
// own while the record files are closed (nothing writes them meanwhile) and
// the main window stays painted but takes no input; the outcome goes to the
// backup history, a failure is told once a day, and seven days without a
// good backup are told at the first login of a day.
class AutoBackups : public QObject
{
    Q_OBJECT

public:
    AutoBackups(session::Session &session, QWidget *window);
    ~AutoBackups() override;

    // Right after the login, before the clerk starts: a backup that is due
    // starts and this returns at once; the warning follows its outcome.
    void 登录后();
    // After the record files closed for good: a backup that is due runs and
    // is waited for.
    void 退出时();

    bool 正在备份() const { return m_thread != nullptr; }

Q_SIGNALS:
    // After every automatic backup, once its outcome is kept and told.
    void finished(bool succeeded);

private:
    // The setting in force: the workstation's, or for a register on the
    // server the server's, which every workstation shares.
    store::自动备份设置 设置() const;
    // Whether a backup is due now and is this workstation's to make: on a
    // server, only the first workstation to claim the period makes it.
    bool 轮到本机(自动备份时机 moment, const store::备份记录 &history, const QDateTime &now);
    void start(自动备份时机 moment);
    void finish(自动备份时机 moment);
    void 提醒未备份();
    QWidget *boxParent() const;

    session::Session &m_session;
    QWidget *m_window;
    QThread *m_thread = nullptr;
    自动备份结果 m_result;
    int m_记录号 = 0;
    QString m_认领期间; // on a server: the period this backup claimed
};

} // namespace maintenance
