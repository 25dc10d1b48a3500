#include "users/user_settings_window_opener.h"

#include "app/app_context.h"

#include <QWidget>

namespace users {

// Not built yet: the command is accepted and does nothing.
void 打开用户设置窗口(app::AppContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    Q_UNUSED(parent);
}

} // namespace users
