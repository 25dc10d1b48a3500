#pragma once

#include <QList>
#include <QString>

namespace store {

// The numeric codes are part of the on-disk field table; never renumber them.
enum class FieldType : int { Integer = 3, Logical = 7, DateTime = 8, Text = 10 };

struct 字段定义
{
    QString name;
    FieldType type = FieldType::Text;
    int width = 20; // bytes of GBK text; used for text fields only
};

using FieldList = QList<字段定义>;

} // namespace store
