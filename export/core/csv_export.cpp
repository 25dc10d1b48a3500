#include "export/core/csv_export.h"

#include "store/date_text.h"
#include "store/schema.h"

#include <QDir>
#include <QIODevice>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace exporting {

namespace {

// Records go out in batches of about this many bytes: one write per record
// would cost a system call each on a long register.
constexpr qsizetype flushBytes = 1 << 16;

bool writeAll(QIODevice &out, const QByteArray &bytes, QString *error)
{
    if (out.write(bytes) == bytes.size())
        return true;
    if (error)
        *error = out.errorString();
    return false;
}

QString line(const QStringList &fields)
{
    return fields.join(u',') + u"\r\n"_s;
}

} // namespace

QString csvField(const QString &value)
{
    QString text = value;
    // A spreadsheet runs a cell that starts with one of these as a formula
    // (a mother's name typed as "=HYPERLINK(...)" would be a live link). The
    // quote makes it plain text there, and a reader of the file sees why.
    if (!text.isEmpty() &&
        (text.front() == u'=' || text.front() == u'+' || text.front() == u'-' || text.front() == u'@'))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        text.replace(u"\""_s, u"\"\""_s);
        return u'"' + text + u'"';
    }
    return text;
}

QString csvValue(const store::ConstRecordHandle &file, int recordNumber, const store::字段定义 &field)
{
    const QVariant value = file.readAt(recordNumber, field.name);
    switch (field.type) {
    case store::FieldType::DateTime: {
        const QDateTime when = value.toDateTime();
        return store::dates::isUnset(when) ? QString() : when.toString(u"yyyy-MM-dd HH:mm"_s);
    }
    case store::FieldType::Logical:
        return value.toBool() ? u"是"_s : u"否"_s;
    case store::FieldType::Integer:
        return QString::number(value.toInt());
    case store::FieldType::Text:
        break;
    }
    return value.toString();
}

bool writeCsv(const store::ConstRecordHandle &file, QIODevice &out, int *count, QString *error)
{
    // The register's order whatever file is in view: a query result has the same fields.
    const store::FieldList fields = store::schema::证明字段();
    *count = 0;

    // Without the mark, a spreadsheet on a Chinese desktop reads the file as GBK.
    QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF");
    QStringList names;
    for (const store::字段定义 &field : fields)
        names << csvField(field.name);
    bytes += line(names).toUtf8();

    const int records = file.recordCount();
    for (int number = 1; number <= records; ++number) {
        QStringList values;
        values.reserve(fields.size());
        for (const store::字段定义 &field : fields)
            values << csvField(csvValue(file, number, field));
        bytes += line(values).toUtf8();
        if (bytes.size() >= flushBytes) {
            if (!writeAll(out, bytes, error))
                return false;
            bytes.clear();
        }
        ++*count;
    }
    return writeAll(out, bytes, error);
}

bool exportCsv(const store::ConstRecordHandle &file, const QString &path, int *count, QString *error)
{
    const auto refuse = [&](const QString &reason) {
        if (error)
            *error = u"无法导出到“%1”：%2"_s.arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    *count = 0;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return refuse(out.errorString());
    QString reason;
    if (!writeCsv(file, out, count, &reason)) {
        out.cancelWriting();
        return refuse(reason);
    }
    if (!out.commit())
        return refuse(out.errorString());
    return true;
}

QString 默认文件名(const QDate &date)
{
    return u"出生医学证明登记-%1.csv"_s.arg(date.toString(u"yyyy-MM-dd"_s));
}

} // namespace exporting
