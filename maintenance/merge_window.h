#pragma once

#include "maintenance/maintenance_window.h"

namespace maintenance {

// 数据合并窗口: appends the certificate records of an archive (another
// workstation's backup) to the register, all of them or none. Nothing else of
// the archive reaches data.
class 数据合并窗口 : public 维护窗口
{
public:
    explicit 数据合并窗口(session::Session &session, QWidget *parent = nullptr);

private:
    void 执行() override;
};

} // namespace maintenance
