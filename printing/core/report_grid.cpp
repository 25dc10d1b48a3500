/*
 * Keeps a report's texts, merges, sizes and formats, and works out what each cell shows and how
 * tall each row is. The grid's own rows sit in m_rows; read rows follow them in numbering and are
 * fetched by cellText through readRow into a small cache, which const calls change as well.
 * Setters work on the grid as it stands, so rows must be there before their texts or formats are
 * set. Formats gather in one list where later entries win, and both format and the height
 * calculations search it from its end.
 */
#include "printing/core/report_grid.h"

#include "printing/core/report_grid_file.h"
#include "printing/core/report_units.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

// A row's cells live in one string, each cell as its length followed by its
// characters, so a row of nine short texts is one allocation instead of nine.
// A length below 0xFFFF takes one QChar; a longer one is 0xFFFF and two more.
constexpr char16_t longLength = 0xFFFF;

// A length of 0xFFFF itself already needs three places, because that value in the first place is
// the mark for a long cell.
qsizetype headerSize(qsizetype length)
{
    return length < longLength ? 1 : 3;
}

// A text of 70000 characters (0x11170) gets the header 0xFFFF, 0x0001, 0x1170; cellSpan puts the
// two halves together again.
void appendCell(QString &packed, QStringView text)
{
    const qsizetype length = text.size();
    if (length < longLength) {
        packed.append(QChar(char16_t(length)));
    } else {
        packed.append(QChar(longLength));
        packed.append(QChar(char16_t(quint32(length) >> 16)));
        packed.append(QChar(char16_t(quint32(length) & 0xFFFF)));
    }
    packed.append(text);
}

// Where the cell at pos begins its text, and its length; pos must hold a cell.
std::pair<qsizetype, qsizetype> cellSpan(const QString &packed, qsizetype pos)
{
    const char16_t first = packed.at(pos).unicode();
    if (first != longLength)
        return {pos + 1, first};
    const qsizetype length = (qsizetype(packed.at(pos + 1).unicode()) << 16) | packed.at(pos + 2).unicode();
    return {pos + 3, length};
}

// Position of the given cell (0-based), or the packed size with how many cells are missing before it.
std::pair<qsizetype, int> findCell(const QString &packed, int index)
{
    // Cells have no index, so the walk hops from header to header. With "ab" and "c" packed in
    // five places, index 1 gives {3, 0} and index 4 gives {5, 2}. Index 2 gives {5, 0}: nothing is
    // missing before it, yet no cell is there, so callers must also compare the position with the
    // size.
    qsizetype pos = 0;
    int cell = 0;
    while (cell < index && pos < packed.size()) {
        const auto [start, length] = cellSpan(packed, pos);
        pos = start + length;
        ++cell;
    }
    return {pos, index - cell};
}

// Read rows come a window at a time and a few windows stay: a window is
// several pages, so paging back and forth near one place reads nothing again.
constexpr int windowRows = 256;
// Together with windowRows this bounds the cache at 4 x 256 = 1024 rows.
constexpr size_t keptWindows = 4;

} // namespace

bool ReportGrid::loadFromFile(const QString &path)
{
    // Read into a grid of its own, so a failure leaves this one as it was; success replaces
    // everything, page settings and read rows included.
    std::optional<ReportGrid> loaded = ReportGridFile::read(path);
    if (!loaded)
        return false;
    *this = std::move(*loaded);
    return true;
}

bool ReportGrid::saveToFile(const QString &path) const
{
    return ReportGridFile::write(*this, path);
}

void ReportGrid::setSize(int rows, int columns)
{
    m_columns = std::max(0, columns);
    // Rows start with no packed cells at all; cells past the end of a row's string count as empty.
    m_rows.assign(size_t(std::max(0, rows)), Row{});
    m_columnWidths.assign(size_t(m_columns), 默认列宽);
    m_merges.clear();
    m_formats.clear();
    m_readRows = 0;
    // Letting go of the reader also ends the grid's tie to whatever the reader refers to.
    m_reader = {};
    m_windows.clear();
    m_unreadRows = 0;
}

