#include "users/user_settings_window_opener.h"

#include "session/session.h"

#include <QWidget>

namespace users {

// Not built yet: the command is accepted and does nothing.
void 打开用户设置窗口(session::Session &session, QWidget *parent)
{
    Q_UNUSED(session);
    Q_UNUSED(parent);
}

} // namespace users
