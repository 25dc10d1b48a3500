#include "audit/core/settings_events.h"

#include "store/field_value.h"

namespace audit {

写入随改动 设置条目(const session::经手 &who, const QString &event, const store::ConstRecordHandle &file,
                    const QVariantList &values)
{
    // Values go in as typed (a size as text); the trail shows them as the
    // field will hold them, so "12" → 12 is no change.
    const store::FieldList fields = file.fields();
    QVariantList stored;
    for (qsizetype i = 0; i < fields.size() && i < values.size(); ++i) {
        QVariant value = values.at(i);
        if (value.isValid() && fields.at(i).type == store::FieldType::Integer)
            if (const auto whole = store::values::toStored(fields.at(i), value, nullptr))
                value = *whole;
        stored.append(value);
    }
    return {who, 条目(who, event, 改动(fields, file.currentRow(), stored))};
}

写入随改动 设置条目(const session::经手 &who, const QString &event, const store::ConstRecordHandle &file,
                    const QVariantMap &valuesByField)
{
    QVariantList values;
    for (const store::字段定义 &field : file.fields())
        values.append(valuesByField.value(field.name));
    return 设置条目(who, event, file, values);
}

} // namespace audit
