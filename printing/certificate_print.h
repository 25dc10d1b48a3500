#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace printing {

// Prints the record shown in the main window onto the certificate form.
void 打印当前证明(session::Session &session, QWidget *parent);

} // namespace printing
