#include "statistics/statistics_window_opener.h"

namespace statistics {

void 打开统计分析窗口(session::Session &, QWidget *)
{
}

} // namespace statistics
