#include "audit/audit_log_window_opener.h"

namespace audit {

void 打开操作日志窗口(session::Session &, QWidget *)
{
}

} // namespace audit
