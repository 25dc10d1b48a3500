#pragma once

class QWidget;

namespace session {
class Session;
} // namespace session

namespace exporting {

// 文件 > 导出…: asks where to put the file (XLSX or CSV, told by its suffix),
// writes the records in view (the whole register, or the query result shown)
// under a progress dialog the clerk may cancel, and tells how many went
// where, or why none did.
void 导出记录(session::Session &session, QWidget *parent);

} // namespace exporting
