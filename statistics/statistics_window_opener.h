#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace statistics {

// Opens 统计分析窗口 modally over the main window; returns when it closes.
void 打开统计分析窗口(session::Session &session, QWidget *parent);

} // namespace statistics
