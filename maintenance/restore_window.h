#pragma once

#include "maintenance/core/data_restore.h"
#include "maintenance/maintenance_window.h"

namespace platform {
class MessageBoxes;
}

namespace maintenance {

// 数据恢复窗口: replaces the data files with those of an archive. The whole
// archive is unpacked and checked beside data first; only a complete set
// replaces the old files, so a failed restore changes nothing, and the files
// it replaced are kept until the next restore.
class 数据恢复窗口 : public 维护窗口
{
public:
    explicit 数据恢复窗口(session::Session &session, QWidget *parent = nullptr);

    // Its file dialog's title, also for the restore a refused start offers.
    static const QString 选择文件标题;

private:
    void 执行() override;
};

// The box the clerk gets after a restore, wherever it was started from.
void 告知恢复结果(platform::MessageBoxes &messages, QWidget *parent, const 恢复结果 &result);

} // namespace maintenance
