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
    // What the run is on the form ("母亲民族"), for telling the clerk; the
    // printer never sees it, so two steps that print alike are equal.
    QString item;

    static PrintStep fontSize(int points) { return {Kind::FontSize, points, 0, 0, {}, {}}; }
    static PrintStep write(int x, int y, QString text, QString item = {})
    {
        return {Kind::Text, 0, x, y, std::move(text), std::move(item)};
    }

    friend bool operator==(const PrintStep &a, const PrintStep &b)
    {
        return a.kind == b.kind && a.size == b.size && a.x == b.x && a.y == b.y && a.text == b.text;
    }
};

using PrintSteps = QList<PrintStep>;

} // namespace printing
