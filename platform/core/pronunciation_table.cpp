#include "platform/core/pronunciation_table.h"

#include "platform/core/pronunciation_table_data.h"

#include <algorithm>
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
    if (character >= data::kUnifiedFirst && character <= data::kUnifiedLast)
        return int(data::kUnifiedSet[character - data::kUnifiedFirst]) - 1;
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
    const auto *found = std::find_if(std::begin(surnames), std::end(surnames),
                                     [character](const auto &entry) { return entry.first == character; });
    if (found == std::end(surnames))
        return -1;
    // The set of a character with that one reading: the table has one for
    // every reading these take.
    for (int set = 0; set < data::kSetCount; ++set) {
        const auto readings = readingsOfSet(set);
        if (readings.size() == 1 && readingText(readings.front()) == QLatin1StringView(found->second))
            return set;
    }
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
