/*
 * Moves waiting entries into the trail, at once or after a delay. Requests made during the delay
 * share one timer: those at 0, 4 and 9 seconds are all served by the drain at 10.
 */
#include "audit/core/trail_drain.h"

#include "audit/core/audit_log.h"
#include "store/audit_outbox.h"

#include <QCoreApplication>
#include <QSet>
#include <QThread>
#include <QTimer>

namespace audit {

bool 移入日志(const session::Session &session, QString *error)
{
    return 移入日志(日志文件(session), error);
}

bool 移入日志(const QString &trailPath, QString *error)
{
    QString why;
    if (store::audit::drain(trailPath, &why))
        return true;
    qWarning("待记的操作日志未能移入日志：%s", qUtf8Printable(why));
    if (error)
        *error = why;
    return false;
}

void 稍后移入(const QString &trailPath)
{
    QCoreApplication *application = QCoreApplication::instance();
    // Off the main thread no timer is set, and the entry waits for another drain.
    if (!application || QThread::currentThread() != application->thread())
        return;
    // The trails with a drain asked for; only the main thread touches it.
    static QSet<QString> asked;
    if (asked.contains(trailPath))
        return;
    asked.insert(trailPath);
    QTimer::singleShot(移入延迟毫秒, application, [trailPath] {
        // Cleared before draining, so a later change can ask again even if this drain fails.
        asked.remove(trailPath);
        移入日志(trailPath);
    });
}

} // namespace audit
