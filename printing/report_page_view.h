#pragma once

#include <QAbstractScrollArea>

#include <functional>

namespace printing {

class ReportRenderer;

// The pages of the report one under another on a grey ground. Only the pages
// in view are painted, when they come into view; nothing is kept between
// paints, so a register of thousands of pages costs no more than one screen.
class ReportPageView : public QAbstractScrollArea
{
public:
    ReportPageView(const ReportRenderer &renderer, QWidget *parent = nullptr);

    // 1.0 shows the paper at its real size. The view starts fitting the
    // page's width to its own, and keeps doing so as it is resized, until
    // another zoom is chosen.
    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    void fitWidth();
    void fitPage();
    bool fitsWidth() const { return m_fitWidth; }

    int currentPage() const; // 0-based: the page at the top of the view
    void showPage(int index);
    int pagesPainted() const { return m_pagesPainted; }

    std::function<void(int page)> currentPageChanged;
    std::function<void(int page)> pagePainted;

    static constexpr qreal smallestZoom = 0.1;
    static constexpr qreal largestZoom = 5.0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    qreal pixelsPerMillimetre() const;
    QSize pagePixels() const;
    int pitch() const; // a page and the gap below it
    void updateScrollBars();
    void tellCurrentPage();
    void applyZoom(qreal zoom);
    qreal widthFit() const;

    const ReportRenderer &m_renderer;
    qreal m_zoom = 1.0;
    bool m_fitWidth = true;
    int m_pagesPainted = 0;
    int m_lastToldPage = -1;
};

} // namespace printing
