#include "users/user_settings_window_opener.h"

#include "session/session.h"
#include "users/user_settings_window.h"

#include <QWidget>

namespace users {

void 打开用户设置窗口(session::Session &session, QWidget *parent)
{
    用户设置窗口 window(session, parent);
    window.exec();
}

} // namespace users
