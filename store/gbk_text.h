#pragma once

#include <QString>

namespace store::gbk {

// Byte length of the text in GBK (a Chinese character counts two); -1 when
// the text holds a character GBK cannot encode.
int byteLength(const QString &text);
bool canEncode(const QString &text);
// The same for text given as UTF-8 bytes (as SQLite hands it over); -1 also
// for bytes that are not UTF-8.
int byteLengthOfUtf8(const char *utf8, qsizetype size);
// First character (as a QString, may be a surrogate pair) GBK cannot encode, empty if none.
QString firstUnencodable(const QString &text);
// Why the text does not fit a text field of that width, empty when it fits.
QString checkFits(const QString &fieldName, const QString &text, int width);

} // namespace store::gbk
