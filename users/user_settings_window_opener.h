#pragma once

class QWidget;

namespace app {
struct AppContext;
} // namespace app

namespace users {

// Opens 用户设置窗口 modally over the main window; returns when it closes.
void 打开用户设置窗口(app::AppContext &context, QWidget *parent);

} // namespace users
