#include "template/template_window_opener.h"

#include "app/app_context.h"

#include <QWidget>

namespace default_template {

// Not built yet: the command is accepted and does nothing.
void 打开默认模板窗口(app::AppContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    Q_UNUSED(parent);
}

} // namespace default_template
