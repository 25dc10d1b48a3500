#include "maintenance/backup_window_opener.h"

#include "maintenance/backup_window.h"

namespace maintenance {

void 打开数据备份窗口(session::Session &session, QWidget *parent)
{
    数据备份窗口 window(session, parent);
    window.exec();
}

} // namespace maintenance
