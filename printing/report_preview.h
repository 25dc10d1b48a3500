#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace printing {

// Shows the register report of the records in view in a print preview.
void 报表打印预览(session::Session &session, QWidget *parent);

} // namespace printing
