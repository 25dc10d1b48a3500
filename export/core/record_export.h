#pragma once

#include "export/core/table_export.h"
#include "store/record_engine.h"

#include <QDate>
#include <QString>

// The certificates in view (the whole register or a query's result) as a
// spreadsheet file: all the certificate fields in register order under a row
// of their names, 是否作废 as 是/否, number-like texts as text, date-times as
// dates (unset ones empty).
namespace exporting {

struct RecordExport
{
    QString path;
    TableFormat format = TableFormat::Xlsx;
    // Which records these are, named in the file: empty for the whole
    // register, else the query's condition ("新生儿姓名等于二号").
    QString queryCondition;
    // As TableOptions::progress.
    std::function<bool(int percent)> progress;
};

// The sheet name and the title the file carries for that scope.
QString sheetNameFor(const QString &queryCondition); // "全部记录" / "查询结果"
QString titleFor(const QString &queryCondition); // "出生医学证明登记（全部记录）" / "出生医学证明登记（查询结果：…）"

// Writes every record of the file, in file order, whole or not at all; the
// file's cursor stays where it is. *count gets the records written. On
// failure *error names the file and the reason.
ExportResult exportRecords(store::RecordHandle file, const RecordExport &what, int *count, QString *error);

// "出生医学证明登记-2026-12-13.xlsx"
QString 默认文件名(const QDate &date, TableFormat format = TableFormat::Xlsx);

} // namespace exporting
