#pragma once

#include <QPageLayout>
#include <QSizeF>

class QPagedPaintDevice;
class QPainter;

namespace printing {

class ReportGrid;
class ReportPagination;

// Paints the report grid page by page onto any QPainter device in real
// units (report_units.h): a millimetre of the page is a millimetre on paper,
// and on screen at the zoom the caller gives. One page is painted at a time,
// so a preview paints only the pages in view and a print streams.
class ReportRenderer
{
public:
    // Pages on the paper and margins the pagination was laid out for.
    ReportRenderer(const ReportGrid &grid, const ReportPagination &pages);

    const ReportGrid &grid() const { return m_grid; }
    const ReportPagination &pagination() const { return m_pages; }

    int pageCount() const;
    QSizeF paperSize() const; // millimetres
    // The page layout of the page settings: the paper, no printer margins
    // (the grid keeps its own), landscape when the paper is wider than high.
    QPageLayout pageLayout() const;
    // Puts a layout on a device (a printer before its dialog, say) so that a
    // print queue takes its paper and orientation.
    static void 用版面(QPagedPaintDevice &device, const QPageLayout &layout);

    // Paints one page (0-based) with its top-left corner at the painter's
    // origin, at pixelsPerMillimetre device pixels to a millimetre.
    void paintPage(QPainter &painter, int index, qreal pixelsPerMillimetre) const;
    // Pages fromPage to toPage (1-based, 0: from the first / to the last),
    // each on a page of its own. A device already on paper of the report's
    // size keeps it as it has it (a printer's own A4, picked in its dialog).
    // False when the device would not start.
    bool print(QPagedPaintDevice &device, int fromPage = 0, int toPage = 0) const;

private:
    const ReportGrid &m_grid;
    const ReportPagination &m_pages;
};

} // namespace printing
