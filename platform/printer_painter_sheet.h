#pragma once

#include "platform/printer_sheet.h"

#include <QFont>

class QPainter;

namespace platform {

// Writes onto any painter (a printer, a print preview, an image) whose device
// origin is the sheet's origin, converting tenths of a millimetre to the
// device's own resolution so a position lands at the same place on paper.
class PainterSheet final : public PrinterSheet
{
public:
    explicit PainterSheet(QPainter &painter);

    void setFontSize(int points) override;
    void writeText(int x, int y, const QString &run) override;

    // The face the form is filled in: 宋体, as printers in the clinics have it,
    // else the installed CJK serif.
    static QFont sheetFont(int points);
    // Device units of one tenth of a millimetre, horizontally and vertically.
    static double unitsPerTenthX(const QPainter &painter);
    static double unitsPerTenthY(const QPainter &painter);

private:
    QPainter &m_painter;
    QFont m_font;
};

} // namespace platform
