#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace data_check {

// Opens 数据检查窗口 modally over the main window; returns when it closes.
void 打开数据检查窗口(session::Session &session, QWidget *parent);

} // namespace data_check
