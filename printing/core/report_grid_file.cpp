/*
 * Stores a report grid as a JSON layout and rebuilds one from it. Writing goes from the grid
 * through toJson into a save file; reading goes from a size-capped file through fromJson, which
 * sizes a fresh grid first and then hands it to one reader per section. The readers check
 * positions against that grid's row and column counts, so sizing must come before them. They write
 * into the grid as they go and report a bad entry with false, whereupon fromJson drops the
 * half-filled grid, so a caller gets a whole layout or nothing.
 */
#include "printing/core/report_grid_file.h"

#include "store/saved_file.h"

#include "printing/core/report_grid.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <functional>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

// Written into each layout and demanded on reading, so changing this text makes layouts already
// saved unreadable.
const QString formatName = u"xiuhe-report-layout"_s;
constexpr int formatVersion = 1;
// No length or size on a page of paper comes near ten metres.
constexpr int largestLength = 100'000;

// The order of the four numbers is the format: rangeIn picks them out by position.
QJsonArray rangeArray(const CellRange &range)
{
    return QJsonArray{range.row, range.column, range.rows, range.columns};
}

// A whole number within [low, high], or nothing.
std::optional<int> whole(const QJsonValue &value, int low, int high)
{
    // A missing member arrives as an undefined value and fails here too, which is how the readers
    // come to require their members. A number in quotes is refused as well.
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The round trip through an integer exposes fractions: 12.5 becomes 12, differs, and is
    // refused, while 12.0 passes.
    if (number != double(qint64(number)) || number < low || number > high)
        return std::nullopt;
    return int(number);
}

// Nothing unless the range lies wholly inside the grid, since the grid itself would quietly act on
// just the part inside. In a grid without rows or columns no range passes.
std::optional<CellRange> rangeIn(const QJsonValue &value, const ReportGrid &grid)
{
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != 4)
        return std::nullopt;
    const auto row = whole(array[0], 1, grid.rowCount());
    const auto column = whole(array[1], 1, grid.columnCount());
    if (!row || !column)
        return std::nullopt;
    // The first cell has to be known good before the extent can be bounded by what is left: in a
    // grid of 5 rows, a range from row 4 may have at most 5 - 4 + 1 = 2 rows.
    const auto rows = whole(array[2], 1, grid.rowCount() - *row + 1);
    const auto columns = whole(array[3], 1, grid.columnCount() - *column + 1);
    if (!rows || !columns)
        return std::nullopt;
    return CellRange{*row, *column, *rows, *columns};
}

// Needs exactly one length per row or column; entry 0 belongs to number 1. Lengths before a bad
// one have already been set when this returns false.
bool readLengths(const QJsonValue &value, int count, const std::function<void(int, int)> &set)
{
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        const auto length = whole(array[i], 0, largestLength);
        if (!length)
            return false;
        set(i + 1, *length);
    }
    return true;
}

bool readMerges(const QJsonValue &value, ReportGrid &grid)
{
    if (!value.isArray())
        return false;
    QList<CellRange> seen;
    for (const QJsonValue &item : value.toArray()) {
        const auto range = rangeIn(item, grid);
        // A merge of one cell merges nothing, so it marks a damaged layout.
        if (!range || (range->rows == 1 && range->columns == 1))
            return false;
        // mergeCells undoes the merges it overlaps, so without this check an overlapping entry
        // would silently remove an earlier one instead of failing.
        for (const CellRange &other : seen)
            if (other.intersects(*range))
                return false;
        seen.append(*range);
        // mergeCells takes a row count but a last column: the stored range [1, 2, 1, 3] is passed
        // as 1, 2, 1, 4.
        grid.mergeCells(range->row, range->column, range->rows, range->lastColumn());
    }
    return true;
}

bool readCells(const QJsonValue &value, ReportGrid &grid)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonArray cell = item.toArray();
        if (!item.isArray() || cell.size() != 3 || !cell[2].isString())
            return false;
        const auto row = whole(cell[0], 1, grid.rowCount());
        const auto column = whole(cell[1], 1, grid.columnCount());
        if (!row || !column)
            return false;
        grid.setCellText(*row, *column, cell[2].toString());
    }
    return true;
}

