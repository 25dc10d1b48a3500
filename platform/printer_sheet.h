#pragma once

#include <QString>

namespace platform {

// A sheet that takes text at positions in tenths of a millimetre from its
// origin, x to the right and y downwards; (x, y) is the top-left corner of the
// run's line. The font face is the sheet's own; callers only set the size.
class PrinterSheet
{
public:
    virtual ~PrinterSheet() = default;
    virtual void setFontSize(int points) = 0;
    // The values of one run are written one after another, as one text.
    virtual void writeText(int x, int y, const QString &run) = 0;
};

} // namespace platform
