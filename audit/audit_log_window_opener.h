#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace audit {

// Opens 操作日志窗口 modally over the main window; returns when it closes.
void 打开操作日志窗口(session::Session &session, QWidget *parent);

} // namespace audit