// Formats are applied in file order, which matters because the last one set wins where ranges
// overlap.
bool readFormats(const QJsonValue &value, ReportGrid &grid)
{
    if (!value.isArray())
        return false;
    for (const QJsonValue &item : value.toArray()) {
        const QJsonObject format = item.toObject();
        // Exactly two members, one of them the range, leave room for a single kind of format; the
        // chain of tests below therefore cannot pass over a second one.
        if (!item.isObject() || format.size() != 2)
            return false;
        const auto range = rangeIn(format.value(u"range"_s), grid);
        if (!range)
            return false;
        const int r = range->row, c = range->column, rows = range->rows, columns = range->columns;
        if (format.contains(u"alignment"_s)) {
            // The bound is just a coarse one shared with lengths; a code the grid has no constant
            // for is still passed on.
            const auto code = whole(format.value(u"alignment"_s), 0, largestLength);
            if (!code)
                return false;
            grid.setAlignment(r, c, rows, columns, *code);
        } else if (format.contains(u"lines"_s)) {
            const auto code = whole(format.value(u"lines"_s), 0, largestLength);
            if (!code)
                return false;
            grid.setLines(r, c, rows, columns, *code);
        } else if (format.contains(u"fontSize"_s)) {
            const auto size = whole(format.value(u"fontSize"_s), 0, largestLength);
            if (!size)
                return false;
            grid.setFontSize(r, c, rows, columns, *size);
        } else if (format.contains(u"fontName"_s)) {
            const QJsonValue face = format.value(u"fontName"_s);
            if (!face.isString())
                return false;
            grid.setFontName(r, c, rows, columns, face.toString());
        } else {
            return false;
        }
    }
    return true;
}

bool readPage(const QJsonValue &value, ReportGrid &grid)
{
    const QJsonObject page = value.toObject();
    if (!value.isObject())
        return false;
    // Filled apart from the grid, so its page settings change only after the whole section has
    // passed.
    ReportPageSettings settings;
    const std::pair<const char16_t *, int *> members[] = {
        {u"paperWidth", &settings.纸张宽度},   {u"paperHeight", &settings.纸张高度},
        {u"left", &settings.左边距},           {u"top", &settings.上边距},
        {u"right", &settings.右边距},          {u"bottom", &settings.下边距},
        {u"cellPadding", &settings.单元格边距}};
    for (const auto &[name, member] : members) {
        const auto number = whole(page.value(QString::fromUtf16(name)), 0, largestLength);
        if (!number)
            return false;
        *member = *number;
    }
    const QJsonValue documentName = page.value(u"documentName"_s);
    if (!documentName.isString())
        return false;
    settings.文档名 = documentName.toString();
    // Some width and height must remain between the margins. Paper 2100 wide with margins 195 and
    // 75 leaves 1830; paper 270 wide with the same margins leaves 0 and is refused.
    if (settings.纸张宽度 <= settings.左边距 + settings.右边距 ||
        settings.纸张高度 <= settings.上边距 + settings.下边距)
        return false;
    grid.setPageSettings(settings);
    return true;
}

} // namespace

