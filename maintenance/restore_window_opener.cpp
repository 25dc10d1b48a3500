/*
 * Runs the restore window as a local object; exec blocks until it closes.
 */
#include "maintenance/restore_window_opener.h"

#include "maintenance/restore_window.h"

namespace maintenance {

void 打开数据恢复窗口(session::Session &session, QWidget *parent)
{
    数据恢复窗口 window(session, parent);
    window.exec();
}

} // namespace maintenance
