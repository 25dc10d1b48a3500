#pragma once

#include "store/field_def.h"

#include <QDateTime>
#include <QHash>
#include <QVariant>

#include <memory>

namespace store {

// One record's values in field order, readable by field name. A row with no
// values (no current record) reads every field as its empty value.
class RecordRow
{
public:
    RecordRow() = default;
    RecordRow(std::shared_ptr<const FieldList> fields, std::shared_ptr<const QHash<QString, int>> index,
              QVariantList values);

    bool isEmpty() const { return m_values.isEmpty(); }
    const QVariantList &values() const { return m_values; }
    // The same fields holding other values (a record not yet stored, say).
    RecordRow withValues(QVariantList values) const { return RecordRow(m_fields, m_index, std::move(values)); }

    // Typed value: QString for text, QDateTime for date-time (an unset one is a
    // date before 1900), bool for logical, int for integer. Unknown field: invalid QVariant.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const;
    QDateTime dateTime(const QString &field) const;
    bool logical(const QString &field) const;
    int integer(const QString &field) const;

private:
    std::shared_ptr<const FieldList> m_fields;
    std::shared_ptr<const QHash<QString, int>> m_index;
    QVariantList m_values;
};

} // namespace store
