#pragma once

#include <QString>

namespace printing {

// The offsets a fresh settings record holds and 还原默认 puts back.
inline const QString 默认横坐标 = QStringLiteral("220");
inline const QString 默认纵坐标 = QStringLiteral("240");

// An offset as the settings store it (text as typed) turned into tenths of a
// millimetre: the number the text reads as, truncated toward zero; a text that
// does not read as a number gives 0 ("12.7" → 12, "-5.5" → -5, "" → 0).
int 偏移量(const QString &text);

} // namespace printing
