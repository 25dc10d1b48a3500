#include "export/core/record_export.h"

#include "store/field_value.h"

#include "store/schema.h"

#include <QDir>
#include <QTime>

#include <vector>

using namespace Qt::StringLiterals;

namespace exporting {

namespace {

// The time of day of a stored date-time ("YYYY-MM-DD HH:MM:SS"), read
// straight from its digits: a long register has two of them per record.
QTime storedTime(QUtf8StringView text)
{
    if (text.size() < 19 || text[13] != ':' || text[16] != ':')
        return QTime(0, 0);
    const auto number = [&text](qsizetype at) {
        const char tens = text[at];
        const char ones = text[at + 1];
        if (tens < '0' || tens > '9' || ones < '0' || ones > '9')
            return -1;
        return (tens - '0') * 10 + (ones - '0');
    };
    const QTime time(number(11), number(14), number(17));
    return time.isValid() ? time : QTime(0, 0);
}

} // namespace

QString sheetNameFor(const QString &queryCondition)
{
    return queryCondition.isEmpty() ? u"全部记录"_s : u"查询结果"_s;
}

QString titleFor(const QString &queryCondition)
{
    return queryCondition.isEmpty() ? u"出生医学证明登记（全部记录）"_s
                                    : u"出生医学证明登记（查询结果：%1）"_s.arg(queryCondition);
}

ExportResult exportRecords(store::RecordHandle file, const RecordExport &what, int *count, QString *error)
{
    // The register's order whatever file is in view: a query result has the same fields.
    const store::FieldList fields = store::schema::证明字段();
    QStringList names;
    for (const store::字段定义 &field : fields)
        names << field.name;
    *count = 0;

    TableOptions options;
    options.sheetName = sheetNameFor(what.queryCondition);
    options.title = titleFor(what.queryCondition);
    options.expectedRows = file.recordCount();
    options.progress = what.progress;
    TableWriter writer(what.path, what.format, names, options);

    std::vector<TableCell> cells(size_t(fields.size()));
    // 签发日期 is a day: "2024-03-05 00:00" would claim a time nobody wrote.
    std::vector<bool> dayOnly(size_t(fields.size()), false);
    for (qsizetype i = 0; i < fields.size(); ++i)
        dayOnly[size_t(i)] = fields.at(i).name == u"签发日期"_s;
    bool writing = true;
    const bool scanned = file.scan(names, [&](std::span<const store::ScanValue> values) {
        // The scan cannot be stopped: after a cancel or a failure the rest
        // of the rows are passed over.
        if (!writing)
            return;
        for (size_t i = 0; i < cells.size(); ++i) {
            const store::ScanValue &value = values[i];
            switch (fields.at(qsizetype(i)).type) {
            case store::FieldType::Text:
                cells[i] = TableCell::ofUtf8(value.text);
                break;
            case store::FieldType::DateTime:
                cells[i] = dayOnly[i] && storedTime(value.text) == QTime(0, 0)
                               ? TableCell::ofDate(value.date)
                               : TableCell::ofDateTime(value.date, storedTime(value.text));
                break;
            case store::FieldType::Logical:
                cells[i] = TableCell::ofText(
                    store::values::logicalText(QByteArrayView(value.text.data(), value.text.size())) ? u"是" : u"否");
                break;
            case store::FieldType::Integer:
                cells[i] = value.text.isEmpty()
                               ? TableCell()
                               : TableCell::ofNumber(QByteArrayView(value.text.data(), value.text.size()).toLongLong());
                break;
            }
        }
        writing = writer.addRow(cells);
    });
    if (!scanned) {
        // Nothing half-read goes out: the writer is dropped unfinished.
        if (error)
            *error = u"无法导出到“%1”：%2"_s.arg(QDir::toNativeSeparators(what.path), file.lastError());
        return ExportResult::Failed;
    }
    const ExportResult result = writer.finish();
    if (result == ExportResult::Failed && error)
        *error = writer.errorString();
    if (result == ExportResult::Written)
        *count = int(writer.rowsWritten());
    return result;
}

QString 默认文件名(const QDate &date, TableFormat format)
{
    return u"出生医学证明登记-%1.%2"_s.arg(date.toString(u"yyyy-MM-dd"_s), suffixOf(format));
}

} // namespace exporting
