/*
 * Runs the merge window as a local object; exec blocks until it closes.
 */
#include "maintenance/merge_window_opener.h"

#include "maintenance/merge_window.h"

namespace maintenance {

void 打开数据合并窗口(session::Session &session, QWidget *parent)
{
    数据合并窗口 window(session, parent);
    window.exec();
}

} // namespace maintenance
