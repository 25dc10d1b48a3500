/*
 * Builds a QFont from a report size and reads one back, so 40 becomes 10 points and 40 again.
 */
#include "printing/report_font.h"

#include "printing/core/report_units.h"

#include <cmath>

namespace printing {

QFont 报表字体(const QString &face, int size)
{
    QFont font(face);
    // Zero or less leaves the font's default size.
    if (size > 0)
        font.setPointSizeF(double(size) / units::每磅字号);
    return font;
}

int 报表字号(const QFont &font)
{
    // A font sized in pixels has a pointSizeF() of -1 and gives 0.
    return font.pointSizeF() > 0 ? int(std::lround(font.pointSizeF() * units::每磅字号)) : 0;
}

} // namespace printing
