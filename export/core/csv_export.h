#pragma once

#include <QString>

// CSV as every table of the program writes it (UTF-8 with a byte-order mark,
// RFC 4180 quoting, CRLF line ends); TableWriter (table_export.h) writes
// whole files so.
namespace exporting {

// One value as a CSV field: quoted when it holds a comma, a quote or a line
// break; a value a spreadsheet would take for a formula (starting with =, +,
// - or @) gets a leading '.
QString csvField(const QString &value);

} // namespace exporting
