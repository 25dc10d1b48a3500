#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTime>
#include <QUtf8StringView>
#include <QVariantList>

#include <functional>
#include <memory>
#include <span>

class QAbstractItemModel;

// Any table (a header row and rows of cells) written to a spreadsheet file,
// CSV or XLSX, row by row so that memory stays the same however many rows
// there are, and whole or not at all: the file at the path is replaced only
// once the new one is complete; a cancelled or failed export leaves the old
// file (or no file) as it was.
//
// CSV: UTF-8 with a byte-order mark, RFC 4180 quoting, CRLF line ends, and a
// value that starts with =, +, -, @, a tab or a carriage return gets a leading
// ' so that no spreadsheet runs it as a formula.
// XLSX: one sheet, header row bold and frozen, text cells always text (an
// 18-digit identity number stays those digits), date-times real dates shown
// "yyyy-mm-dd hh:mm" (dates alone "yyyy-mm-dd"), numbers numbers, columns as
// wide as their content (within a cap). Line breaks in a text are kept as
// line feeds, the only break a spreadsheet cell shows.
//
// Typical use, for a table held in a model:
//
//     exporting::TableOptions options;
//     options.sheetName = u"统计"_s;
//     options.progress = [&](int percent) { ...; return !cancelled; };
//     QString error;
//     switch (exporting::exportModel(model, path, exporting::formatOfPath(path), options, &error)) { ... }
//
// or row by row from any source:
//
//     exporting::TableWriter writer(path, format, headers, options);
//     for (...) if (!writer.addRow(QVariantList{name, count, when})) break;
//     const exporting::ExportResult result = writer.finish(); // error: writer.errorString()
namespace exporting {

enum class TableFormat { Csv, Xlsx };

// By the file's suffix: ".csv" (any case) is CSV, anything else XLSX.
TableFormat formatOfPath(const QString &path);
// "csv" or "xlsx".
QString suffixOf(TableFormat format);

enum class ExportResult {
    Written,   // the file is complete at the path
    Cancelled, // progress answered false; nothing was written
    Failed,    // errorString() / *error says why; nothing was written
};

struct TableOptions
{
    // XLSX: the sheet's name (characters Excel refuses in one become "_",
    // cut to 31 characters); empty: "Sheet1". Ignored for CSV.
    QString sheetName;
    // XLSX: the document's title property (what the table is, e.g. which
    // records). Ignored for CSV, which has no place for it outside the table.
    QString title;
    // The number of rows expected, for the percent given to progress; 0:
    // unknown (progress then gets 0 until the end).
    qint64 expectedRows = 0;
    // Called every few hundred rows and while the file is finished, with the
    // percent done (0..99), then -1 while the finished file is put together
    // (its share cannot be told); answer false to cancel. May be empty. A
    // dialog that handles events here keeps the window responsive.
    std::function<bool(int percent)> progress;
};

// One cell. The views are not copied: what they point to must stay valid
// until the addRow() that gets the cell returns.
struct TableCell
{
    enum class Kind : quint8 { Empty, Text, Utf8Text, Number, DateTime, Date };

    Kind kind = Kind::Empty;
    QStringView text;     // Text
    QUtf8StringView utf8; // Utf8Text: the same as Text, for text already in UTF-8
    double number = 0;    // Number
    QDate date;           // DateTime, Date
    QTime time;           // DateTime

    static TableCell empty() { return {}; }
    static TableCell ofText(QStringView text);
    static TableCell ofUtf8(QUtf8StringView text);
    static TableCell ofNumber(double number);
    // Invalid, null, or before 1900 (no spreadsheet date): an empty cell.
    static TableCell ofDateTime(const QDateTime &value);
    static TableCell ofDateTime(QDate date, QTime time);
    static TableCell ofDate(QDate date);
};

// Writes one table to one file. Construct, addRow() each row in order,
// finish(). Destroyed without finish() (or after a failure) it leaves
// nothing behind.
class TableWriter
{
public:
    TableWriter(const QString &path, TableFormat format, const QStringList &headers, TableOptions options = {});
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    // Cells in header order; fewer leave the rest empty, more are ignored.
    // False once the export failed or was cancelled: stop adding then and
    // call finish() for which.
    bool addRow(std::span<const TableCell> cells);
    // QString (and anything else that converts to a string): text;
    // QDateTime / QDate: a date; int, qint64, uint, double...: a number;
    // bool: 是/否; null or invalid: empty.
    bool addRow(const QVariantList &cells);

    // Completes the file and puts it in place, or (after a failure or a
    // cancel) drops it.
    ExportResult finish();
    // Why it failed, for the clerk: "无法导出到“<path>”：<reason>".
    QString errorString() const;
    qint64 rowsWritten() const;

    class Sink;

private:
    bool reportProgress(bool finishing);
    bool fail(const QString &reason);

    QString m_path;
    int m_columns = 0;
    TableOptions m_options;
    std::unique_ptr<Sink> m_sink;
    qint64 m_rows = 0;
    QString m_error;
    bool m_failed = false;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_putTogether = false;
};

// The whole table in one call: next fills row with the next row's cells and
// answers false when there are no more. *error gets errorString() on failure.
ExportResult exportTable(const QString &path, TableFormat format, const QStringList &headers,
                         const std::function<bool(QVariantList &row)> &next, const TableOptions &options,
                         QString *error);

// A model's rows as a table: headers from the horizontal header's display
// text, cells from each index's Qt::DisplayRole (QDateTime stays a date, a
// number a number). Top-level rows only. expectedRows is the model's row
// count when options leave it 0.
ExportResult exportModel(const QAbstractItemModel &model, const QString &path, TableFormat format, TableOptions options,
                         QString *error);

} // namespace exporting
