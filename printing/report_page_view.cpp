/*
 * Lays equal-sized pages in one scrolling column and paints those that fall inside the viewport.
 * The vertical scroll value is a pixel offset into that column, and pitch(), which follows from
 * zoom and paper size, turns it into a page number and back. A zoom change therefore alters the
 * meaning of the scroll value, and the value has to be worked out anew. Scrolling repaints and
 * then reports the current page through currentPageChanged, but only when it differs from the page
 * last told.
 */
#include "printing/report_page_view.h"

#include "printing/report_renderer.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

constexpr int gap = 16;

} // namespace

ReportPageView::ReportPageView(const ReportRenderer &renderer, QWidget *parent)
    : QAbstractScrollArea(parent), m_renderer(renderer)
{
    setObjectName(QStringLiteral("预览页面"));
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    // A scroll bar that came and went would change the width the page is fitted to, and again.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
    updateScrollBars();
}

qreal ReportPageView::pixelsPerMillimetre() const
{
    // At 96 dpi and zoom 1.0 this is 3.78, so paper 210 mm wide takes 794 pixels.
    return m_zoom * logicalDpiX() / 25.4;
}

QSize ReportPageView::pagePixels() const
{
    const QSizeF paper = m_renderer.paperSize() * pixelsPerMillimetre();
    return QSize(std::max(1, int(std::lround(paper.width()))), std::max(1, int(std::lround(paper.height()))));
}

int ReportPageView::pitch() const
{
    return pagePixels().height() + gap;
}

void ReportPageView::setZoom(qreal zoom)
{
    // Cleared here and not in applyZoom(), which fitWidth() and resizeEvent() use while the fit
    // stays on.
    m_fitWidth = false;
    applyZoom(zoom);
}

void ReportPageView::applyZoom(qreal zoom)
{
    zoom = std::clamp(zoom, smallestZoom, largestZoom);
    if (zoom == m_zoom)
        return;
    // Keep the same place of the same page at the top of the view.
    const qreal place = verticalScrollBar()->value() / qreal(pitch());
    m_zoom = zoom;
    // The ranges come before the value: a scroll bar cuts a value to its present range, so zooming
    // in near the end would otherwise land too early. With a place of 2.5, a pitch going from 1000
    // to 1250 moves the value from 2500 to 3125.
    updateScrollBars();
    verticalScrollBar()->setValue(int(std::lround(place * pitch())));
    viewport()->update();
}

qreal ReportPageView::widthFit() const
{
    // Room less than the two gaps gives a zoom of zero or below, which applyZoom() raises to
    // smallestZoom.
    const qreal room = viewport()->width() - 2 * gap;
    return room / (m_renderer.paperSize().width() * logicalDpiX() / 25.4);
}

void ReportPageView::fitWidth()
{
    m_fitWidth = true;
    applyZoom(widthFit());
}

void ReportPageView::fitPage()
{
    const QSizeF paper = m_renderer.paperSize() * (logicalDpiX() / 25.4);
    setZoom(
        std::min((viewport()->width() - 2 * gap) / paper.width(), (viewport()->height() - 2 * gap) / paper.height()));
    // setZoom() keeps the old place, which may be halfway down a page; this brings the page's top
    // into line.
    showPage(currentPage());
}

int ReportPageView::currentPage() const
{
    // Rounds to the nearest page: with a pitch of 1000, a value of 499 is still page 0 and 500 is
    // page 1.
    const int page = (verticalScrollBar()->value() + pitch() / 2) / pitch();
    // The inner max keeps the upper bound at 0 for a report with no pages, since clamp needs its
    // bounds in order.
    return std::clamp(page, 0, std::max(0, m_renderer.pageCount() - 1));
}

void ReportPageView::showPage(int index)
{
    index = std::clamp(index, 0, std::max(0, m_renderer.pageCount() - 1));
    verticalScrollBar()->setValue(index * pitch());
    // Setting the value the bar already holds scrolls nothing, so the page is told from here too;
    // a repeat is dropped.
    tellCurrentPage();
}

void ReportPageView::updateScrollBars()
{
    const QSize page = pagePixels();
    const QSize room = viewport()->size();
    const qint64 height = qint64(m_renderer.pageCount()) * pitch() + gap;
    const int width = page.width() + 2 * gap;
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(height - room.height(), 0, INT_MAX)));
    verticalScrollBar()->setPageStep(std::max(1, room.height()));
    horizontalScrollBar()->setRange(0, std::max(0, width - room.width()));
    horizontalScrollBar()->setPageStep(std::max(1, room.width()));
}

void ReportPageView::tellCurrentPage()
{
    const int page = currentPage();
    if (page == m_lastToldPage)
        return;
    // Stored before the callback runs, so a callback that leads back here with the same page stops
    // at the test above.
    m_lastToldPage = page;
    if (currentPageChanged)
        currentPageChanged(page);
}

void ReportPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), QColor(0x80, 0x80, 0x80));
    const QSize page = pagePixels();
    const int top = verticalScrollBar()->value();
    // Centred while there is room, else a gap from the left: a page of 794 in a viewport of 1000
    // starts at 103.
    const int left = std::max(gap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    const int first = std::max(0, (top - gap) / pitch());
    const qreal scale = pixelsPerMillimetre();
    for (int index = first; index < m_renderer.pageCount(); ++index) {
        const int y = gap + index * pitch() - top;
        if (y >= viewport()->height())
            break;
        const QRect paper(left, y, page.width(), page.height());
        painter.fillRect(paper.translated(3, 3), QColor(0x40, 0x40, 0x40));
        painter.fillRect(paper, Qt::white);
        painter.save();
        // Cells that reach past the paper are cut at its edge; restore() lifts the clip and the
        // shift before the next page.
        painter.setClipRect(paper);
        painter.translate(paper.topLeft());
        m_renderer.paintPage(painter, index, scale);
        painter.restore();
        ++m_pagesPainted;
        if (pagePainted)
            pagePainted(index);
    }
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fitWidth)
        applyZoom(widthFit());
    // Needed even after applyZoom(), which returns early on an unchanged zoom, and is not called
    // at all when the zoom is fixed.
    updateScrollBars();
}

void ReportPageView::scrollContentsBy(int, int)
{
    // The base class leaves moving the contents to this override; here the whole viewport is
    // painted again at the new offset.
    viewport()->update();
    tellCurrentPage();
}

void ReportPageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        showPage(0);
        return;
    case Qt::Key_End:
        showPage(m_renderer.pageCount() - 1);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

} // namespace printing
