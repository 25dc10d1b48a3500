#include "printing/report_preview.h"

#include "audit/core/print_events.h"

#include "printing/core/report_filling.h"
#include "printing/core/report_grid.h"
#include "printing/core/report_pagination.h"
#include "printing/core/report_skeleton.h"
#include "printing/report_busy_window.h"
#include "printing/report_preview_window.h"
#include "printing/report_renderer.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Row 3 holds the column headings, repeated at the top of every later page.
constexpr int 标题行 = 3;

} // namespace

void 报表打印预览(session::Session &session, QWidget *parent)
{
    打印报表(session, parent, [](ReportPreviewWindow &preview) { preview.exec(); });
}

void 打印报表(session::Session &session, QWidget *parent, const std::function<void(ReportPreviewWindow &)> &showPreview)
{
    auto busy = std::make_unique<ReportBusyWindow>(parent);
    busy->showNow();

    ReportGrid grid;
    // The records in view and the scope they were chosen by: the register, or
    // the query result with its condition. Reading moves no cursor.
    const session::Register &登记 = session.登记;
    载入报表骨架(grid, session.dataFile(u"bbdy.kx"_s));
    const int listed =
        填写报表(grid, session.engine, 登记.显示文件别名(), 登记.记录范围(), session.platform.clock.now().date());
    busy.reset();
    if (listed < 0) {
        session.platform.messages.tell(parent, u"报表数据读取失败！\n\n%1"_s.arg(session.engine.lastError()), u"错误"_s,
                                       platform::Icon::Error);
        return;
    }

    const ReportPagination pages(grid, 标题行, 标题行);
    const ReportRenderer renderer(grid, pages);
    ReportPreviewWindow preview(renderer, session.platform, parent);
    preview.已输出 = [&session](bool exported, const QString &file, int pages) {
        audit::报表已输出(session, exported, file, pages);
    };
    showPreview(preview);
}

} // namespace printing