void ReportGrid::setRowHeight(int row, int count, int height)
{
    // Only own rows can hold a height. Setting 0, or a negative height, returns a row to the
    // height its fonts give.
    const int last = std::min(ownRows(), row + count - 1);
    for (int r = std::max(1, row); r <= last; ++r)
        m_rows[size_t(r - 1)].height = std::max(0, height);
}

void ReportGrid::setColumnWidth(int column, int count, int width)
{
    const int last = std::min(m_columns, column + count - 1);
    for (int c = std::max(1, column); c <= last; ++c)
        m_columnWidths[size_t(c - 1)] = std::max(0, width);
}

void ReportGrid::mergeCells(int row, int firstColumn, int rowCount, int lastColumn)
{
    // The last argument is a column, not a count as in the format setters: mergeCells(1, 2, 1, 4)
    // covers columns 2 to 4, three columns.
    CellRange range{row, firstColumn, rowCount, lastColumn - firstColumn + 1};
    if (!clip(range))
        return;
    // Dropping whatever the new range touches keeps merges from overlapping, which is why cellAt
    // may stop at the first one that holds the cell.
    m_merges.removeIf([&range](const CellRange &merge) { return merge.intersects(range); });
    // A single cell is not stored as a merge, so passing one only undoes the merge that held it.
    if (range.rows > 1 || range.columns > 1)
        m_merges.append(range);
}

void ReportGrid::appendRow()
{
    // A further own row would shift the numbers of the read rows after it, and with them the
    // formats set on those rows.
    if (m_readRows == 0)
        m_rows.emplace_back();
}

void ReportGrid::appendRow(std::span<const QUtf8StringView> texts)
{
    if (m_readRows == 0)
        m_rows.push_back(packed(texts, m_columns));
}

void ReportGrid::appendReadRows(int count, RowReader reader)
{
    // Counts add up, but the latest reader answers for the whole stretch of read rows, so windows
    // filled by an earlier one must go.
    m_readRows += std::max(0, count);
    m_reader = std::move(reader);
    m_windows.clear();
}

// The pointer leads into a cached window and holds only until that window is dropped; cellText
// copies its text out at once.
const ReportGrid::Row *ReportGrid::readRow(int index) const
{
    const auto window = std::find_if(m_windows.begin(), m_windows.end(), [index](const Window &w) {
        return index >= w.first && index < w.first + int(w.rows.size());
    });
    if (window != m_windows.end()) {
        // Moves the window just used to the back and keeps the order of the others, so the front
        // one is the least recently used.
        std::rotate(window, window + 1, m_windows.end());
        return &m_windows.back().rows[size_t(index - m_windows.back().first)];
    }
    Window read;
    // Windows start at multiples of 256, so they don't overlap. Index 700 falls in the window from
    // 512; with 750 read rows that window asks for 750 - 512 = 238 rows.
    read.first = index - index % windowRows;
    const int count = std::min(windowRows, m_readRows - read.first);
    read.rows.reserve(size_t(count));
    const bool ok = m_reader && m_reader(read.first, count, [&](std::span<const QUtf8StringView> texts) {
                        if (int(read.rows.size()) < count)
                            read.rows.push_back(packed(texts, m_columns));
                    });
    // A short window will do as long as it reaches the wanted row. A failure is not remembered:
    // the next request for the row calls the reader again and, if that fails too, counts again.
    if (!ok || int(read.rows.size()) <= index - read.first) {
        ++m_unreadRows;
        return nullptr;
    }
    if (m_windows.size() >= keptWindows)
        m_windows.erase(m_windows.begin());
    m_windows.push_back(std::move(read));
    return &m_windows.back().rows[size_t(index - m_windows.back().first)];
}

