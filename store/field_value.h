#pragma once

#include "store/field_def.h"

#include <QByteArrayView>
#include <QVariant>

#include <optional>

namespace store {
class SqliteStatement;
}

// Conversions between the values callers hand over, the form stored in a
// record file's columns, and the typed values reads give back.
namespace store::values {

// The column value for a field: QString, qint64, or a null QVariant (an unset
// date-time). Nothing when the value cannot be stored whole; error says why.
std::optional<QVariant> toStored(const 字段定义 &field, const QVariant &value, QString *error);
void bind(SqliteStatement &statement, int index, const QVariant &stored);
QVariant read(const 字段定义 &field, const SqliteStatement &statement, int column);

// A logical field as its stored text reads, the same for the form, the
// statistics, the export and the data check: false when empty, "0" or
// "false" (as QVariant reads a text), true otherwise (a 2 a tool wrote
// counts as set).
bool logicalText(QByteArrayView stored);

// A value as the trail and the ledger's messages show it: date-times
// "yyyy-MM-dd HH:mm" (unset: empty), logicals 是/否.
QString shown(const QVariant &value);

} // namespace store::values
