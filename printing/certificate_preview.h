#pragma once

class QWidget;

namespace session {
class Session;
}

namespace printing {

// Shows the record the main window shows as the stored offsets would print
// it, in the calibration preview; nothing is printed and nothing is stored
// but the choice of the scan under it.
void 证明打印预览(session::Session &session, QWidget *parent);

} // namespace printing