// Builds a row's packed string straight from UTF-8, in the same layout appendCell writes. Texts
// beyond the column count are cut off first.
ReportGrid::Row ReportGrid::packed(std::span<const QUtf8StringView> texts, int columns)
{
    texts = texts.first(std::min(texts.size(), size_t(std::max(0, columns))));
    // UTF-8 never takes fewer bytes than UTF-16 takes code units, so the
    // bytes bound each cell; a cell that long needs the long header.
    qsizetype bound = 0;
    for (const QUtf8StringView text : texts)
        bound += 3 + text.size();
    QVarLengthArray<QChar, 512> buffer(bound);
    QChar *out = buffer.data();
    for (const QUtf8StringView text : texts) {
        // The decoded length is known only afterwards, so the header's place is reserved by byte
        // count and filled in later. A Chinese character of three bytes reserves one place,
        // decodes to one QChar and gets the header 1.
        QChar *header = out;
        out += headerSize(text.size());
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QChar *end = decoder.appendToBuffer(out, QByteArrayView(text.data(), text.size()));
        const qsizetype length = end - out;
        if (headerSize(text.size()) == 1) {
            header[0] = QChar(char16_t(length));
        } else {
            // Only a text of 0xFFFF bytes or more lands here; its header
            // keeps three places even when it decodes shorter.
            header[0] = QChar(longLength);
            header[1] = QChar(char16_t(quint32(length) >> 16));
            header[2] = QChar(char16_t(quint32(length) & 0xFFFF));
        }
        out = end;
    }
    Row row;
    // Copies only the part in use, so the row kept does not carry the spare room of the estimate.
    row.texts = QString(buffer.data(), out - buffer.data());
    return row;
}

void ReportGrid::setCellText(int row, int column, const QString &text)
{
    if (row < 1 || row > ownRows() || column < 1 || column > m_columns)
        return;
    QString &packed = m_rows[size_t(row - 1)].texts;
    const auto [pos, missing] = findCell(packed, column - 1);
    // Stays at pos when the cell is not stored yet; then nothing old is cut out below.
    qsizetype oldEnd = pos;
    if (missing == 0 && pos < packed.size()) {
        const auto [start, length] = cellSpan(packed, pos);
        oldEnd = start + length;
    }
    // Rebuilds the row as the cells before, empty cells for any gap, the new text, and the cells
    // after. With two cells stored, setting column 4 finds one missing and adds an empty column 3
    // first.
    QString next;
    next.reserve(pos + missing + headerSize(text.size()) + text.size() + (packed.size() - oldEnd));
    next.append(QStringView(packed).left(pos));
    for (int i = 0; i < missing; ++i)
        appendCell(next, QString());
    appendCell(next, text);
    next.append(QStringView(packed).mid(oldEnd));
    packed = std::move(next);
}

void ReportGrid::setAlignment(int firstRow, int firstColumn, int rowCount, int columnCount, int code)
{
    addFormat(firstRow, firstColumn, rowCount, columnCount, FormatKind::Alignment, code);
}

void ReportGrid::setLines(int firstRow, int firstColumn, int rowCount, int columnCount, int code)
{
    addFormat(firstRow, firstColumn, rowCount, columnCount, FormatKind::Lines, code);
}

void ReportGrid::setFontSize(int firstRow, int firstColumn, int rowCount, int columnCount, int size)
{
    addFormat(firstRow, firstColumn, rowCount, columnCount, FormatKind::FontSize, size);
}

void ReportGrid::setFontName(int firstRow, int firstColumn, int rowCount, int columnCount, const QString &face)
{
    addFormat(firstRow, firstColumn, rowCount, columnCount, FormatKind::FontName, 0, face);
}

