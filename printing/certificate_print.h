#pragma once

class QWidget;

namespace app {
struct AppContext;
} // namespace app

namespace printing {

// Prints the record shown in the main window onto the certificate form.
void 打印当前证明(app::AppContext &context, QWidget *parent);

} // namespace printing
