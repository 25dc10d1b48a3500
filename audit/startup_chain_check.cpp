#include "audit/startup_chain_check.h"

#include "audit/core/audit_log.h"
#include "audit/core/trail_drain.h"
#include "audit/core/trail_source.h"
#include "session/session.h"
#include "store/audit_file.h"

#include <QPointer>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace audit {

namespace {

// Owned by the window: its end stops the check and waits for the thread, so
// nothing outlives what it reports to.
class 校验线程 final : public QObject
{
public:
    校验线程(session::Session &session, QWidget *parent) : QObject(parent), m_session(session), m_parent(parent)
    {
        const 日志校验 check = 校验日志链(session);
        m_thread.reset(QThread::create([this, check] { m_result = check([this](qint64) { return !m_stop.load(); }); }));
        connect(m_thread.get(), &QThread::finished, this, [this] { 报告(); });
        m_thread->start(QThread::LowPriority);
    }
    ~校验线程() override
    {
        m_stop = true;
        m_thread->wait();
    }

private:
    void 报告()
    {
        if (m_stop || m_result.intact || !m_parent)
            return;
        const QString from = m_result.firstBad > 0 ? u"第%1条起的记录不可信。"_s.arg(m_result.firstBad) : QString();
        m_session.platform.messages.tell(
            m_parent,
            u"操作日志校验未通过：%1%2\n程序照常运行，请管理员在“工具 → 操作日志”中查看。"_s.arg(m_result.why, from),
            u"警告"_s, platform::Icon::Warning);
    }

    session::Session &m_session;
    QPointer<QWidget> m_parent;
    std::unique_ptr<QThread> m_thread;
    std::atomic<bool> m_stop = false;
    store::audit::ChainCheck m_result;
};

} // namespace

void 启动时校验(session::Session &session, QWidget *parent)
{
    // Whatever a crash left waiting is checked with the rest.
    移入日志(session);
    new 校验线程(session, parent);
}

} // namespace audit
