/*
 * Escapes one string as a CSV field through the UTF-8 routine CsvTableSink uses.
 */
#include "export/core/csv_export.h"

#include "export/core/csv_table_sink.h"

namespace exporting {

QString csvField(const QString &value)
{
    QByteArray field;
    appendCsvField(field, value.toUtf8());
    return QString::fromUtf8(field);
}

} // namespace exporting