QString ReportGrid::cellText(int row, int column) const
{
    if (row < 1 || row > rowCount() || column < 1 || column > m_columns)
        return {};
    // Read rows count from 0 after the own rows: with 4 own rows, row 5 is read row 0.
    const Row *held = row <= ownRows() ? &m_rows[size_t(row - 1)] : readRow(row - ownRows() - 1);
    if (!held)
        return {};
    const QString &packed = held->texts;
    const auto [pos, missing] = findCell(packed, column - 1);
    if (missing > 0 || pos >= packed.size())
        return {};
    const auto [start, length] = cellSpan(packed, pos);
    return packed.mid(start, length);
}

CellFormat ReportGrid::format(int row, int column) const
{
    CellFormat result;
    bool found[4] = {false, false, false, false};
    int left = 4;
    // Goes from the newest range to the oldest and takes the first hit of each kind, ending early
    // once all four are settled. A font size of 0 counts as a hit too, so it brings back the
    // default size over an older range.
    for (auto it = m_formats.rbegin(); it != m_formats.rend() && left > 0; ++it) {
        const int kind = int(it->kind);
        if (found[kind] || !it->range.contains(row, column))
            continue;
        found[kind] = true;
        --left;
        switch (it->kind) {
        case FormatKind::Alignment:
            result.alignment = it->value;
            break;
        case FormatKind::Lines:
            result.lines = it->value;
            break;
        case FormatKind::FontSize:
            result.fontSize = it->value > 0 ? it->value : 默认字号;
            break;
        case FormatKind::FontName:
            result.fontName = it->face;
            break;
        }
    }
    return result;
}

int ReportGrid::columnWidth(int column) const
{
    return column >= 1 && column <= m_columns ? m_columnWidths[size_t(column - 1)] : 0;
}

int ReportGrid::totalWidth() const
{
    int total = 0;
    for (int width : m_columnWidths)
        total += width;
    return total;
}

bool ReportGrid::heightIsSet(int row) const
{
    return row >= 1 && row <= ownRows() && m_rows[size_t(row - 1)].height > 0;
}

int ReportGrid::rowHeight(int row) const
{
    if (row < 1 || row > rowCount())
        return 0;
    const int set = row <= ownRows() ? m_rows[size_t(row - 1)].height : 0;
    return set > 0 ? set : defaultHeight(row);
}

int ReportGrid::defaultHeight(int row) const
{
    // Without columns there is no cell to measure, so the default size gives the height.
    int tallest = m_columns > 0 ? 0 : 默认字号;
    for (int c = 1; c <= m_columns; ++c)
        tallest = std::max(tallest, format(row, c).fontSize);
    return heightFor(tallest);
}

// Each height that comes from fonts passes through here, which keeps rowHeight, rowHeights and
// heightRuns in agreement.
int ReportGrid::heightFor(int fontSize)
{
    return int(std::lround(1.5 * units::字号点数(fontSize)));
}

std::vector<int> ReportGrid::rowHeights() const
{
    // Rows covered by the same font-size ranges have the same default height,
    // and long runs of rows share them, so each run is worked out once.
    std::vector<const RangeFormat *> sizes;
    // The pointers stay valid because nothing in this method changes m_formats.
    for (const RangeFormat &format : m_formats)
        if (format.kind == FormatKind::FontSize)
            sizes.push_back(&format);
    std::vector<int> heights(static_cast<size_t>(rowCount()));
    std::vector<const RangeFormat *> covering;
    std::vector<const RangeFormat *> previous;
    int previousHeight = -1;
    for (int r = 1; r <= rowCount(); ++r) {
        if (const int set = r <= ownRows() ? m_rows[size_t(r - 1)].height : 0; set > 0) {
            heights[size_t(r - 1)] = set;
            continue;
        }
        covering.clear();
        for (const RangeFormat *format : sizes)
            if (r >= format->range.row && r <= format->range.lastRow())
                covering.push_back(format);
        // The test for -1 matters when no range covers the first measured row: covering then
        // equals the still empty previous although no height has been worked out.
        if (previousHeight < 0 || covering != previous) {
            int tallest = m_columns > 0 ? 0 : 默认字号;
            for (int c = 1; c <= m_columns; ++c) {
                int size = 默认字号;
                // Newest first, the same rule as in format(); the two must change together.
                for (auto it = covering.rbegin(); it != covering.rend(); ++it)
                    if (c >= (*it)->range.column && c <= (*it)->range.lastColumn()) {
                        size = (*it)->value > 0 ? (*it)->value : 默认字号;
                        break;
                    }
                tallest = std::max(tallest, size);
            }
            previousHeight = heightFor(tallest);
            previous = covering;
        }
        heights[size_t(r - 1)] = previousHeight;
    }
    return heights;
}

