#include "printing/report_preview.h"

#include "session/session.h"

#include <QWidget>

namespace printing {

// Not built yet: the command is accepted and does nothing.
void 报表打印预览(session::Session &session, QWidget *parent)
{
    Q_UNUSED(session);
    Q_UNUSED(parent);
}

} // namespace printing
