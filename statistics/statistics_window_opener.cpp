/*
 * Runs the statistics dialog on the stack until the user closes it.
 */
#include "statistics/statistics_window_opener.h"

#include "statistics/statistics_window.h"

namespace statistics {

void 打开统计分析窗口(session::Session &session, QWidget *parent)
{
    统计分析窗口 window(session, parent);
    window.exec();
}

} // namespace statistics
