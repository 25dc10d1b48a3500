#pragma once

#include "printing/core/report_grid.h"

#include <QString>

#include <vector>

namespace printing {

// How the grid falls onto pages of its page settings. Rows are never split:
// a row that does not fit begins the next page. The heading rows, when
// given, are drawn again at the top of every page that begins below them.
// A grid wider than the room between the margins is drawn smaller to fit.
// Rows are laid out by runs of equal height, so a register's pages are
// counted without looking at its rows one by one.
class ReportPagination
{
public:
    struct Page
    {
        int firstRow = 1;
        int lastRow = 0; // below firstRow: a page without rows (an empty grid)
        bool repeatsHeading = false;
    };

    // headingFirstRow 0: no heading rows. On the grid's own page settings, or
    // on others (the paper picked in a print dialog).
    ReportPagination(const ReportGrid &grid, int headingFirstRow, int headingLastRow);
    ReportPagination(const ReportGrid &grid, int headingFirstRow, int headingLastRow, const ReportPageSettings &page);

    const ReportPageSettings &pageSettings() const { return m_page; }

    int pageCount() const { return int(m_pages.size()); }
    const Page &page(int index) const { return m_pages[size_t(index)]; }
    int headingFirstRow() const { return m_headingFirst; }
    int headingLastRow() const { return m_headingLast; }
    // Height of a row (from 1) in grid dots.
    int rowHeight(int row) const;
    // The size the grid is drawn at: 1, or less for a grid too wide for the paper.
    double scale() const { return m_scale; }

    static QString 页脚(int pageNumber, int pageCount); // "第 1 页  共 3 页"

private:
    ReportPageSettings m_page;
    std::vector<ReportGrid::HeightRun> m_runs;
    std::vector<Page> m_pages;
    int m_headingFirst = 0;
    int m_headingLast = 0;
    double m_scale = 1.0;
};

} // namespace printing
