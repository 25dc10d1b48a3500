/*
 * Lays a titled table out as a paginated report grid and shows it in a preview window that records
 * each output in the audit trail.
 */
#include "printing/table_preview.h"

#include "audit/core/print_events.h"
#include "printing/core/report_pagination.h"
#include "printing/core/table_report.h"
#include "printing/report_preview_window.h"
#include "printing/report_renderer.h"
#include "session/session.h"

namespace printing {

void 表格打印预览(session::Session &session, QWidget *parent, const QString &title, const QStringList &headings,
                  const QList<QStringList> &rows, const QList<int> &columnWidths,
                  const std::function<void(ReportPreviewWindow &)> &showPreview)
{
    ReportGrid grid;
    填写表格报表(grid, title, headings, rows, columnWidths);
    const ReportPagination pages(grid, 表格标题行, 表格标题行);
    const ReportRenderer renderer(grid, pages);
    // Lives on this stack frame, so showPreview must not return before the window is done with.
    ReportPreviewWindow preview(renderer, session.platform, parent);
    // The title is copied into the callback, while the session is held by reference and must
    // outlive the preview.
    preview.已输出 = [&session, title](bool exported, const QString &file, int count) {
        audit::表格已输出(session, title, exported, file, count);
    };
    if (showPreview)
        showPreview(preview);
    else
        preview.exec();
}

} // namespace printing
