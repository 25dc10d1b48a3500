#pragma once

#include <QString>

namespace printing {

class ReportGrid;

// The fixed upper part of the register report: title, unit and date,
// headings, scope and count, in four rows of nine columns.
constexpr int 骨架行数 = 4;
constexpr int 骨架列数 = 9;

void 建立默认骨架(ReportGrid &grid);
// Loads the layout file; one that cannot be loaded is replaced by the default
// skeleton, saved, and loaded again. The grid holds a skeleton either way.
void 载入报表骨架(ReportGrid &grid, const QString &path);

} // namespace printing
