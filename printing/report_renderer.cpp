#include "printing/report_renderer.h"

#include "printing/core/report_grid.h"
#include "printing/core/report_pagination.h"
#include "printing/core/report_units.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Rules of 0.15 mm, and the page number in 9-point type.
constexpr qreal ruleWidth = 0.15;
constexpr int footerSize = 9 * units::每磅字号;

Qt::Alignment alignmentOf(int code)
{
    switch (code) {
    case ReportGrid::居中:
        return Qt::AlignHCenter;
    case ReportGrid::居右:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

// Setting a font is the dear part of drawing a cell; neighbouring cells
// mostly share theirs, so the painter's font changes only when it must.
class FontCache
{
public:
    explicit FontCache(QPainter &painter) : m_painter(painter)
    {
        const QPaintDevice *device = painter.device();
        // Qt turns points back into pixels by this same resolution, so a size worked out in pixels
        // comes out right on each device: 0.75 at 96 dpi, 0.12 at 600 dpi. The fallback is the 96
        // dpi value.
        m_pointsPerPixel = device && device->logicalDpiY() > 0 ? 72.0 / device->logicalDpiY() : 0.75;
    }

    void use(const QString &face, qreal pixels)
    {
        if (face == m_face && pixels == m_pixels)
            return;
        m_face = face;
        m_pixels = pixels;
        QFont font(face);
        font.setPointSizeF(std::max<qreal>(0.5, pixels * m_pointsPerPixel));
        // Shaping lets a CJK face (Noto Sans CJK) swap its digits for glyphs
        // its character map does not reach, and a PDF then cannot say which
        // characters they are: a certificate number in an exported register
        // could not be searched. A register's cells need no shaping.
        font.setStyleStrategy(QFont::PreferNoShaping);
        m_painter.setFont(font);
    }

private:
    QPainter &m_painter;
    qreal m_pointsPerPixel;
    QString m_face;
    qreal m_pixels = -1;
};

} // namespace

ReportRenderer::ReportRenderer(const ReportGrid &grid, const ReportPagination &pages) : m_grid(grid), m_pages(pages)
{
}

int ReportRenderer::pageCount() const
{
    return m_pages.pageCount();
}

QSizeF ReportRenderer::paperSize() const
{
    const ReportPageSettings &page = m_pages.pageSettings();
    return QSizeF(page.纸张宽度, page.纸张高度) * units::每页面单位毫米;
}

QPageLayout ReportRenderer::pageLayout() const
{
    const QSizeF paper = paperSize();
    const bool landscape = paper.width() > paper.height();
    // QPageSize takes the upright sheet and the orientation turns it: paper of 297 by 210 is
    // passed as 210 by 297 with Landscape.
    const QSizeF portrait = landscape ? paper.transposed() : paper;
    // Fuzzy matching names an A4 sheet A4, so a printer feeds the right paper.
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

void ReportRenderer::paintPage(QPainter &painter, int index, qreal pixelsPerMillimetre) const
{
    if (index < 0 || index >= m_pages.pageCount())
        return;
    const ReportPageSettings &settings = m_pages.pageSettings();
    const ReportPagination::Page &page = m_pages.page(index);
    const qreal k = pixelsPerMillimetre * units::每页面单位毫米;                   // per page-settings unit
    const qreal gridK = pixelsPerMillimetre * units::每点毫米 * m_pages.scale();   // per grid dot
    const qreal fontK = pixelsPerMillimetre * units::每字号毫米 * m_pages.scale(); // per font size unit

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    QPen rule(Qt::black);
    rule.setWidthF(std::max<qreal>(1.0, ruleWidth * pixelsPerMillimetre));
    painter.setPen(rule);
    painter.setBrush(Qt::NoBrush);
    FontCache fonts(painter);

    const int columns = m_grid.columnCount();
    std::vector<qreal> x(size_t(columns) + 2, 0.0);
    x[1] = settings.左边距 * k;
    for (int c = 1; c <= columns; ++c)
        x[size_t(c) + 1] = x[size_t(c)] + m_grid.columnWidth(c) * gridK;
    const qreal padding = settings.单元格边距 * k * m_pages.scale();

    // The rows of this page in drawing order, each with the last row of its block.
    std::vector<std::pair<int, int>> blocks;
    if (page.repeatsHeading)
        blocks.emplace_back(m_pages.headingFirstRow(), m_pages.headingLastRow());
    if (page.lastRow >= page.firstRow)
        blocks.emplace_back(page.firstRow, page.lastRow);

    qreal y = settings.上边距 * k;
    for (const auto &[first, last] : blocks) {
        for (int r = first; r <= last; ++r) {
            const qreal height = m_pages.rowHeight(r) * gridK;
            for (int c = 1; c <= columns; ++c) {
                const CellRange cell = m_grid.cellAt(r, c);
                // A merge is drawn once, from its first cell, or from the top
                // of the block when it began on an earlier page.
                if (c != cell.column || (r != cell.row && r != first))
                    continue;
                qreal cellHeight = height;
                for (int below = r + 1; below <= std::min(cell.lastRow(), last); ++below)
                    cellHeight += m_pages.rowHeight(below) * gridK;
                const QRectF rect(QPointF(x[size_t(c)], y), QPointF(x[size_t(cell.lastColumn()) + 1], y + cellHeight));
                if (rect.width() <= 0)
                    continue;
                const CellFormat format = m_grid.format(cell.row, cell.column);
                if (format.lines == ReportGrid::表格线)
                    painter.drawRect(rect);
                const QString text = m_grid.cellText(cell.row, cell.column);
                if (text.isEmpty())
                    continue;
                fonts.use(format.fontName, format.fontSize * fontK);
                painter.drawText(rect.adjusted(padding, 0, -padding, 0),
                                 int(alignmentOf(format.alignment) | Qt::AlignVCenter | Qt::TextSingleLine), text);
            }
            y += height;
        }
    }

    const QRectF footer(0, (settings.纸张高度 - settings.下边距) * k, settings.纸张宽度 * k, settings.下边距 * k);
    fonts.use(CellFormat{}.fontName, footerSize * pixelsPerMillimetre * units::每字号毫米);
    painter.drawText(footer, Qt::AlignCenter, ReportPagination::页脚(index + 1, m_pages.pageCount()));
    painter.restore();
}

void ReportRenderer::用版面(QPagedPaintDevice &device, const QPageLayout &layout)
{
    // One by one: a print queue refuses a whole layout whose margins lie
    // inside its unprintable edge (setPageLayout fails, and the job stays on
    // the queue's default paper upright), while it takes size and orientation.
    device.setPageSize(layout.pageSize());
    device.setPageOrientation(layout.orientation());
    device.setPageMargins(layout.margins(), layout.units());
}

bool ReportRenderer::print(QPagedPaintDevice &device, int fromPage, int toPage) const
{
    if (auto *printer = dynamic_cast<QPrinter *>(&device)) {
        printer->setFullPage(true);
        if (const QString name = m_grid.pageSettings().文档名; !name.isEmpty())
            printer->setDocName(name);
    }
    // A paper of the report's size already there (a printer's own A4, picked
    // in its dialog) is kept as the device has it.
    const QPageLayout current = device.pageLayout();
    const QSizeF have = current.fullRect(QPageLayout::Millimeter).size();
    const QSizeF want = paperSize();
    if (std::abs(have.width() - want.width()) >= 0.5 || std::abs(have.height() - want.height()) >= 0.5)
        用版面(device, pageLayout());
    const int first = std::max(1, fromPage);
    const int last = toPage > 0 ? std::min(toPage, pageCount()) : pageCount();
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const qreal pixelsPerMillimetre = device.logicalDpiX() / 25.4;
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage())
            return false;
        paintPage(painter, page - 1, pixelsPerMillimetre);
    }
    return painter.end();
}

} // namespace printing