std::vector<ReportGrid::HeightRun> ReportGrid::heightRuns() const
{
    std::vector<HeightRun> runs;
    const auto add = [&runs](int firstRow, int rows, int height) {
        if (!runs.empty() && runs.back().height == height && runs.back().firstRow + runs.back().rows == firstRow)
            runs.back().rows += rows;
        else
            runs.push_back(HeightRun{firstRow, rows, height});
    };
    // Own rows may each have a height set, so they are asked one at a time; add joins neighbours
    // of equal height.
    for (int r = 1; r <= ownRows(); ++r)
        add(r, 1, rowHeight(r));
    if (m_readRows == 0)
        return runs;
    // Among read rows the height changes only where a font-size range begins or ends.
    std::vector<int> edges{ownRows() + 1, rowCount() + 1};
    for (const RangeFormat &format : m_formats) {
        if (format.kind != FormatKind::FontSize)
            continue;
        // With 4 own and 100 read rows the edges start as 5 and 105. A size range over rows 2 to
        // 50 adds only 51, so rows 5 and 51 are measured for all hundred.
        for (const int edge : {format.range.row, format.range.lastRow() + 1})
            if (edge > ownRows() + 1 && edge <= rowCount())
                edges.push_back(edge);
    }
    std::sort(edges.begin(), edges.end());
    // Ranges often share an edge; a repeated one would produce a run of no rows.
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        add(edges[i], edges[i + 1] - edges[i], defaultHeight(edges[i]));
    return runs;
}

CellRange ReportGrid::cellAt(int row, int column) const
{
    for (const CellRange &merge : m_merges)
        if (merge.contains(row, column))
            return merge;
    return CellRange{row, column, 1, 1};
}

// Cuts the range to the grid, or returns false and leaves it alone when nothing is inside. Three
// rows from row 0 end at row 2, so rows 1 and 2 remain.
bool ReportGrid::clip(CellRange &range) const
{
    if (range.rows < 1 || range.columns < 1)
        return false;
    const int firstRow = std::max(1, range.row);
    const int lastRow = std::min(rowCount(), range.lastRow());
    const int firstColumn = std::max(1, range.column);
    const int lastColumn = std::min(m_columns, range.lastColumn());
    if (firstRow > lastRow || firstColumn > lastColumn)
        return false;
    range = CellRange{firstRow, firstColumn, lastRow - firstRow + 1, lastColumn - firstColumn + 1};
    return true;
}

void ReportGrid::addFormat(int firstRow, int firstColumn, int rowCount, int columnCount, FormatKind kind, int value,
                           const QString &face)
{
    // Cut to the present size, so rows appended later are not covered by this format.
    CellRange range{firstRow, firstColumn, rowCount, columnCount};
    if (!clip(range))
        return;
    // A range wholly under the new one can never show again.
    std::erase_if(m_formats, [&](const RangeFormat &format) {
        // Both corners inside means the whole older range is inside. One that is only partly
        // covered stays, since it still shows outside the new range.
        return format.kind == kind && range.contains(format.range.row, format.range.column) &&
               range.contains(format.range.lastRow(), format.range.lastColumn());
    });
    m_formats.push_back(RangeFormat{range, kind, value, face});
}

} // namespace printing
