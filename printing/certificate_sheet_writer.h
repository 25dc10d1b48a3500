#pragma once

#include "printing/core/print_step.h"

namespace platform {
class PrinterSheet;
}

namespace printing {

// Hands the steps to a printer or a preview, in their order.
void 写出(platform::PrinterSheet &sheet, const PrintSteps &steps);

} // namespace printing
