#pragma once

#include "maintenance/maintenance_window.h"

class QCheckBox;

namespace maintenance {

// 数据备份窗口: packs the whole data folder into one archive the clerk names.
// The record files are closed while it packs (so the archive holds them as a
// consistent whole) and opened again afterwards, whatever the outcome.
//
// 加密备份 asks for a passphrase through the platform's seam before anything
// is closed; every backup is read back before it is called made.
class 数据备份窗口 : public 维护窗口
{
public:
    explicit 数据备份窗口(session::Session &session, QWidget *parent = nullptr);

private:
    void 执行() override;

    QCheckBox *m_加密 = nullptr;
};

} // namespace maintenance
