/*
 * Runs one tally over a register and turns the outcome into figures, a cancellation or an error.
 * The overloads taking a path or a reopener only build an engine of their own and pass its handle
 * to the first one, which does the scan. Progress and the cancel flag travel through the shared
 * atomics while the scan runs.
 */
#include "statistics/core/register_statistics.h"

#include "statistics/core/birth_tally.h"
#include "store/record_store.h"

#include <QFileInfo>

namespace statistics {

namespace {

// Thrown out of the scan's visitor to leave the pass at once.
struct Cancelled
{
};

// Records between two looks at the cancel flag; the count read is published at the same moments.
constexpr int progressStep = 4096;

} // namespace

std::optional<统计结果> 统计记录文件(store::RecordHandle file, const 统计条件 &condition, 统计进度 *progress,
                                     QString *error)
{
    出生统计累加 tally(condition.起, condition.止, condition.分组方式);
    if (progress) {
        progress->总数 = file.recordCount();
        progress->已读 = 0;
    }
    int read = 0;
    try {
        const bool scanned = file.scan(出生统计累加::字段(), [&](std::span<const store::ScanValue> values) {
            if (progress && ++read % progressStep == 0) {
                if (progress->取消)
                    throw Cancelled{};
                progress->已读 = read;
            }
            tally.记入(values);
        });
        if (!scanned) {
            *error = file.lastError();
            return std::nullopt;
        }
    } catch (const Cancelled &) {
        error->clear();
        return std::nullopt;
    }
    if (progress) {
        // Catches a cancel set after the last full step; a file of 1000 records never reaches one
        // during the scan.
        if (progress->取消) {
            error->clear();
            return std::nullopt;
        }
        // Adds the remainder after the last step: with 5000 records the scan itself published only
        // 4096.
        progress->已读 = read;
    }
    return tally.结果();
}

std::optional<统计结果> 统计记录文件(const QString &path, const 统计条件 &condition, 统计进度 *progress, QString *error)
{
    store::RecordEngine engine;
    if (!engine.open(path)) {
        *error = engine.lastError();
        return std::nullopt;
    }
    // The engine names a file by its base name.
    return 统计记录文件(engine.file(QFileInfo(path).completeBaseName()), condition, progress, error);
}

std::optional<统计结果> 统计记录文件(const std::function<std::unique_ptr<store::RecordStore>(QString *)> &reopen,
                                     const 统计条件 &condition, 统计进度 *progress, QString *error)
{
    std::unique_ptr<store::RecordStore> records = reopen ? reopen(error) : nullptr;
    if (!records)
        return std::nullopt;
    // Local to the call, so the engine is created and destroyed on the calling thread and outlives
    // the scan.
    store::RecordEngine engine;
    // Any name would do, as long as attaching and looking up use the same one.
    const QString alias = QStringLiteral("统计");
    engine.attach(alias, std::move(records));
    return 统计记录文件(engine.file(alias), condition, progress, error);
}

} // namespace statistics
