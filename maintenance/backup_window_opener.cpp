#include "maintenance/backup_window_opener.h"

#include "session/session.h"

#include <QWidget>

namespace maintenance {

// Not built yet: the command is accepted and does nothing.
void 打开数据备份窗口(session::Session &session, QWidget *parent)
{
    Q_UNUSED(session);
    Q_UNUSED(parent);
}

} // namespace maintenance
