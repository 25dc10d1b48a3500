/*
 * Turns typed digits into a number by hand, in one pass from left to right and independent of any
 * locale.
 */
#include "statistics/core/number_text.h"

namespace statistics {

std::optional<double> 读数值(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    double whole = 0;
    size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        whole = whole * 10 + (text[i] - '0');
    // Refuses texts without a leading digit, such as "-5" or ".5".
    if (i == 0)
        return std::nullopt;
    if (i == text.size())
        return whole;
    // A point must be followed by at least one digit, so "38." is refused.
    if (text[i] != '.' || i + 1 == text.size())
        return std::nullopt;
    double fraction = 0;
    double scale = 1;
    for (++i; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        fraction = fraction * 10 + (text[i] - '0');
        scale *= 10;
    }
    // For "38.5" whole is 38, fraction 5 and scale 10, which gives 38.5.
    return whole + fraction / scale;
}

} // namespace statistics
