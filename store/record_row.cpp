/*
 * Looks up one record's values by field name, turning the name into a position through a shared
 * index and falling back to an empty value of the field's type where nothing is stored. The typed
 * readers all go through value(), so missing values are settled there.
 */
#include "store/record_row.h"

#include "store/date_text.h"

namespace store {

namespace {

QVariant emptyValue(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return QVariant(0);
    case FieldType::Logical:
        return QVariant(false);
    case FieldType::DateTime:
        return QVariant(dates::unset());
    case FieldType::Text:
        break;
    }
    return QVariant(QString());
}

} // namespace

RecordRow::RecordRow(std::shared_ptr<const FieldList> fields, std::shared_ptr<const QHash<QString, int>> index,
                     QVariantList values)
    : m_fields(std::move(fields)), m_index(std::move(index)), m_values(std::move(values))
{
}

QVariant RecordRow::value(const QString &field) const
{
    if (!m_index || !m_fields)
        return {};
    const auto found = m_index->constFind(field);
    if (found == m_index->constEnd())
        return {};
    const int position = found.value();
    // A list that is too short and an invalid entry are treated alike: with 3 values, position 5
    // reads as the empty value of its type.
    if (position < m_values.size() && m_values.at(position).isValid())
        return m_values.at(position);
    return emptyValue(m_fields->at(position).type);
}

QString RecordRow::text(const QString &field) const
{
    const QVariant v = value(field);
    return v.typeId() == QMetaType::QDateTime ? dates::dateTimeText(v.toDateTime()) : v.toString();
}

QDateTime RecordRow::dateTime(const QString &field) const
{
    const QVariant v = value(field);
    // The type is checked first because toDateTime() would also try to convert text.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return dates::unset();
}

bool RecordRow::logical(const QString &field) const
{
    return value(field).toBool();
}

int RecordRow::integer(const QString &field) const
{
    return value(field).toInt();
}

} // namespace store
