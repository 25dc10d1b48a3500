#pragma once

#include <QString>

namespace store::passwords {

// Argon2id in libsodium's self-describing string form ("$argon2id$...").
// Empty only when the library cannot work (out of memory): never store that.
QString hash(const QString &secret);
bool isHash(const QString &stored);
// A hash matches by verification; a legacy plain-text value matches when the
// texts are equal exactly (an empty stored value matches an empty entry).
bool matches(const QString &entered, const QString &stored);

// Tests create many users files; the fastest cost keeps them quick. Production never calls this.
void useFastCostForTests();
// Makes hash() fail as it does when the library runs out of memory.
void failHashingForTests(bool fail);

} // namespace store::passwords
