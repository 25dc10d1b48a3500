#include "data_check/data_check_window_opener.h"

namespace data_check {

void 打开数据检查窗口(session::Session &, QWidget *)
{
}

} // namespace data_check
