/*
 * Feeds rows from a caller, a callback or an item model to a format-specific sink, which writes
 * them to one spreadsheet file. Model rows and QVariant lists are first turned into typed cells,
 * and all rows then pass through the span form of addRow(), which fits them to the header's width.
 * The writer keeps the outcome in its flags: a sink error or a progress callback answering false
 * makes later rows refused. finish() must come last, since only it has the sink put the file in
 * place and tells written, cancelled and failed apart.
 */
#include "export/core/table_export.h"

#include "export/core/csv_table_sink.h"
#include "export/core/xlsx_table_sink.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QFileInfo>

#include <vector>

using namespace Qt::StringLiterals;

namespace exporting {

namespace {

// Progress is asked every this many rows: often enough for a dialog to
// answer a click at once, seldom enough to cost nothing.
constexpr qint64 progressEvery = 256;

// Building a sink does not open the target yet; that happens in start(), which can report an
// error.
std::unique_ptr<TableWriter::Sink> sinkFor(TableFormat format, const QString &path)
{
    if (format == TableFormat::Csv)
        return std::make_unique<CsvTableSink>(path);
    return std::make_unique<XlsxTableSink>(path);
}

} // namespace

TableFormat formatOfPath(const QString &path)
{
    // Only the last suffix counts: "list.CSV" is CSV, while "list.csv.bak" and a name without a
    // suffix give XLSX.
    return QFileInfo(path).suffix().compare(u"csv"_s, Qt::CaseInsensitive) == 0 ? TableFormat::Csv : TableFormat::Xlsx;
}

QString suffixOf(TableFormat format)
{
    return format == TableFormat::Csv ? u"csv"_s : u"xlsx"_s;
}

TableCell TableCell::ofText(QStringView text)
{
    TableCell cell;
    cell.kind = Kind::Text;
    cell.text = text;
    return cell;
}

TableCell TableCell::ofUtf8(QUtf8StringView text)
{
    TableCell cell;
    cell.kind = Kind::Utf8Text;
    cell.utf8 = text;
    return cell;
}

TableCell TableCell::ofNumber(double number)
{
    TableCell cell;
    cell.kind = Kind::Number;
    cell.number = number;
    return cell;
}

TableCell TableCell::ofDateTime(const QDateTime &value)
{
    // The date and time are taken as the value shows them in its own time zone, without
    // conversion.
    return value.isValid() ? ofDateTime(value.date(), value.time()) : TableCell();
}

TableCell TableCell::ofDateTime(QDate date, QTime time)
{
    // Spreadsheet dates start in 1900; earlier ones mean "not set" here.
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return {};
    TableCell cell;
    cell.kind = Kind::DateTime;
    cell.date = date;
    // A valid date with an invalid time is kept and stands at midnight.
    cell.time = time.isValid() ? time : QTime(0, 0);
    return cell;
}

TableCell TableCell::ofDate(QDate date)
{
    if (!date.isValid() || date.year() < 1900 || date.year() > 9999)
        return {};
    TableCell cell;
    cell.kind = Kind::Date;
    cell.date = date;
    return cell;
}

// A constructor cannot return an error, so a failed start is recorded: addRow() then refuses rows
// and finish() answers Failed. The sink gets m_options because options has already been moved
// from.
TableWriter::TableWriter(const QString &path, TableFormat format, const QStringList &headers, TableOptions options)
    : m_path(path), m_columns(int(headers.size())), m_options(std::move(options)), m_sink(sinkFor(format, path))
{
    if (!m_sink->start(headers, m_options))
        fail(m_sink->reason());
}

// Defined here because unique_ptr needs the complete Sink type to delete it, and the public header
// only declares that type.
TableWriter::~TableWriter() = default;

// Answers false so that callers can return its result directly. Both values go in through one
// arg() call, so a "%2" inside the path is not filled in by mistake.
bool TableWriter::fail(const QString &reason)
{
    m_failed = true;
    m_error = u"无法导出到“%1”：%2"_s.arg(QDir::toNativeSeparators(m_path), reason);
    return false;
}

bool TableWriter::reportProgress(bool finishing)
{
    if (!m_options.progress || m_cancelled)
        return !m_cancelled;
    // Rows share 0 to 98, and 99 marks the start of finishing. With 1000 rows expected, row 256
    // gives 256 * 98 / 1000 = 25; more rows than expected stay at 98.
    int percent = 0;
    // Once the file is being put together (an XLSX packed), how far it has
    // got cannot be told: -1 says so rather than a 99 that stands for seconds.
    if (finishing)
        percent = m_putTogether ? -1 : 99;
    else if (m_options.expectedRows > 0)
        percent = int(qMin<qint64>(98, m_rows * 98 / m_options.expectedRows));
    // A cancel is final: the callback is not asked again after answering false.
    if (!m_options.progress(percent))
        m_cancelled = true;
    return !m_cancelled;
}

bool TableWriter::addRow(std::span<const TableCell> cells)
{
    if (m_failed || m_cancelled || m_finished)
        return false;
    bool ok = false;
    if (cells.size() == size_t(m_columns)) {
        ok = m_sink->addRow(cells);
    } else {
        // Sinks rely on the header's width, so a short row is filled up with empty cells and a
        // long one is cut.
        std::vector<TableCell> padded;
        padded.resize(size_t(m_columns));
        std::copy_n(cells.begin(), qMin(cells.size(), padded.size()), padded.begin());
        ok = m_sink->addRow(padded);
    }
    if (!ok)
        return fail(m_sink->reason());
    // Counted only once the sink has accepted the row, and before progress is asked, so the
    // percent includes it.
    ++m_rows;
    return m_rows % progressEvery != 0 || reportProgress(false);
}

bool TableWriter::addRow(const QVariantList &values)
{
    // Texts converted from other types live here while the row is written.
    QStringList texts;
    // Each value adds at most one string, so the list never regrows while cells hold views of its
    // strings.
    texts.reserve(values.size());
    std::vector<TableCell> cells;
    cells.reserve(size_t(values.size()));
    for (const QVariant &value : values) {
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            cells.push_back({});
            break;
        case QMetaType::QString:
            texts.append(value.toString());
            cells.push_back(TableCell::ofText(texts.back()));
            break;
        case QMetaType::QDateTime:
            cells.push_back(TableCell::ofDateTime(value.toDateTime()));
            break;
        case QMetaType::QDate:
            cells.push_back(TableCell::ofDate(value.toDate()));
            break;
        case QMetaType::Bool:
            cells.push_back(TableCell::ofText(value.toBool() ? u"是" : u"否"));
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
        case QMetaType::Float:
            cells.push_back(TableCell::ofNumber(value.toDouble()));
            break;
        default:
            texts.append(value.toString());
            cells.push_back(value.isNull() ? TableCell() : TableCell::ofText(texts.back()));
            break;
        }
    }
    return addRow(std::span<const TableCell>(cells));
}

