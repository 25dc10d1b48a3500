#include "printing/core/report_skeleton.h"

#include "printing/core/report_columns.h"
#include "printing/core/report_grid.h"

namespace printing {

void 建立默认骨架(ReportGrid &grid)
{
    grid.setSize(骨架行数, 骨架列数);
    const int heights[骨架行数] = {100, 60, 100, 60};
    for (int row = 1; row <= 骨架行数; ++row)
        grid.setRowHeight(row, 1, heights[row - 1]);
    for (int column = 1; column <= 骨架列数; ++column)
        grid.setColumnWidth(column, 1, 报表列表()[size_t(column - 1)].宽度);
    grid.mergeCells(1, 1, 1, 9);
    grid.mergeCells(2, 1, 1, 6);
    grid.mergeCells(2, 7, 1, 9);
    grid.mergeCells(4, 1, 1, 7);
    grid.mergeCells(4, 8, 1, 9);
}

void 载入报表骨架(ReportGrid &grid, const QString &path)
{
    if (grid.loadFromFile(path))
        return;
    建立默认骨架(grid);
    // A folder that cannot be written still gets its report: the grid keeps
    // the skeleton just built when the saved copy cannot be read back.
    if (grid.saveToFile(path))
        grid.loadFromFile(path);
}

} // namespace printing
