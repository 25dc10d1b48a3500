#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace printing {

class ReportGrid;

// The layout file of the report grid (data/bbdy.kx): UTF-8 JSON, indented so
// it can be read and mended by hand.
//
//   {
//     "format": "xiuhe-report-layout", "version": 1,
//     "rows": 4, "columns": 9,
//     "rowHeights": [100, 60, 100, 60],          // 0: the row's default height
//     "columnWidths": [220, 270, ...],
//     "merges": [[1, 1, 1, 9], ...],             // row, column, row count, column count
//     "cells": [[1, 1, "text"], ...],            // cells that hold text
//     "formats": [{"range": [3, 1, 1, 9], "alignment": 5},
//                 {"range": [...], "lines": 58},
//                 {"range": [...], "fontSize": 40},
//                 {"range": [...], "fontName": "宋体"}],   // in the order they were set
//     "page": {"paperWidth": 2100, "paperHeight": 2970, "left": 230, "top": 230,
//              "right": 230, "bottom": 230, "cellPadding": 0, "documentName": ""}
//   }
//
// Lengths and sizes are tenths of a millimetre. A file that breaks any of
// this (a cell outside the grid, a negative width, a missing member, a
// grid beyond the limits below) is not a layout and is not loaded.
class ReportGridFile
{
public:
    static constexpr int 最多行数 = 1'000'000;
    static constexpr int 最多列数 = 1'000;
    static constexpr qint64 最大字节数 = 64 * 1024 * 1024;

    static std::optional<ReportGrid> read(const QString &path);
    static bool write(const ReportGrid &grid, const QString &path);

    static QByteArray toJson(const ReportGrid &grid);
    static std::optional<ReportGrid> fromJson(const QByteArray &json);
};

} // namespace printing
