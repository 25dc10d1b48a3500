#pragma once

#include <QString>

namespace platform {

enum class 口令强度 { 太短, 弱, 中, 强 };

// How hard the passphrase would be to guess, from its length and the kinds
// of characters in it; what the passphrase window shows while it is typed.
// An archive on a lost USB stick can be attacked offline for as long as the
// finder likes, so only 强 is called good.
口令强度 评估口令(const QString &text);
QString 口令强度说明(口令强度 strength);

// Shorter than this is refused for an archive: the key stretching cannot
// make up for a handful of characters.
inline constexpr int 口令最短长度 = 8;

} // namespace platform
