#pragma once

#include "store/record_engine.h"

#include <QDate>
#include <QString>

class QIODevice;

// The records of a register file as a CSV file a spreadsheet opens: all the
// certificate fields in register order under a row of their names, UTF-8
// with a byte-order mark, RFC 4180 quoting and CRLF line ends.
namespace exporting {

// One value as a CSV field: quoted when it holds a comma, a quote or a line
// break; a value a spreadsheet would take for a formula gets a leading '.
QString csvField(const QString &value);

// The field's value of that record as the CSV shows it: date-times as
// "yyyy-MM-dd HH:mm" (unset: empty), logicals as 是/否.
QString csvValue(const store::ConstRecordHandle &file, int recordNumber, const store::字段定义 &field);

// Writes every record of the file, in file order. False (error says why)
// when the device refuses a write; *count gets the records written.
bool writeCsv(const store::ConstRecordHandle &file, QIODevice &out, int *count, QString *error);

// Writes the file's records to path whole or not at all: an existing file is
// replaced only once the new one is complete. False with a message for the
// clerk naming the file and the reason.
bool exportCsv(const store::ConstRecordHandle &file, const QString &path, int *count, QString *error);

// "出生医学证明登记-2026-12-13.csv"
QString 默认文件名(const QDate &date);

} // namespace exporting
