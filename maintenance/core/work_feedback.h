#pragma once

#include <functional>

namespace maintenance {

// Called now and then during a long pack or unpack, so the window can let
// its clock tick; may be empty.
using 保持响应 = std::function<void()>;

} // namespace maintenance
