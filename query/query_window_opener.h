#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace query {

// Opens 查询窗口 modally over the main window; returns when it closes.
void 打开查询窗口(session::Session &session, QWidget *parent);

} // namespace query
