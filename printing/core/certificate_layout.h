#pragma once

#include "printing/core/certificate_values.h"
#include "printing/core/print_step.h"

namespace printing {

// What goes onto the certificate form, in printing order, for offsets X and Y
// (tenths of a millimetre). Every position is the offset plus a constant, so
// moving the offsets moves the whole print.

// The main page, starting with its own font size.
PrintSteps 主页版面(const CertificateValues &values, int X, int Y);

// One side part with its left edge at x0; it keeps the font size in force
// when it starts (10, as the main page leaves it).
PrintSteps 副联版面(const CertificateValues &values, int x0, int Y);

// The whole sheet: the main page, then the side part twice, at X - 4 and X + 596.
PrintSteps 证明版面(const CertificateValues &values, int X, int Y);

// Date parts as the sheet prints them: plain on the main page, two digits
// ("03") on the side parts.
QString 数字文本(int number);
QString 两位数字(int number);

} // namespace printing
