/*
 * Builds the CREATE INDEX statements for a register's table, on the trimmed value of a field.
 * nameOf decides which fields take part; an empty name passes up through createStatement to
 * createStatements, which leaves that field out.
 */
#include "server/register_indexes.h"

#include "server/server_values.h"
#include "store/record_file_format.h"

namespace server::indexes {

QByteArray nameOf(const schema::Table &table, const QString &field)
{
    if (!store::kx::indexedFields().contains(field))
        return {};
    for (const store::字段定义 &own : table.fields)
        if (own.name == field)
            return values::quoted(QString::fromUtf8(table.name + "_by_") + field);
    return {};
}

QByteArray valueOf(const QString &field)
{
    // PostgreSQL uses an expression index when the query holds the same expression, so look-ups
    // must take theirs from here.
    return "btrim(" + values::quoted(field) + ")";
}

QByteArray createStatement(const schema::Table &table, const QString &field)
{
    const QByteArray name = nameOf(table, field);
    if (name.isEmpty())
        return {};
    return "CREATE INDEX IF NOT EXISTS " + name + " ON " + table.name + " (" + valueOf(field) + ")";
}

QList<QByteArray> createStatements(const schema::Table &table)
{
    QList<QByteArray> statements;
    for (const store::字段定义 &field : table.fields)
        if (const QByteArray statement = createStatement(table, field.name); !statement.isEmpty())
            statements << statement;
    return statements;
}

} // namespace server::indexes
