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

    PronunciationMatcher(QString value, Rule rule);

    bool matches(QStringView text) const;
    const QString &value() const { return m_value; }

private:
    QString m_value;
    // Per character of the value: which reading sets it accepts, indexed by
    // set id; empty for a character without a reading.
    std::vector<const std::vector<bool> *> m_accepts;
    std::vector<std::vector<bool>> m_acceptsByCharacter;
};

} // namespace platform::pronunciation
