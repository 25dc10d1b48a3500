#include "printing/core/print_offset.h"

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

// Far beyond any sheet, yet far enough from the int limits that adding the
// layout's constants can never overflow.
constexpr double limit = 1'000'000.0;

} // namespace

int 偏移量(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(value, -limit, limit)));
}

} // namespace printing
