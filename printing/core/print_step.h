#pragma once

#include <QList>
#include <QString>

namespace printing {

// One thing the printer is told while filling a form: change the font size,
// or write a run of text whose line starts at (x, y). Positions are in tenths
// of a millimetre from the sheet's origin, x to the right, y downwards.
struct PrintStep
{
    enum class Kind { FontSize, Text };

    Kind kind = Kind::Text;
    int size = 0; // points, for a font size change
    int x = 0;
    int y = 0;
    QString text;

    static PrintStep fontSize(int points) { return {Kind::FontSize, points, 0, 0, {}}; }
    static PrintStep write(int x, int y, QString text) { return {Kind::Text, 0, x, y, std::move(text)}; }

    friend bool operator==(const PrintStep &, const PrintStep &) = default;
};

using PrintSteps = QList<PrintStep>;

} // namespace printing
