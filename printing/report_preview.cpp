#include "printing/report_preview.h"

#include "app/app_context.h"

#include <QWidget>

namespace printing {

// Not built yet: the command is accepted and does nothing.
void 报表打印预览(app::AppContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    Q_UNUSED(parent);
}

} // namespace printing
