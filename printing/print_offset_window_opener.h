#pragma once

class QWidget;

namespace app {
struct AppContext;
} // namespace app

namespace printing {

// Opens 打印定位窗口 modally over the main window; returns when it closes.
void 打开打印定位窗口(app::AppContext &context, QWidget *parent);

} // namespace printing
