/*
 * Replays layout steps on a sheet in list order, since a font size step governs the text steps
 * after it.
 */
#include "printing/certificate_sheet_writer.h"

#include "platform/printer_sheet.h"

namespace printing {

void 写出(platform::PrinterSheet &sheet, const PrintSteps &steps)
{
    for (const PrintStep &step : steps) {
        if (step.kind == PrintStep::Kind::FontSize)
            sheet.setFontSize(step.size);
        else
            sheet.writeText(step.x, step.y, step.text);
    }
}

} // namespace printing
