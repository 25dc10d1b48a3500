/*
 * Carries a field's value to its column and back, choosing the conversion by the field's declared
 * type. On the way in, toStored() checks and converts, and its result is what bind() expects; on
 * the way out, read() gives typed values, with a NULL text or date turned into an empty text or
 * dates::unset(). Text that does not fit and integers out of range are refused with a message,
 * while an unreadable date is stored as NULL without one.
 */
#include "store/field_value.h"

#include "store/date_text.h"
#include "store/gbk_text.h"
#include "store/sqlite_statement.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace store::values {

namespace {

// Text that does not read as a number counts as 0; fractions are cut toward zero.
std::optional<qint64> wholeNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return 0;
    const int type = value.typeId();
    if (type == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (type == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 whole = text.toLongLong(&ok);
        if (ok)
            return whole;
        const double real = text.toDouble(&ok);
        if (!ok)
            return 0;
        // Reached by "12.9", which becomes 12, and by digits too long for 64 bits, which the
        // finite and size check below then refuses instead of storing 0.
        return wholeNumber(QVariant(real));
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double real = std::trunc(value.toDouble());
        // The bound lies under 2^63 (about 9.22e18), since converting a double beyond the qint64
        // range is undefined.
        if (!std::isfinite(real) || std::fabs(real) > 9.0e18)
            return std::nullopt;
        return qint64(real);
    }
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    if (ok)
        return whole;
    return 0;
}

QString dateStorage(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return dates::toStorage(value.toDateTime());
    case QMetaType::QDate:
        return dates::toStorage(value.toDate().startOfDay());
    case QMetaType::QString:
        return dates::toStorage(dates::parse(value.toString()));
    default:
        return {};
    }
}

} // namespace

std::optional<QVariant> toStored(const 字段定义 &field, const QVariant &value, QString *error)
{
    switch (field.type) {
    case FieldType::Text: {
        const QString text = value.isValid() ? value.toString() : QString();
        const QString problem = gbk::checkFits(field.name, text, field.width);
        if (!problem.isEmpty()) {
            if (error)
                *error = problem;
            return std::nullopt;
        }
        return QVariant(text);
    }
    case FieldType::DateTime: {
        const QString stored = dateStorage(value);
        // A null QVariant here means NULL in the column and is a success; a refusal is
        // std::nullopt.
        return stored.isEmpty() ? QVariant() : QVariant(stored);
    }
    case FieldType::Logical:
        // The qint64 matters: bind() tells numbers from text by the LongLong type, so an int or
        // bool would be bound as text.
        return QVariant(qint64(value.isValid() && value.toBool() ? 1 : 0));
    case FieldType::Integer: {
        const std::optional<qint64> whole = wholeNumber(value);
        // The 32-bit range lets read() narrow the column to int without loss for values stored
        // through here.
        if (!whole || *whole < std::numeric_limits<qint32>::min() || *whole > std::numeric_limits<qint32>::max()) {
            if (error)
                *error =
                    u"“%1”只能存-2147483648到2147483647之间的整数，输入的是“%2”。"_s.arg(field.name, value.toString());
            return std::nullopt;
        }
        return QVariant(*whole);
    }
    }
    return QVariant();
}

bool logicalText(QByteArrayView stored)
{
    return !stored.isEmpty() && stored != "0" && QByteArrayView(stored).compare("false", Qt::CaseInsensitive) != 0;
}

void bind(SqliteStatement &statement, int index, const QVariant &stored)
{
    // Tests isValid(), not isNull(), so an empty text, even a null QString, goes to bindText() and
    // not to bindNull().
    if (!stored.isValid())
        statement.bindNull(index);
    else if (stored.typeId() == QMetaType::LongLong)
        statement.bindInt64(index, stored.toLongLong());
    else
        statement.bindText(index, stored.toString());
}

QVariant read(const 字段定义 &field, const SqliteStatement &statement, int column)
{
    switch (field.type) {
    case FieldType::Text:
        return statement.columnIsNull(column) ? QString() : statement.columnText(column);
    case FieldType::DateTime:
        return statement.columnIsNull(column) ? dates::unset() : dates::fromStorage(statement.columnText(column));
    case FieldType::Logical:
        return statement.columnInt64(column) != 0;
    case FieldType::Integer:
        return int(statement.columnInt64(column));
    }
    return {};
}

QString shown(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        // Seconds are cut, not rounded: 21:03:45 shows as 21:03.
        return dates::isUnset(time) ? QString() : time.toString(u"yyyy-MM-dd HH:mm"_s);
    }
    case QMetaType::Bool:
        return value.toBool() ? u"是"_s : u"否"_s;
    default:
        return value.toString();
    }
}

} // namespace store::values
