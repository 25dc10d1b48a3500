/*
 * Lays upright paper out for one job, turning its size and margins together.
 */
#include "platform/core/form_paper.h"

namespace platform {

FormSheet FormSheet::laid(QString printerName, QString paperName, QSizeF upright, QMarginsF uprightMargins,
                          bool landscape)
{
    FormSheet sheet;
    sheet.printerName = std::move(printerName);
    sheet.paperName = std::move(paperName);
    sheet.landscape = landscape;
    sheet.size = landscape ? upright.transposed() : upright;
    // The arguments run left, top, right, bottom: upright margins (3, 4, 5, 6) become (6, 3, 4,
    // 5), so A4 keeps 287 by 202 mm printable.
    const QMarginsF margins = landscape ? QMarginsF(uprightMargins.bottom(), uprightMargins.left(),
                                                    uprightMargins.top(), uprightMargins.right())
                                        : uprightMargins;
    sheet.printable = QRectF(QPointF(0, 0), sheet.size).marginsRemoved(margins);
    return sheet;
}

} // namespace platform
