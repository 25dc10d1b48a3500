#include "printing/certificate_print.h"

#include "session/session.h"

#include <QWidget>

namespace printing {

// Not built yet: the command is accepted and does nothing.
void 打印当前证明(session::Session &session, QWidget *parent)
{
    Q_UNUSED(session);
    Q_UNUSED(parent);
}

} // namespace printing
