#pragma once

#include <QString>

namespace printing {

// The report grid's page-settings record. Its members are numbered from 1 in
// the order below; lengths are in tenths of a millimetre.
// The page is drawn edge to edge: the margins are the grid's own, not the
// printer's, so a preview and a PDF show the same page.
struct ReportPageSettings
{
    int 纸张宽度 = 2970; // 1: A4 on its side; a register is wide
    int 纸张高度 = 2100; // 2
    int 左边距 = 230;    // 3
    int 上边距 = 230;    // 4
    int 右边距 = 230;    // 5
    int 下边距 = 230;    // 6: the page number is printed in it
    int 单元格边距 = 0;  // 7: room between a cell's rule and its text, left and right
    QString 文档名;      // 8: name of the print job; empty: the printer's default

    friend bool operator==(const ReportPageSettings &, const ReportPageSettings &) = default;
};

} // namespace printing
