#include "printing/core/report_pagination.h"

#include "printing/core/report_grid.h"
#include "printing/core/report_units.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace printing {

ReportPagination::ReportPagination(const ReportGrid &grid, int headingFirstRow, int headingLastRow)
    : m_heights(grid.rowHeights())
{
    const int rows = grid.rowCount();
    if (headingFirstRow >= 1 && headingLastRow >= headingFirstRow && headingLastRow <= rows) {
        m_headingFirst = headingFirstRow;
        m_headingLast = headingLastRow;
    }

    const ReportPageSettings page = grid.pageSettings();
    const double roomWide = std::max(1, page.纸张宽度 - page.左边距 - page.右边距) * units::每页面单位毫米;
    const double roomHigh = std::max(1, page.纸张高度 - page.上边距 - page.下边距) * units::每页面单位毫米;
    const double width = grid.totalWidth() * units::每点毫米;
    m_scale = width > roomWide ? roomWide / width : 1.0;
    // Rows measured in dots, with a hair of slack so a page that is exactly full counts as full.
    const double room = roomHigh / (units::每点毫米 * m_scale) + 1e-6;

    qint64 headingHeight = 0;
    for (int row = m_headingFirst; m_headingFirst > 0 && row <= m_headingLast; ++row)
        headingHeight += rowHeight(row);

    if (rows == 0) {
        m_pages.push_back(Page{1, 0, false});
        return;
    }
    int row = 1;
    while (row <= rows) {
        Page current{row, row, m_headingFirst > 0 && row > m_headingLast};
        // The first row goes on the page even when it is too tall for any page.
        qint64 used = (current.repeatsHeading ? headingHeight : 0) + rowHeight(row);
        ++row;
        while (row <= rows && used + rowHeight(row) <= room) {
            used += rowHeight(row);
            ++row;
        }
        current.lastRow = row - 1;
        m_pages.push_back(current);
    }
}

QString ReportPagination::页脚(int pageNumber, int pageCount)
{
    return u"第 %1 页  共 %2 页"_s.arg(pageNumber).arg(pageCount);
}

} // namespace printing
