#pragma once

#include <functional>

class QWidget;

namespace session {
class Session;
} // namespace session

namespace printing {

class ReportPreviewWindow;

// 打印报表: the register report of the records in view, in a print preview.
void 报表打印预览(session::Session &session, QWidget *parent);

// The same, with the preview window handed to `showPreview` (which runs it
// modally) in place of exec(): a benchmark times its first page this way.
void 打印报表(session::Session &session, QWidget *parent,
              const std::function<void(ReportPreviewWindow &)> &showPreview);

} // namespace printing
