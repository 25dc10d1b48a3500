#pragma once

#include <QString>

#include <vector>

namespace printing {

class ReportGrid;

// How the grid falls onto pages of its page settings. Rows are never split:
// a row that does not fit begins the next page. The heading rows, when
// given, are drawn again at the top of every page that begins below them.
// A grid wider than the room between the margins is drawn smaller to fit.
class ReportPagination
{
public:
    struct Page
    {
        int firstRow = 1;
        int lastRow = 0; // below firstRow: a page without rows (an empty grid)
        bool repeatsHeading = false;
    };

    // headingFirstRow 0: no heading rows.
    ReportPagination(const ReportGrid &grid, int headingFirstRow, int headingLastRow);

    int pageCount() const { return int(m_pages.size()); }
    const Page &page(int index) const { return m_pages[size_t(index)]; }
    int headingFirstRow() const { return m_headingFirst; }
    int headingLastRow() const { return m_headingLast; }
    // Height of a row (from 1) in grid dots.
    int rowHeight(int row) const { return m_heights[size_t(row - 1)]; }
    // The size the grid is drawn at: 1, or less for a grid too wide for the paper.
    double scale() const { return m_scale; }

    static QString 页脚(int pageNumber, int pageCount); // "第 1 页  共 3 页"

private:
    std::vector<int> m_heights;
    std::vector<Page> m_pages;
    int m_headingFirst = 0;
    int m_headingLast = 0;
    double m_scale = 1.0;
};

} // namespace printing
