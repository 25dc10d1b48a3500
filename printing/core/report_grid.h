#pragma once

#include "printing/core/report_page_settings.h"

#include <QList>
#include <QString>
#include <QUtf8StringView>

#include <functional>
#include <span>
#include <vector>

namespace printing {

// A rectangle of cells; rows and columns count from 1.
struct CellRange
{
    int row = 1;
    int column = 1;
    int rows = 1;
    int columns = 1;

    int lastRow() const { return row + rows - 1; }
    int lastColumn() const { return column + columns - 1; }
    bool contains(int r, int c) const { return r >= row && r <= lastRow() && c >= column && c <= lastColumn(); }
    bool intersects(const CellRange &other) const
    {
        return row <= other.lastRow() && other.row <= lastRow() && column <= other.lastColumn() &&
               other.column <= lastColumn();
    }
    friend bool operator==(const CellRange &, const CellRange &) = default;
};

// How a cell is drawn, from the range formats that cover it (the last one set wins).
struct CellFormat
{
    int alignment = 4;
    int lines = 0;
    int fontSize = 40;
    QString fontName = QStringLiteral("宋体");

    friend bool operator==(const CellFormat &, const CellFormat &) = default;
};

// The register report's grid data source: cell texts, merges, row heights,
// column widths, range formats and page settings, with a layout file.
//
// Units (report_units.h): lengths in dots of 1/150 inch, font sizes in
// quarter points, page settings in tenths of a millimetre.
//
// Formats are kept as ranges, not per cell: a register of many thousand rows
// is formatted with a handful of calls, and its cells cost only their text.
// Calls that name cells outside the grid act on the part inside it.
//
// The rows of a register may also be read rows: rows after the grid's own
// whose texts are read only when someone asks for them (a page is drawn), a
// window at a time, and only a few windows are kept. A preview or a print of
// a million records then holds a few pages' texts, whatever it pages through.
// Read rows take their height from their fonts and are never written to.
class ReportGrid
{
public:
    // Alignment codes and the line code.
    static constexpr int 居左 = 4;
    static constexpr int 居中 = 5;
    static constexpr int 居右 = 6;
    static constexpr int 表格线 = 58;

    static constexpr int 默认列宽 = 200;
    static constexpr int 默认字号 = 40; // also what a size of 0 or less stands for

    enum class FormatKind { Alignment, Lines, FontSize, FontName };
    struct RangeFormat
    {
        CellRange range;
        FormatKind kind = FormatKind::Alignment;
        int value = 0; // code or size
        QString face;  // FontName only
    };

    // False (and the grid unchanged) when the file is missing, unreadable or not a whole layout.
    bool loadFromFile(const QString &path);
    // Written whole or not at all; false when it could not be.
    bool saveToFile(const QString &path) const;

    // An empty grid of that size: texts, merges, heights, widths and formats go; page settings stay.
    void setSize(int rows, int columns);
    void setRowHeight(int row, int count, int height);
    void setColumnWidth(int column, int count, int width);
    // The range shows as one cell holding the text of its first cell; merges it overlaps are undone.
    void mergeCells(int row, int firstColumn, int rowCount, int lastColumn);
    int rowCount() const { return int(m_rows.size()) + m_readRows; }
    int columnCount() const { return m_columns; }
    void appendRow();
    // A new last row holding these UTF-8 texts in its first cells (extra texts
    // are dropped): a long register is filled a row at a time, not a cell at a
    // time, and its texts are decoded once, into the row.
    void appendRow(std::span<const QUtf8StringView> texts);
    // Hands the texts of rows [first, first + count) of a source (0-based), a
    // row at a time and in order, to row; false when they cannot be read.
    using RowTexts = std::function<void(std::span<const QUtf8StringView> texts)>;
    using RowReader = std::function<bool(int first, int count, const RowTexts &row)>;
    // Adds count read rows after the grid's own rows (see above); no row is
    // read here. Once there are read rows, appendRow adds nothing.
    void appendReadRows(int count, RowReader reader);
    // Rows that could not be read when asked for, so far (they show empty).
    int unreadRows() const { return m_unreadRows; }
    void setCellText(int row, int column, const QString &text);
    void setAlignment(int firstRow, int firstColumn, int rowCount, int columnCount, int code);
    void setLines(int firstRow, int firstColumn, int rowCount, int columnCount, int code);
    void setFontSize(int firstRow, int firstColumn, int rowCount, int columnCount, int size);
    void setFontName(int firstRow, int firstColumn, int rowCount, int columnCount, const QString &face);
    ReportPageSettings pageSettings() const { return m_page; }
    void setPageSettings(const ReportPageSettings &settings) { m_page = settings; }

    QString cellText(int row, int column) const;
    CellFormat format(int row, int column) const;
    int columnWidth(int column) const;
    int totalWidth() const;
    // The height set for the row, or when none was set one and a half times the em of its tallest type.
    int rowHeight(int row) const;
    std::vector<int> rowHeights() const; // all rows, index 0 for row 1
    // Rows of equal height in runs, top to bottom: a register's read rows
    // share a height, so a million of them make one run.
    struct HeightRun
    {
        int firstRow = 1;
        int rows = 0;
        int height = 0;
    };
    std::vector<HeightRun> heightRuns() const;
    bool heightIsSet(int row) const;
    const QList<CellRange> &merges() const { return m_merges; }
    // The merge holding the cell, or the cell alone.
    CellRange cellAt(int row, int column) const;
    const std::vector<RangeFormat> &formats() const { return m_formats; }

private:
    struct Row
    {
        int height = 0; // 0: not set
        QString texts;  // the cells packed, see report_grid.cpp
    };
    // Consecutive read rows, from read row `first` (0-based).
    struct Window
    {
        int first = 0;
        std::vector<Row> rows;
    };

    static Row packed(std::span<const QUtf8StringView> texts, int columns);
    // The read row (0-based), reading its window when needed; null when it cannot be read.
    const Row *readRow(int index) const;
    int ownRows() const { return int(m_rows.size()); }

    bool clip(CellRange &range) const;
    void addFormat(int firstRow, int firstColumn, int rowCount, int columnCount, FormatKind kind, int value,
                   const QString &face = {});
    int defaultHeight(int row) const;
    static int heightFor(int fontSize);

    int m_columns = 0;
    std::vector<Row> m_rows;
    int m_readRows = 0;
    RowReader m_reader;
    mutable std::vector<Window> m_windows; // most recently used last
    mutable int m_unreadRows = 0;
    std::vector<int> m_columnWidths;
    QList<CellRange> m_merges;
    std::vector<RangeFormat> m_formats;
    ReportPageSettings m_page;
};

} // namespace printing
