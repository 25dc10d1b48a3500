/*
 * Answers reading queries from constant arrays indexed by small ids. setOf takes a character to a
 * set id, readingsOfSet takes that id to a slice of reading ids, and readingText gives a reading's
 * text; readings chains the three. An id out of range gives an empty result, so the -1 of a
 * character without a reading can be passed on unchecked.
 */
#include "platform/core/pronunciation_table.h"

#include "platform/core/pronunciation_table_data.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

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
    // The dense block stores the set id plus one, with 0 for no reading: a stored 0 gives -1, a
    // stored 8 gives set 7.
    if (character >= data::kUnifiedFirst && character <= data::kUnifiedLast)
        return int(data::kUnifiedSet[character - data::kUnifiedFirst]) - 1;
    const data::CodeSet *begin = data::kOtherSets;
    const data::CodeSet *end = begin + data::kOtherCount;
    // The binary search needs kOtherSets sorted by code. Its entries hold the set id itself,
    // without the offset of one used in the dense block.
    const auto found =
        std::lower_bound(begin, end, character, [](const data::CodeSet &entry, char16_t c) { return entry.code < c; });
    return found != end && found->code == character ? int(found->set) : -1;
}

std::span<const std::uint16_t> readingsOfSet(int set)
{
    if (set < 0 || set >= data::kSetCount)
        return {};
    // A set ends where the next one starts, so kSetStart needs one entry beyond the last set.
    // Starts 5 and 7 give the readings at 5 and 6.
    const std::uint16_t start = data::kSetStart[set];
    return {data::kSetReadings + start, size_t(data::kSetStart[set + 1] - start)};
}

int surnameSetOf(char16_t character)
{
    // Read any other way, these surnames would be taken for others (单 dan
    // for 但, 区 qu for 曲, 阚 han for 韩, 翟 di for 狄).
    static const std::pair<char16_t, const char *> surnames[] = {
        {u'单', "shan"}, {u'区', "ou"},   {u'朴', "piao"}, {u'解', "xie"}, {u'翟', "zhai"},
        {u'薄', "bo"},   {u'都', "du"},   {u'阚', "kan"},  {u'仇', "qiu"}, {u'曾', "zeng"},
        {u'查', "zha"},  {u'缪', "miao"}, {u'覃', "qin"},  {u'卜', "bu"},
    };
    constexpr size_t count = std::size(surnames);
    // Each reading's set, found once: a query asks for every record's first character.
    static const std::array<int, count> sets = [] {
        std::array<int, count> found;
        found.fill(-1);
        for (size_t i = 0; i < count; ++i)
            for (int set = 0; set < data::kSetCount && found[i] < 0; ++set) {
                const auto readings = readingsOfSet(set);
                // The size test must come first, as front() on an empty span is undefined. If no
                // set holds the reading alone, the entry stays -1 and the caller sees no surname.
                if (readings.size() == 1 && readingText(readings.front()) == QLatin1StringView(surnames[i].second))
                    found[i] = set;
            }
        return found;
    }();
    for (size_t i = 0; i < count; ++i)
        if (surnames[i].first == character)
            return sets[i];
    return -1;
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
