#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace testing_support {

// Reads a CSV file as RFC 4180 has it, and nothing looser: fields quoted or
// not, a quote inside a quoted field doubled, every record ended by CRLF
// (the last one too), no bare quote in an unquoted field. A leading UTF-8
// byte-order mark is required (the export always writes one) and dropped.
// Nothing when the bytes break any of that.
std::optional<QList<QStringList>> readCsv(const QByteArray &bytes);

} // namespace testing_support
