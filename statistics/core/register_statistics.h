#pragma once

#include "statistics/core/birth_figures.h"
#include "statistics/core/statistics_period.h"
#include "store/record_engine.h"

#include <QDate>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace statistics {

struct 统计条件
{
    QDate 起; // days of 出生时间, both included
    QDate 止;
    分组 分组方式 = 分组::按月;
};

// Shared between the pass and whoever watches it, possibly on another thread.
struct 统计进度
{
    std::atomic<bool> 取消{false};
    std::atomic<int> 已读{0};
    std::atomic<int> 总数{0};
};

// The figures of every record of the file in one pass over the fields they
// need. Nothing when cancelled (error left empty) or when the file cannot be
// read (error says why). progress may be null.
std::optional<统计结果> 统计记录文件(store::RecordHandle file, const 统计条件 &condition, 统计进度 *progress,
                                     QString *error);

// The same over the record file at path, through a connection of its own: for
// a pass on a worker thread while the program's own connections stay with the
// thread that made them.
std::optional<统计结果> 统计记录文件(const QString &path, const 统计条件 &condition, 统计进度 *progress,
                                     QString *error);
// The same over records opened by reopen (a register's reopener: a record
// file, or a register on a server), on the thread that calls this.
std::optional<统计结果> 统计记录文件(const std::function<std::unique_ptr<store::RecordStore>(QString *)> &reopen,
                                     const 统计条件 &condition, 统计进度 *progress, QString *error);

} // namespace statistics
