#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace printing {

// Opens 打印定位窗口 modally over the main window; returns when it closes.
void 打开打印定位窗口(session::Session &session, QWidget *parent);

} // namespace printing
