#pragma once

class QWidget;

namespace app {
struct AppContext;
} // namespace app

namespace printing {

// Shows the register report of the records in view in a print preview.
void 报表打印预览(app::AppContext &context, QWidget *parent);

} // namespace printing
