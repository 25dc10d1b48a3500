#pragma once

#include "store/record_row.h"

#include <QDate>
#include <QUtf8StringView>
#include <QVariant>

#include <functional>
#include <span>

// The ways a caller looks at records without copying them: the engine, its
// handles and every store speak these.
namespace store {

using Predicate = std::function<bool(const RecordRow &)>;
// Judges one field's value, typed as read() gives it.
using FieldPredicate = std::function<bool(const QVariant &value)>;
// One value as scan() hands it: the stored text of the field as UTF-8,
// valid only while the visitor runs, and for a date-time field also its
// date part (null when unset).
struct ScanValue
{
    QUtf8StringView text;
    QDate date;
};
using ScanVisitor = std::function<void(std::span<const ScanValue> values)>;
using RecordsVisitor = std::function<void(int recordNumber, std::span<const ScanValue> values)>;

} // namespace store
