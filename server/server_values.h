#pragma once

#include "server/pg_connection.h"
#include "store/field_def.h"

#include <QDate>
#include <QVariant>

// Field values between the form the record files store (see store::values)
// and the server's columns: text as text, a date-time as a timestamp (NULL
// when unset), a logical as a boolean, an integer as an integer.
namespace server::values {

QByteArray quoted(const QString &identifier);
QByteArray columnType(const store::字段定义 &field);
// The column as selected: a logical reads as 1 or 0, as a record file gives it.
QByteArray selectExpression(const store::字段定义 &field);
QByteArray selectList(const store::FieldList &fields);

// A value in stored form (store::values::toStored) as a bound parameter.
PgParam toParam(const QVariant &stored);
// The typed value of a selected column, as store::values::read gives it.
QVariant read(const store::字段定义 &field, const PgResult &result, int row, int column);
// The date part of a selected date-time column; null when unset.
QDate datePart(const PgResult &result, int row, int column);

} // namespace server::values
