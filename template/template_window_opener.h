#pragma once

class QWidget;

namespace app {
struct AppContext;
} // namespace app

namespace default_template {

// Opens 默认模板窗口 modally over the main window; returns when it closes.
void 打开默认模板窗口(app::AppContext &context, QWidget *parent);

} // namespace default_template
