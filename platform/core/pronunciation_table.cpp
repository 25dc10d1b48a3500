/*
 * Gives access to the generated reading tables. A character leads to a set id, the set id to a
 * slice of reading ids, and a reading id to its text.
 */
#include "platform/core/pronunciation_table.h"

#include "platform/core/pronunciation_table_data.h"

#include <algorithm>

namespace platform::pronunciation {

int readingCount()
{
    return data::kReadingCount;
}

QLatin1StringView readingText(int reading)
{
    if (reading < 0 || reading >= data::kReadingCount)
        return {};
    return QLatin1StringView(data::kReadings[reading]);
}

int setCount()
{
    return data::kSetCount;
}

int setOf(char16_t character)
{
    // The dense block stores the set id plus one: 0 means no reading and comes out as -1, 1 means
    // set 0.
    if (character >= data::kUnifiedFirst && character <= data::kUnifiedLast)
        return int(data::kUnifiedSet[character - data::kUnifiedFirst]) - 1;
    // The binary search needs kOtherSets sorted by code; its set ids are stored without the shift.
    const data::CodeSet *begin = data::kOtherSets;
    const data::CodeSet *end = begin + data::kOtherCount;
    const auto found =
        std::lower_bound(begin, end, character, [](const data::CodeSet &entry, char16_t c) { return entry.code < c; });
    return found != end && found->code == character ? int(found->set) : -1;
}

std::span<const std::uint16_t> readingsOfSet(int set)
{
    if (set < 0 || set >= data::kSetCount)
        return {};
    const std::uint16_t start = data::kSetStart[set];
    // A set ends where the next one starts, so kSetStart needs one entry past the last set. Starts
    // of 4 and 7 give three readings.
    return {data::kSetReadings + start, size_t(data::kSetStart[set + 1] - start)};
}

QStringList readings(QChar character)
{
    QStringList texts;
    for (std::uint16_t reading : readingsOfSet(setOf(character.unicode())))
        texts << readingText(reading).toString();
    return texts;
}

std::span<const char16_t> charactersWithoutReading()
{
    return {data::kWithoutReading, size_t(data::kWithoutReadingCount)};
}

} // namespace platform::pronunciation
