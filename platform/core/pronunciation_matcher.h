#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace platform::pronunciation {

// Compares texts with one value by pronunciation, character by character: a
// Chinese character matches another when they share a reading in common use
// (strict, see pronunciation_table.h), or such readings alike under the
// near-homophone pairs (loose, see pronunciation_loose.h); any other
// character only when identical. Identical texts always match. Readings are
// looked up once per distinct character of the value; each text then costs
// one table look-up per differing character.
class PronunciationMatcher
{
public:
    enum class Rule { Strict, Loose };

    // personName: the first character is a surname, read as one on both sides
    // (so 单芳 is shan fang and never matches 但芳).
    PronunciationMatcher(QString value, Rule rule, bool personName = false);

    bool matches(QStringView text) const;
    const QString &value() const { return m_value; }

private:
    QString m_value;
    bool m_personName = false;
    // Per character of the value: which reading sets it accepts, indexed by
    // set id; empty for a character without a reading.
    std::vector<const std::vector<bool> *> m_accepts;
    std::vector<std::vector<bool>> m_acceptsByCharacter;
};

} // namespace platform::pronunciation
