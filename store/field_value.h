#pragma once

#include "store/field_def.h"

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

} // namespace store::values
