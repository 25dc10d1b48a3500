/*
 * Starts each pass on a new thread and delivers its outcome through the thread's finished signal.
 * The worker and this object share one task: the worker fills in the result, and the flag inside
 * the task decides whether anyone hears of it. Cancelling only raises that flag, so a cancelled
 * thread may run on for a while and stays in m_threads until it ends.
 */
#include "statistics/statistics_run.h"

#include <QThread>

namespace statistics {

统计运行::~统计运行()
{
    取消();
    for (QThread *thread : std::as_const(m_threads)) {
        thread->wait();
        delete thread;
    }
}

void 统计运行::开始(std::function<std::unique_ptr<store::RecordStore>(QString *)> reopen, const 统计条件 &condition,
                    完成 done)
{
    取消();
    auto task = std::make_shared<任务>();
    // The lambda holds the task too, so the task survives 取消() dropping m_task while the worker
    // still uses it.
    QThread *thread = QThread::create([task, reopen = std::move(reopen), condition] {
        task->result = 统计记录文件(reopen, condition, &task->progress, &task->error);
    });
    QObject::connect(thread, &QThread::finished, m_context, [this, task, thread, done = std::move(done)] {
        // Taken off the list first, so the destructor cannot delete the same thread again.
        m_threads.removeOne(thread);
        thread->deleteLater();
        if (task->progress.取消)
            return;
        // A task that was not cancelled is still the current one, since 开始 cancels its
        // predecessor. Clearing it before the call makes 运行中() false inside done, which may start
        // another pass.
        m_task.reset();
        done(std::move(task->result), task->error);
    });
    m_threads.append(thread);
    m_task = task;
    thread->start();
}

void 统计运行::取消()
{
    if (m_task)
        m_task->progress.取消 = true;
    m_task.reset();
}

int 统计运行::已读() const
{
    return m_task ? m_task->progress.已读.load() : 0;
}

int 统计运行::总数() const
{
    return m_task ? m_task->progress.总数.load() : 0;
}

} // namespace statistics
