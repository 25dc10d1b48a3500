#include "printing/print_offset_window_opener.h"

#include "app/app_context.h"

#include <QWidget>

namespace printing {

// Not built yet: the command is accepted and does nothing.
void 打开打印定位窗口(app::AppContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    Q_UNUSED(parent);
}

} // namespace printing
