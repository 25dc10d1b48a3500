#pragma once

#include "platform/core/form_paper.h"
#include "printing/certificate_scan_image.h"
#include "printing/core/certificate_values.h"

#include <QSizeF>

#include <optional>

class QPainter;

namespace printing {

// What the calibration preview shows: the certificate at offsets X and Y over
// a millimetre grid of the sheet it would print on, with the origin marked and
// the margin the printer cannot reach shaded, optionally over a scan of the
// blank form laid at the paper's corner at its true size.
struct CalibrationSheet
{
    int X = 0;
    int Y = 0;
    platform::FormSheet paper;
    std::optional<CertificateValues> values; // none: grid and origin only
    std::optional<FormScan> scan;
};

// Paints onto a painter whose device origin is the paper's corner.
void 画定位预览(QPainter &painter, const CalibrationSheet &sheet);

} // namespace printing
