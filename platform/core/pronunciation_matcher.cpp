/*
 * Prepares, once per value, tables of the reading sets each position accepts, so that comparing a
 * text needs only look-ups. The constructor finds each character's reading set through setAt,
 * acceptedSets widens it to the sets sharing a wanted reading, and m_accepts points each position
 * at its table. matches only reads these tables, and it calls setAt too, so a surname is read the
 * same way in the value and in the text.
 */
#include "platform/core/pronunciation_matcher.h"

#include "platform/core/pronunciation_loose.h"
#include "platform/core/pronunciation_table.h"

#include <QHash>

#include <algorithm>

namespace platform::pronunciation {

namespace {

// Reading id -> id of its loose form; readings with the same loose form share one.
const std::vector<int> &looseClasses()
{
    static const std::vector<int> classes = [] {
        std::vector<int> result(static_cast<size_t>(readingCount()));
        QHash<QString, int> ids;
        for (int reading = 0; reading < readingCount(); ++reading) {
            const QString loose = looseReading(QString(readingText(reading)));
            const auto known = ids.constFind(loose);
            // A new loose form takes the number of forms seen so far as its id, so ids run from 0
            // without gaps: forms a, b, a give 0, 1, 0.
            result[size_t(reading)] =
                known != ids.constEnd() ? known.value() : ids.insert(loose, int(ids.size())).value();
        }
        return result;
    }();
    return classes;
}

// Which reading sets read like the given set under the rule.
std::vector<bool> acceptedSets(int set, PronunciationMatcher::Rule rule)
{
    const bool loose = rule == PronunciationMatcher::Rule::Loose;
    const std::vector<int> &classes = looseClasses();
    // Readings are marked first, then every set holding a marked one is accepted. Given a set of
    // readings 4 and 9, the strict rule also accepts a set of 9 and 12, through 9.
    std::vector<bool> wanted(size_t(readingCount()), false);
    for (std::uint16_t reading : readingsOfSet(set)) {
        if (!loose) {
            wanted[reading] = true;
            continue;
        }
        for (int other = 0; other < readingCount(); ++other) {
            if (classes[size_t(other)] == classes[reading])
                wanted[size_t(other)] = true;
        }
    }
    std::vector<bool> accepted(size_t(setCount()), false);
    for (int candidate = 0; candidate < setCount(); ++candidate) {
        const auto readings = readingsOfSet(candidate);
        accepted[size_t(candidate)] =
            std::any_of(readings.begin(), readings.end(), [&](std::uint16_t r) { return wanted[r]; });
    }
    return accepted;
}

} // namespace

namespace {

int setAt(QStringView text, qsizetype i, bool personName)
{
    const char16_t c = text.at(i).unicode();
    // A first character that surnameSetOf does not know falls through to its ordinary set.
    if (personName && i == 0)
        if (const int surname = surnameSetOf(c); surname >= 0)
            return surname;
    return setOf(c);
}

} // namespace

PronunciationMatcher::PronunciationMatcher(QString value, Rule rule, bool personName)
    : m_value(std::move(value)), m_personName(personName)
{
    QHash<char16_t, size_t> slotOf;
    std::vector<qsizetype> slotOfPosition(size_t(m_value.size()), -1);
    for (qsizetype i = 0; i < m_value.size(); ++i) {
        const char16_t c = m_value.at(i).unicode();
        const int set = setAt(m_value, i, m_personName);
        if (set < 0)
            continue;
        // A surname's readings are not the same character's elsewhere.
        if (m_personName && i == 0 && surnameSetOf(c) >= 0) {
            // This slot stays out of slotOf, so the same character later in the value gets a table
            // with its ordinary readings: in 单单 the two positions use slots 0 and 1.
            slotOfPosition[0] = qsizetype(m_acceptsByCharacter.size());
            m_acceptsByCharacter.push_back(acceptedSets(set, rule));
            continue;
        }
        auto found = slotOf.constFind(c);
        if (found == slotOf.constEnd()) {
            // The size before push_back is the index the new table is about to take.
            found = slotOf.insert(c, m_acceptsByCharacter.size());
            m_acceptsByCharacter.push_back(acceptedSets(set, rule));
        }
        slotOfPosition[size_t(i)] = qsizetype(found.value());
    }
    // Pointers are taken only now: the vector no longer grows.
    m_accepts.reserve(slotOfPosition.size());
    for (qsizetype slot : slotOfPosition)
        m_accepts.push_back(slot < 0 ? nullptr : &m_acceptsByCharacter[size_t(slot)]);
}

bool PronunciationMatcher::matches(QStringView text) const
{
    if (text.size() != m_value.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // Testing equality before readings lets a character without a reading still match itself.
        if (c == m_value.at(i).unicode())
            continue;
        const std::vector<bool> *accepts = m_accepts[size_t(i)];
        if (!accepts)
            return false;
        const int set = setAt(text, i, m_personName);
        if (set < 0 || !(*accepts)[size_t(set)])
            return false;
    }
    return true;
}

} // namespace platform::pronunciation
