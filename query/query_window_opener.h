#pragma once

class QWidget;

namespace app {
struct AppContext;
} // namespace app

namespace query {

// Opens 查询窗口 modally over the main window; returns when it closes.
void 打开查询窗口(app::AppContext &context, QWidget *parent);

} // namespace query
