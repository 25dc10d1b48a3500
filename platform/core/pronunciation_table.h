#pragma once

#include <QLatin1StringView>
#include <QStringList>

#include <cstdint>
#include <span>

// Toneless Mandarin readings of the Chinese characters GBK holds, every
// reading of a polyphonic character included. Readings are small integer ids
// (0 .. readingCount()-1, in alphabetical order of their text, "v" for ü);
// characters that read alike share a reading set, so a comparison can work on
// set ids and never touch the texts.
namespace platform::pronunciation {

int readingCount();
QLatin1StringView readingText(int reading);

int setCount();
// The reading set of a character; -1 for a character without a reading
// (non-Chinese, or a Chinese character the source gives no reading).
int setOf(char16_t character);
std::span<const std::uint16_t> readingsOfSet(int set);

// The readings of a character as text, for people and tests.
QStringList readings(QChar character);

// The GBK Chinese characters the source has no Mandarin reading for (a few
// measure-unit characters and compatibility ideographs); they match only themselves.
std::span<const char16_t> charactersWithoutReading();

} // namespace platform::pronunciation
