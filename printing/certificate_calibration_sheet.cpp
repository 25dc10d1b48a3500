/*
 * Paints the calibration preview in layers: the scan, the millimetre grid, the shaded margins, the
 * origin mark and last the certificate text. Sizes in millimetres are multiplied by 10 to give
 * tenths, then by the device units per tenth, which are taken separately for each axis. The text
 * goes through PainterSheet, the class that real printing uses, so both place it by the same rule.
 */
#include "printing/certificate_calibration_sheet.h"

#include "platform/printer_painter_sheet.h"
#include "printing/certificate_sheet_writer.h"
#include "printing/core/certificate_layout.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Light enough that the print and the scan under it stay readable.
const QColor millimetreLine(225, 232, 240);
const QColor fiveMillimetreLine(200, 212, 226);
const QColor centimetreLine(150, 170, 196);
const QColor originColour(210, 30, 30);
// What the printer cannot reach: dim enough to see the print is lost there.
const QColor unreachable(120, 120, 120, 90);

// The margins the printer's head does not reach, greyed over whatever lies there.
void shadeUnreachable(QPainter &painter, double perTenthX, double perTenthY, const platform::FormSheet &paper)
{
    const QRectF whole(0, 0, paper.size.width() * 10 * perTenthX, paper.size.height() * 10 * perTenthY);
    // At 254 dots per inch one tenth is one unit, so a printable area starting 5 mm from the left
    // edge starts at unit 50.
    const QRectF reach(paper.printable.left() * 10 * perTenthX, paper.printable.top() * 10 * perTenthY,
                       paper.printable.width() * 10 * perTenthX, paper.printable.height() * 10 * perTenthY);
    QPainterPath outside;
    outside.addRect(whole);
    QPainterPath inside;
    inside.addRect(reach.intersected(whole));
    // Taking the reachable area out of the whole sheet leaves a frame. When all of the sheet is
    // printable the frame is empty and only the dashed border shows.
    painter.fillPath(outside.subtracted(inside), unreachable);
    painter.setPen(QPen(unreachable.darker(), std::max(1.0, perTenthX), Qt::DashLine));
    painter.drawRect(reach.intersected(whole));
}

void drawGrid(QPainter &painter, double perTenthX, double perTenthY, QSizeF paper)
{
    const double width = paper.width() * 10 * perTenthX;
    const double height = paper.height() * 10 * perTenthY;
    // Half a tenth of a millimetre, but at least one device unit: at 300 dots per inch the product
    // is about 0.59, so 1 is used.
    const double hairline = std::max(1.0, perTenthX * 0.5);
    QFont labelFont = platform::PainterSheet::sheetFont(6);
    painter.setFont(labelFont);
    for (int mm = 0; mm <= int(paper.width()); ++mm) {
        // Tens are tested before fives because every multiple of 10 is also a multiple of 5: 30
        // gets the centimetre colour and the label 3, 35 the middle colour, 36 the lightest.
        const QColor colour = mm % 10 == 0 ? centimetreLine : mm % 5 == 0 ? fiveMillimetreLine : millimetreLine;
        painter.setPen(QPen(colour, hairline));
        const double x = mm * 10 * perTenthX;
        painter.drawLine(QPointF(x, 0), QPointF(x, height));
        if (mm % 10 == 0 && mm > 0)
            painter.drawText(QPointF(x + 4 * perTenthX, 30 * perTenthY), QString::number(mm / 10));
    }
    for (int mm = 0; mm <= int(paper.height()); ++mm) {
        const QColor colour = mm % 10 == 0 ? centimetreLine : mm % 5 == 0 ? fiveMillimetreLine : millimetreLine;
        painter.setPen(QPen(colour, hairline));
        const double y = mm * 10 * perTenthY;
        painter.drawLine(QPointF(0, y), QPointF(width, y));
        if (mm % 10 == 0 && mm > 0)
            painter.drawText(QPointF(4 * perTenthX, y - 4 * perTenthY), QString::number(mm / 10));
    }
}

void drawOrigin(QPainter &painter, int X, int Y, double perTenthX, double perTenthY)
{
    const QPointF origin(X * perTenthX, Y * perTenthY);
    painter.setPen(QPen(originColour, std::max(1.0, perTenthX * 2)));
    // In tenths, so each arm is 6 mm long and the circle has a radius of 1.5 mm. Scaling each axis
    // by its own factor keeps the circle round on paper when the two resolutions differ.
    const double arm = 60;
    painter.drawLine(origin - QPointF(arm * perTenthX, 0), origin + QPointF(arm * perTenthX, 0));
    painter.drawLine(origin - QPointF(0, arm * perTenthY), origin + QPointF(0, arm * perTenthY));
    painter.drawEllipse(origin, 15 * perTenthX, 15 * perTenthY);
    painter.setFont(platform::PainterSheet::sheetFont(7));
    painter.drawText(origin + QPointF(20 * perTenthX, -20 * perTenthY), u"原点（%1，%2）"_s.arg(X).arg(Y));
}

} // namespace

void 画定位预览(QPainter &painter, const CalibrationSheet &sheet)
{
    const double perTenthX = platform::PainterSheet::unitsPerTenthX(painter);
    const double perTenthY = platform::PainterSheet::unitsPerTenthY(painter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (sheet.scan) {
        // The scan is stretched to its size in millimetres, whatever its pixel count; otherwise it
        // would not line up with the grid.
        const QSizeF size = sheet.scan->millimetres * 10;
        painter.drawImage(QRectF(0, 0, size.width() * perTenthX, size.height() * perTenthY), sheet.scan->image);
    }
    drawGrid(painter, perTenthX, perTenthY, sheet.paper.size);
    shadeUnreachable(painter, perTenthX, perTenthY, sheet.paper);
    drawOrigin(painter, sheet.X, sheet.Y, perTenthX, perTenthY);
    painter.restore();

    if (sheet.values) {
        // PainterSheet sets the painter's font and pen as soon as it is built, so the state is
        // saved before that and given back to the caller afterwards.
        painter.save();
        platform::PainterSheet print(painter);
        写出(print, 证明版面(*sheet.values, sheet.X, sheet.Y));
        painter.restore();
    }
}

} // namespace printing
