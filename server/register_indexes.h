#pragma once

#include "server/server_schema.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The indexes a register's table keeps so a record is found by a value
// without reading the others (the record file's own, see
// store::kx::indexedFields): on the value with the spaces at either end
// taken off, as the look-up compares it.
namespace server::indexes {

// The index's name on the table, quoted; empty when the field has none.
QByteArray nameOf(const schema::Table &table, const QString &field);
// The expression the index holds and the look-up compares.
QByteArray valueOf(const QString &field);
// Makes the field's index, when a database set up before it lacks it.
QByteArray createStatement(const schema::Table &table, const QString &field);
// The same for each of the table's indexes.
QList<QByteArray> createStatements(const schema::Table &table);

} // namespace server::indexes