QByteArray ReportGridFile::toJson(const ReportGrid &grid)
{
    QJsonArray heights;
    // 0 stands for a height that was not set. Storing the computed height instead would fix it,
    // and the row would no longer follow its fonts after loading.
    for (int r = 1; r <= grid.rowCount(); ++r)
        heights.append(grid.heightIsSet(r) ? grid.rowHeight(r) : 0);
    QJsonArray widths;
    for (int c = 1; c <= grid.columnCount(); ++c)
        widths.append(grid.columnWidth(c));
    QJsonArray merges;
    for (const CellRange &merge : grid.merges())
        merges.append(rangeArray(merge));
    // Empty cells are left out, as the reader starts from an empty grid. rowCount() includes read
    // rows, so asking for their texts here pulls them through the grid's row reader.
    QJsonArray cells;
    for (int r = 1; r <= grid.rowCount(); ++r)
        for (int c = 1; c <= grid.columnCount(); ++c)
            if (const QString text = grid.cellText(r, c); !text.isEmpty())
                cells.append(QJsonArray{r, c, text});
    QJsonArray formats;
    // The order of the list is kept because later formats override earlier ones.
    for (const ReportGrid::RangeFormat &format : grid.formats()) {
        QJsonObject item{{u"range"_s, rangeArray(format.range)}};
        switch (format.kind) {
        case ReportGrid::FormatKind::Alignment:
            item.insert(u"alignment"_s, format.value);
            break;
        case ReportGrid::FormatKind::Lines:
            item.insert(u"lines"_s, format.value);
            break;
        case ReportGrid::FormatKind::FontSize:
            item.insert(u"fontSize"_s, format.value);
            break;
        case ReportGrid::FormatKind::FontName:
            item.insert(u"fontName"_s, format.face);
            break;
        }
        formats.append(item);
    }
    const ReportPageSettings page = grid.pageSettings();
    const QJsonObject pageObject{{u"paperWidth"_s, page.纸张宽度},
                                 {u"paperHeight"_s, page.纸张高度},
                                 {u"left"_s, page.左边距},
                                 {u"top"_s, page.上边距},
                                 {u"right"_s, page.右边距},
                                 {u"bottom"_s, page.下边距},
                                 {u"cellPadding"_s, page.单元格边距},
                                 {u"documentName"_s, page.文档名}};
    const QJsonObject root{{u"format"_s, formatName},    {u"version"_s, formatVersion},
                           {u"rows"_s, grid.rowCount()}, {u"columns"_s, grid.columnCount()},
                           {u"rowHeights"_s, heights},   {u"columnWidths"_s, widths},
                           {u"merges"_s, merges},        {u"cells"_s, cells},
                           {u"formats"_s, formats},      {u"page"_s, pageObject}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<ReportGrid> ReportGridFile::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    // An absent or unfit version comes back as no value, which also compares unequal to
    // formatVersion. The bounds 1, 1 are separate from that constant, so raising the version means
    // changing both.
    if (root.value(u"format"_s).toString() != formatName || whole(root.value(u"version"_s), 1, 1) != formatVersion)
        return std::nullopt;
    const auto rows = whole(root.value(u"rows"_s), 0, 最多行数);
    const auto columns = whole(root.value(u"columns"_s), 0, 最多列数);
    if (!rows || !columns)
        return std::nullopt;

    ReportGrid grid;
    grid.setSize(*rows, *columns);
    // The chain stops at the first section that fails. All six sections must be present, even when
    // their arrays are empty.
    const bool complete = readLengths(root.value(u"rowHeights"_s), *rows,
                                      [&grid](int row, int height) { grid.setRowHeight(row, 1, height); }) &&
                          readLengths(root.value(u"columnWidths"_s), *columns,
                                      [&grid](int column, int width) { grid.setColumnWidth(column, 1, width); }) &&
                          readMerges(root.value(u"merges"_s), grid) && readCells(root.value(u"cells"_s), grid) &&
                          readFormats(root.value(u"formats"_s), grid) && readPage(root.value(u"page"_s), grid);
    if (!complete)
        return std::nullopt;
    return grid;
}

std::optional<ReportGrid> ReportGridFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 最大字节数)
        return std::nullopt;
    // size() was a reading at one moment, so the read carries its own cap. A failed read yields no
    // bytes, which fromJson refuses as invalid JSON.
    return fromJson(file.read(最大字节数 + 1));
}

bool ReportGridFile::write(const ReportGrid &grid, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray json = toJson(grid);
    // After a short write the commit is skipped, and QSaveFile then discards its temporary file,
    // leaving a previous layout at that path as it was.
    return file.write(json) == json.size() && store::commitSaved(file);
}

} // namespace printing
