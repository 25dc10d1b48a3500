#pragma once

#include <QDate>
#include <QString>

namespace store {
class RecordEngine;
} // namespace store

namespace printing {

class ReportGrid;

// The report's date columns: 2004/03/07; an unset (null) date shows nothing, as on the form.
QString 报表日期(const QDate &date);

// Fills a grid that holds the skeleton: one row per record of the listed file,
// then the texts, fonts, alignments, lines and page setup, with the title,
// unit and fonts of the settings file id. Returns the number of records listed, or -1 when the
// records could not be read (the engine's lastError() says why): a report that
// lists nothing must not pass for an empty register. The records' rows are
// read rows (see ReportGrid), read from the engine when drawn: the engine
// and the listed file must outlive the grid's use.
int 填写报表(ReportGrid &grid, store::RecordEngine &engine, const QString &listed, const QString &记录范围,
             const QDate &今天);

} // namespace printing
