#include "platform/printer_painter_sheet.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

constexpr double tenthsPerInch = 254.0;

} // namespace

PainterSheet::PainterSheet(QPainter &painter) : m_painter(painter), m_font(sheetFont(10))
{
    m_painter.setFont(m_font);
    m_painter.setPen(Qt::black);
}

QFont PainterSheet::sheetFont(int points)
{
    QFont font;
    font.setFamilies({u"宋体"_s, u"SimSun"_s, u"Noto Serif CJK SC"_s, u"Noto Sans CJK SC"_s});
    font.setPointSize(points);
    return font;
}

// The font's point size is resolved against the device's logical resolution,
// so positions use the same one and text and boxes keep their proportions.
double PainterSheet::unitsPerTenthX(const QPainter &painter)
{
    return painter.device()->logicalDpiX() / tenthsPerInch;
}

double PainterSheet::unitsPerTenthY(const QPainter &painter)
{
    return painter.device()->logicalDpiY() / tenthsPerInch;
}

void PainterSheet::setFontSize(int points)
{
    if (points <= 0)
        return;
    m_font.setPointSize(points);
    m_painter.setFont(m_font);
}

void PainterSheet::writeText(int x, int y, const QString &run)
{
    if (run.isEmpty())
        return;
    const QFontMetricsF metrics(m_font, m_painter.device());
    const QPointF topLeft(x * unitsPerTenthX(m_painter), y * unitsPerTenthY(m_painter));
    m_painter.drawText(topLeft + QPointF(0, metrics.ascent()), run);
}

} // namespace platform
