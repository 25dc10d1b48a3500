#pragma once

class QWidget;

namespace app {
struct AppContext;
} // namespace app

namespace printing {

// Opens 报表设置窗口 modally over the main window; returns when it closes.
void 打开报表设置窗口(app::AppContext &context, QWidget *parent);

} // namespace printing
