#include "server/server_values.h"

#include "store/date_text.h"

using namespace Qt::StringLiterals;

namespace server::values {

QByteArray quoted(const QString &identifier)
{
    QString text = identifier;
    text.replace(u'"', u"\"\""_s);
    return '"' + text.toUtf8() + '"';
}

QByteArray columnType(const store::字段定义 &field)
{
    switch (field.type) {
    case store::FieldType::Integer:
        return "integer NOT NULL DEFAULT 0";
    case store::FieldType::Logical:
        return "boolean NOT NULL DEFAULT false";
    case store::FieldType::DateTime:
        return "timestamp(0) without time zone";
    case store::FieldType::Text:
        break;
    }
    return "text NOT NULL DEFAULT ''";
}

QByteArray selectExpression(const store::字段定义 &field)
{
    const QByteArray column = quoted(field.name);
    return field.type == store::FieldType::Logical ? column + "::integer" : column;
}

QByteArray selectList(const store::FieldList &fields)
{
    QByteArrayList columns;
    for (const store::字段定义 &field : fields)
        columns << selectExpression(field);
    return columns.join(", ");
}

PgParam toParam(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return std::nullopt;
    if (stored.typeId() == QMetaType::LongLong)
        return QByteArray::number(stored.toLongLong());
    return stored.toString().toUtf8();
}

QVariant read(const store::字段定义 &field, const PgResult &result, int row, int column)
{
    const bool null = result.valueIsNull(row, column);
    switch (field.type) {
    case store::FieldType::Text:
        return null ? QString() : result.text(row, column);
    case store::FieldType::DateTime:
        return null ? store::dates::unset() : store::dates::fromStorage(result.text(row, column));
    case store::FieldType::Logical:
        return !null && result.int64(row, column) != 0;
    case store::FieldType::Integer:
        return null ? 0 : int(result.int64(row, column));
    }
    return {};
}

QDate datePart(const PgResult &result, int row, int column)
{
    if (result.valueIsNull(row, column) || result.length(row, column) < 10)
        return {};
    const QDate date = QDate::fromString(QString::fromLatin1(result.value(row, column), 10), Qt::ISODate);
    return date.isValid() && date.year() >= 1900 ? date : QDate();
}

} // namespace server::values
