#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace users {

// Opens 用户设置窗口 modally over the main window; returns when it closes.
void 打开用户设置窗口(session::Session &session, QWidget *parent);

} // namespace users
