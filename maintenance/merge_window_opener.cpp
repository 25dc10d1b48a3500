#include "maintenance/merge_window_opener.h"

#include "app/app_context.h"

#include <QWidget>

namespace maintenance {

// Not built yet: the command is accepted and does nothing.
void 打开数据合并窗口(app::AppContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    Q_UNUSED(parent);
}

} // namespace maintenance
