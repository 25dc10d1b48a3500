#pragma once

#include "statistics/core/register_statistics.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QThread;

namespace statistics {

// Runs the pass over a record file on a thread of its own, so the window
// stays responsive on a long register; the outcome comes back on the thread
// of `context`. One pass at a time: starting another cancels the one before.
class 统计运行
{
public:
    // Not called for a cancelled pass. No result: error says why.
    using 完成 = std::function<void(std::optional<统计结果> result, const QString &error)>;

    explicit 统计运行(QObject *context) : m_context(context) {}
    // Cancels what runs and waits for it: nothing outlives the window.
    ~统计运行();
    统计运行(const 统计运行 &) = delete;
    统计运行 &operator=(const 统计运行 &) = delete;

    // reopen: the register's reopener, run on the pass's own thread.
    void 开始(std::function<std::unique_ptr<store::RecordStore>(QString *)> reopen, const 统计条件 &condition,
              完成 done);
    void 取消();
    bool 运行中() const { return m_task != nullptr; }
    // Records read so far and in all, of the pass that runs.
    int 已读() const;
    int 总数() const;

private:
    struct 任务
    {
        统计进度 progress;
        std::optional<统计结果> result;
        QString error;
    };

    QObject *m_context;
    std::shared_ptr<任务> m_task;
    QList<QThread *> m_threads; // started and not yet finished
};

} // namespace statistics
