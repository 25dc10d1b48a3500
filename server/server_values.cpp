#include "server/server_values.h"

#include "store/date_text.h"

using namespace Qt::StringLiterals;

namespace server::values {

namespace {

// count decimal digits from `from`; -1 when one is not a digit.
int digits(const char *text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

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
    case store::FieldType::DateTime: {
        if (null)
            return store::dates::unset();
        // "YYYY-MM-DD HH:MM:SS" as the server writes it (ISO date style), read
        // in place: a whole record holds several, and parsing by format costs
        // more than reading the record. Anything else takes the general way.
        const char *text = result.value(row, column);
        if (result.length(row, column) == 19 && text[10] == ' ' && text[13] == ':' && text[16] == ':') {
            const QDate date = datePart(result, row, column);
            const QTime time(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2));
            if (date.isValid() && time.isValid())
                return QDateTime(date, time);
        }
        return store::dates::fromStorage(result.text(row, column));
    }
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
    // The server writes "YYYY-MM-DD…": read in place, as a list of many
    // rows reads one per row and a QString each would cost more than the row.
    const char *text = result.value(row, column);
    if (text[4] != '-' || text[7] != '-')
        return {};
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    return date.isValid() && date.year() >= 1900 ? date : QDate();
}

} // namespace server::values
