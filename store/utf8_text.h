#pragma once

#include <QUtf8StringView>

#include <string_view>

// Text as SQLite hands it over, read without first making a QString of it:
// a whole register's values are looked at far more often than shown.
namespace store::utf8 {

// The bytes of a view, for comparing and indexing them as bytes.
inline std::string_view bytes(QUtf8StringView text)
{
    return {reinterpret_cast<const char *>(text.data()), size_t(text.size())};
}

// What QString::trimmed() leaves of the same text: blanks are cut at both ends
// by QChar::isSpace(), so a full-width space (U+3000) goes as a space does.
QUtf8StringView trimmed(QUtf8StringView text);

// How many UTF-16 code units the text takes as a QString.
qsizetype utf16Length(QUtf8StringView text);

} // namespace store::utf8
