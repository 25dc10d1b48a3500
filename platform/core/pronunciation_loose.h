#pragma once

#include <QString>
#include <QStringView>

namespace platform::pronunciation {

// The form a toneless reading takes when the usual near-homophones of
// Mandarin are not told apart: z/zh, c/ch, s/sh, n/l, f/h as initials and
// an/ang, en/eng, in/ing, ian/iang, uan/uang as finals. Two readings are
// alike under the loose rule when their loose forms are equal.
QString looseReading(QStringView reading);

} // namespace platform::pronunciation
