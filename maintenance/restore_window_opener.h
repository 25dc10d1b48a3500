#pragma once

class QWidget;

namespace app {
struct AppContext;
} // namespace app

namespace maintenance {

// Opens 数据恢复窗口 modally over the main window; returns when it closes.
void 打开数据恢复窗口(app::AppContext &context, QWidget *parent);

} // namespace maintenance
