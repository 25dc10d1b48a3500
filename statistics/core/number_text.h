#pragma once

#include <optional>
#include <string_view>

namespace statistics {

// A measure typed as digits ("3250", "38.5", blanks around allowed); nothing
// for an empty text or one that is not such a number, so that it is counted
// as unknown rather than as 0.
std::optional<double> 读数值(std::string_view text);

} // namespace statistics
