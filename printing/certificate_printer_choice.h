#pragma once

#include "platform/core/form_paper.h"

#include <optional>

class QWidget;

namespace session {
class Session;
}

namespace printing {

// Where a certificate goes, as the clerk reads it: "打印机“证卡”的A4纸（横向）",
// "PDF文件的A4纸（横向）".
QString 纸张说明(const platform::FormSheet &sheet);

// The print dialog for the certificate's printer and paper, opened on the
// present choice laid at orientation code O; the choice is kept in this
// workstation's settings file. Nothing when the clerk cancelled.
std::optional<platform::FormPaper> 选择证明打印机(session::Session &session, QWidget *parent, int O);

// 设置 → 打印机设置…: the same, and the clerk told what was chosen; on a
// machine without a printer, told that certificates go to PDF files.
void 打印机设置(session::Session &session, QWidget *parent);

} // namespace printing
