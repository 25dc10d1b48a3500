#include "template/template_window_opener.h"

#include "session/session.h"

#include <QWidget>

namespace default_template {

// Not built yet: the command is accepted and does nothing.
void 打开默认模板窗口(session::Session &session, QWidget *parent)
{
    Q_UNUSED(session);
    Q_UNUSED(parent);
}

} // namespace default_template
