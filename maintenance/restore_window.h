#pragma once

#include "maintenance/maintenance_window.h"

namespace maintenance {

// 数据恢复窗口: replaces the data files with those of an archive. The whole
// archive is unpacked and checked beside data first; only a complete set
// replaces the old files, so a failed restore changes nothing, and the files
// it replaced are kept until the next restore.
class 数据恢复窗口 : public 维护窗口
{
public:
    explicit 数据恢复窗口(session::Session &session, QWidget *parent = nullptr);

private:
    void 执行() override;
};

} // namespace maintenance
