#include "printing/core/table_report.h"

namespace printing {

void 填写表格报表(ReportGrid &grid, const QString &title, const QStringList &headings, const QList<QStringList> &rows,
                  const QList<int> &columnWidths)
{
    const int columns = int(headings.size());
    ReportPageSettings page;
    page.纸张宽度 = 2100;
    page.纸张高度 = 2970;
    page.文档名 = title;
    grid.setPageSettings(page);
    grid.setSize(int(rows.size()) + 表格标题行, columns);
    for (int c = 0; c < columns; ++c)
        grid.setColumnWidth(c + 1, 1, columnWidths.value(c, ReportGrid::默认列宽));
    grid.mergeCells(1, 1, 1, columns);
    grid.setCellText(1, 1, title);
    grid.setAlignment(1, 1, 1, columns, ReportGrid::居中);
    grid.setFontSize(1, 1, 1, columns, 64);
    for (int c = 0; c < columns; ++c)
        grid.setCellText(表格标题行, c + 1, headings.at(c));
    grid.setAlignment(表格标题行, 1, 1, columns, ReportGrid::居中);
    for (qsizetype r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns && c < rows.at(r).size(); ++c)
            grid.setCellText(表格标题行 + 1 + int(r), c + 1, rows.at(r).at(c));
    grid.setLines(表格标题行, 1, int(rows.size()) + 1, columns, ReportGrid::表格线);
}

} // namespace printing
