#pragma once

#include <QLatin1StringView>
#include <QStringList>

#include <cstdint>
#include <span>

// Toneless Mandarin readings in common use of the Chinese characters GBK
// holds. A character's readings in common use are its usual one (the first
// the source lists) and, for a few characters, the reading it takes as a
// surname or in given names (单 shan, 解 xie, 区 ou, 仇 qiu, 曾 zeng, 长 chang,
// ...: NAME_READINGS in scripts/gen-pronunciation-table.py). The source's
// archaic and literary readings are left out: through them common surnames
// would read alike (王 yu with 于, 沈 chen with 陈, 叶 xie with 谢).
// Readings are small integer ids (0 .. readingCount()-1, in alphabetical
// order of their text, "v" for ü); characters that read alike share a reading
// set, so a comparison can work on set ids and never touch the texts.
namespace platform::pronunciation {

int readingCount();
QLatin1StringView readingText(int reading);

int setCount();
// The reading set of a character; -1 for a character without a reading
// (non-Chinese, or a Chinese character the source gives no reading).
int setOf(char16_t character);
std::span<const std::uint16_t> readingsOfSet(int set);

// A character that reads its own way as a surname (单 shan, 区 ou, 朴 piao,
// 解 xie, 翟 zhai, 薄 bo, 都 du, 阚 kan, ...): the set holding that reading
// alone, which it takes at the start of a person's name; otherwise -1.
int surnameSetOf(char16_t character);

// The readings in common use of a character as text, for people and tests.
QStringList readings(QChar character);

// The GBK Chinese characters the source has no Mandarin reading for (a few
// measure-unit characters and compatibility ideographs); they match only themselves.
std::span<const char16_t> charactersWithoutReading();

} // namespace platform::pronunciation
