#pragma once

#include "printing/core/report_grid.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace printing {

// A titled table (the blank-form reconciliation, say) as a report grid, for
// the register report's preview and printer: the title across the top, the
// headings below it (drawn again at the top of every later page), then the
// rows, ruled; A4 standing.
inline constexpr int 表格标题行 = 2;
void 填写表格报表(ReportGrid &grid, const QString &title, const QStringList &headings, const QList<QStringList> &rows,
                  const QList<int> &columnWidths);

} // namespace printing