ExportResult TableWriter::finish()
{
    if (m_finished)
        return m_failed ? ExportResult::Failed : m_cancelled ? ExportResult::Cancelled : ExportResult::Written;
    // Set before any callback runs, so a row added from inside progress is refused.
    m_finished = true;
    if (!m_failed && !m_cancelled && reportProgress(true)) {
        // Progress has had its last call with 99; from here the sink's keepGoing calls report -1.
        m_putTogether = true;
        if (m_sink->finish([this] { return reportProgress(true); })) {
            m_sink.reset();
            return ExportResult::Written;
        }
        // The sink also answers false after a cancel, which is no error and has no reason to
        // record. The reason must be read before the sink is dropped.
        if (!m_cancelled)
            fail(m_sink->reason());
    }
    // Dropping the sink removes everything it wrote.
    m_sink.reset();
    return m_failed ? ExportResult::Failed : ExportResult::Cancelled;
}

QString TableWriter::errorString() const
{
    return m_error;
}

qint64 TableWriter::rowsWritten() const
{
    return m_rows;
}

ExportResult exportTable(const QString &path, TableFormat format, const QStringList &headers,
                         const std::function<bool(QVariantList &row)> &next, const TableOptions &options,
                         QString *error)
{
    TableWriter writer(path, format, headers, options);
    QVariantList row;
    while (next(row)) {
        if (!writer.addRow(row))
            break;
        // next may append to the row, as exportModel() does, so it must start empty each time.
        row.clear();
    }
    // Called however the loop ended, as it tells a full export from a cancelled or failed one.
    const ExportResult result = writer.finish();
    if (result == ExportResult::Failed && error)
        *error = writer.errorString();
    return result;
}

ExportResult exportModel(const QAbstractItemModel &model, const QString &path, TableFormat format, TableOptions options,
                         QString *error)
{
    const int columns = model.columnCount();
    QStringList headers;
    for (int column = 0; column < columns; ++column)
        headers << model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // Counted once, so rows appended to the model while progress handles events are not exported.
    const int rows = model.rowCount();
    if (options.expectedRows == 0)
        options.expectedRows = rows;
    int row = 0;
    return exportTable(
        path, format, headers,
        [&](QVariantList &cells) {
            if (row >= rows)
                return false;
            for (int column = 0; column < columns; ++column)
                cells << model.data(model.index(row, column), Qt::DisplayRole);
            ++row;
            return true;
        },
        options, error);
}

} // namespace exporting
