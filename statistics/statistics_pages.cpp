/*
 * Paints each entry on a page of its own: a heading line, the chart if there is one, and the table
 * in the height that remains. Sizes are derived from the device's pixel size, so the layout
 * follows any resolution. Charts are rendered from the scene they already live in, and tables are
 * read straight from their models, so both must stay alive during the call.
 */
#include "statistics/statistics_pages.h"

#include <QAbstractItemModel>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace statistics {

namespace {

// The table as a ruled grid filling the width of area, rows as high as fit.
void drawTable(QPainter &painter, const QAbstractItemModel &model, const QRectF &area)
{
    const int columns = model.columnCount();
    // One more than the model has, for the header row.
    const int rows = model.rowCount() + 1;
    if (columns == 0)
        return;
    // The limit by width keeps a table of few rows from getting oversized rows; the limit by
    // height makes a long one fit the area.
    const double rowHeight = std::min(area.height() / rows, area.width() / 40);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(rowHeight * 0.6)));
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // Columns as wide as their widest text, then stretched to the width.
    QList<double> widths(columns, 0.0);
    for (int c = 0; c < columns; ++c) {
        widths[c] = metrics.horizontalAdvance(model.headerData(c, Qt::Horizontal).toString());
        for (int r = 0; r < model.rowCount(); ++r)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(model.index(r, c).data().toString()));
        // Room beside the text: a quarter of the row height is used up on each side when drawing,
        // the rest is spare.
        widths[c] += rowHeight;
    }
    double total = 0;
    for (double width : widths)
        total += width;
    // Fits the columns to the area exactly, either way. Only shrinking touches the font: at a
    // width of 1000 and a total of 1250 the scale is 0.8, and a font of 20 pixels becomes 16.
    const double scale = area.width() / total;
    if (scale < 1) {
        font.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
        painter.setFont(font);
    }
    double y = area.top();
    // Row -1 stands for the header, so titles and data go through the same drawing code.
    for (int r = -1; r < model.rowCount(); ++r) {
        double x = area.left();
        for (int c = 0; c < columns; ++c) {
            const QRectF box(x, y, widths[c] * scale, rowHeight);
            painter.drawRect(box);
            const QString text =
                r < 0 ? model.headerData(c, Qt::Horizontal).toString() : model.index(r, c).data().toString();
            // Data cells right of the first column are aligned as numbers; the header and the row
            // names stay at the left.
            const bool number = r >= 0 && c > 0;
            painter.drawText(box.adjusted(rowHeight / 4, 0, -rowHeight / 4, 0),
                             (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            x += box.width();
        }
        y += rowHeight;
    }
}

} // namespace

bool 印统计页(QPagedPaintDevice &device, const QString &heading, const QList<统计页> &pages)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page(0, 0, device.width(), device.height());
    const double margin = page.height() * 0.04;
    const QRectF body = page.adjusted(margin, margin, -margin, -margin);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // begin() already provides the first page, so a new one is requested only from the second
        // entry on.
        if (i > 0 && !device.newPage())
            return false;
        const 统计页 &one = pages.at(i);
        QFont font = painter.font();
        // Set anew for each page, because drawTable leaves the painter with its own font size.
        font.setPixelSize(int(body.height() * 0.035));
        painter.setFont(font);
        const QRectF title(body.left(), body.top(), body.width(), body.height() * 0.06);
        painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter, heading + u"　"_s + one.名称);
        double top = title.bottom();
        // Rendering goes through the scene, so a chart that is in none is left out and the table
        // moves up under the title.
        if (one.图表 && one.图表->scene()) {
            const QRectF area(body.left(), top, body.width(), body.height() * 0.5);
            const QRectF source = one.图表->sceneBoundingRect();
            QSizeF size = source.size();
            // Keeps the proportions: 800 by 400 in an area of 1000 by 300 becomes 600 by 300.
            size.scale(area.size(), Qt::KeepAspectRatio);
            one.图表->scene()->render(&painter, QRectF(area.topLeft(), size), source);
            // The table starts below the whole chart area, even if the scaled chart is less high.
            top = area.bottom() + body.height() * 0.02;
        }
        if (one.表格)
            drawTable(painter, *one.表格, QRectF(body.left(), top, body.width(), body.bottom() - top));
    }
    return painter.end();
}

} // namespace statistics
