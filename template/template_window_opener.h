#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace default_template {

// Opens 默认模板窗口 modally over the main window; returns when it closes.
void 打开默认模板窗口(session::Session &session, QWidget *parent);

} // namespace default_template
