#pragma once

#include <optional>
#include <string_view>

namespace store::weeks {

// A gestational age as the clerk writes it: completed weeks and the days
// over them.
struct 孕周
{
    int weeks = 0;
    int days = 0;
};

// Reads 出生孕周 in the clinical forms a ward writes it: "39", "39周",
// "36+5", "36+5周", "36周5天", "36.9" (its completed weeks), with ASCII or
// full-width digits and plus sign, blanks around. utf8: the stored text. Nothing for an empty text or one that
// is none of these (the data check names those).
std::optional<孕周> read(std::string_view utf8);

} // namespace store::weeks
