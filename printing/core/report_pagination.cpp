#include "printing/core/report_pagination.h"

#include "printing/core/report_grid.h"
#include "printing/core/report_units.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace printing {

ReportPagination::ReportPagination(const ReportGrid &grid, int headingFirstRow, int headingLastRow)
    : ReportPagination(grid, headingFirstRow, headingLastRow, grid.pageSettings())
{
}

ReportPagination::ReportPagination(const ReportGrid &grid, int headingFirstRow, int headingLastRow,
                                   const ReportPageSettings &pageSettings)
    : m_page(pageSettings), m_runs(grid.heightRuns())
{
    const int rows = grid.rowCount();
    if (headingFirstRow >= 1 && headingLastRow >= headingFirstRow && headingLastRow <= rows) {
        m_headingFirst = headingFirstRow;
        m_headingLast = headingLastRow;
    }

    const ReportPageSettings &page = m_page;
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
    // The rows of a run that still fit above `room` when `used` is taken.
    const auto fitting = [room](qint64 used, int height, int available) {
        if (height <= 0)
            return available;
        qint64 count = std::max<qint64>(0, qint64((room - double(used)) / height));
        while (count > 0 && double(used + count * height) > room)
            --count;
        while (count < available && double(used + (count + 1) * height) <= room)
            ++count;
        return int(std::min<qint64>(count, available));
    };
    size_t run = 0;
    int row = 1;
    while (row <= rows) {
        while (m_runs[run].firstRow + m_runs[run].rows <= row)
            ++run;
        Page current{row, row, m_headingFirst > 0 && row > m_headingLast};
        // The first row goes on the page even when it is too tall for any page.
        qint64 used = (current.repeatsHeading ? headingHeight : 0) + m_runs[run].height;
        ++row;
        while (row <= rows) {
            while (m_runs[run].firstRow + m_runs[run].rows <= row)
                ++run;
            const ReportGrid::HeightRun &same = m_runs[run];
            const int taken = fitting(used, same.height, same.firstRow + same.rows - row);
            used += qint64(taken) * same.height;
            row += taken;
            if (row < same.firstRow + same.rows || taken == 0)
                break;
        }
        current.lastRow = row - 1;
        m_pages.push_back(current);
    }
}

int ReportPagination::rowHeight(int row) const
{
    // Finds the first run that begins after the row; the run before it is the only one that can
    // hold it.
    const auto after = std::upper_bound(m_runs.begin(), m_runs.end(), row,
                                        [](int r, const ReportGrid::HeightRun &run) { return r < run.firstRow; });
    if (after == m_runs.begin())
        return 0;
    const ReportGrid::HeightRun &run = *(after - 1);
    return row < run.firstRow + run.rows ? run.height : 0;
}

QString ReportPagination::页脚(int pageNumber, int pageCount)
{
    return u"第 %1 页  共 %2 页"_s.arg(pageNumber).arg(pageCount);
}

} // namespace printing
