#include "printing/print_offset_window_opener.h"

#include "session/session.h"

#include <QWidget>

namespace printing {

// Not built yet: the command is accepted and does nothing.
void 打开打印定位窗口(session::Session &session, QWidget *parent)
{
    Q_UNUSED(session);
    Q_UNUSED(parent);
}

} // namespace printing
