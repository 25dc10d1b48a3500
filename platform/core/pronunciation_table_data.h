#pragma once

#include <cstdint>

// The generated reading table (pronunciation_table_data.cpp); read it through
// pronunciation_table.h.
namespace platform::pronunciation::data {

struct CodeSet
{
    char16_t code;
    std::uint16_t set;
};

extern const int kReadingCount;
extern const char *const kReadings[];
extern const int kSetCount;
extern const std::uint16_t kSetStart[];
extern const std::uint16_t kSetReadings[];
// The dense block: every character of U+4E00..U+9FA5 is in GBK.
inline constexpr char16_t kUnifiedFirst = 0x4E00;
inline constexpr char16_t kUnifiedLast = 0x9FA5;
extern const std::uint16_t kUnifiedSet[];
extern const int kOtherCount;
extern const CodeSet kOtherSets[];
extern const int kWithoutReadingCount;
extern const char16_t kWithoutReading[];

} // namespace platform::pronunciation::data
