#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace maintenance {

// Opens 数据合并窗口 modally over the main window; returns when it closes.
void 打开数据合并窗口(session::Session &session, QWidget *parent);

} // namespace maintenance
