#include "query/query_window_opener.h"

#include "app/app_context.h"

#include <QWidget>

namespace query {

// Not built yet: the command is accepted and does nothing.
void 打开查询窗口(app::AppContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    Q_UNUSED(parent);
}

} // namespace query
