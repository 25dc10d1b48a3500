#include "export/core/csv_table_sink.h"

#include "store/saved_file.h"

#include <QStringView>

using namespace Qt::StringLiterals;

namespace exporting {

namespace {

// Rows go out in batches of about this many bytes: one write per row would
// cost a system call each on a long table.
constexpr qsizetype flushBytes = 1 << 16;

void appendNumber(QByteArray &out, double number)
{
    // Whole numbers without a decimal point or exponent, as a clerk typed them.
    if (number == double(qint64(number)) && qAbs(number) < 1e15)
        out += QByteArray::number(qint64(number));
    else
        out += QByteArray::number(number, 'g', 15);
}

void appendTwoDigits(QByteArray &out, int value)
{
    out += char('0' + value / 10);
    out += char('0' + value % 10);
}

// "2024-03-05", as the ISO form every spreadsheet reads as a date.
void appendDate(QByteArray &out, QDate date)
{
    out += QByteArray::number(date.year()).rightJustified(4, '0');
    out += '-';
    appendTwoDigits(out, date.month());
    out += '-';
    appendTwoDigits(out, date.day());
}

// "2024-03-05 07:08", with ":09" only when there are seconds.
void appendDateTime(QByteArray &out, QDate date, QTime time)
{
    appendDate(out, date);
    out += ' ';
    appendTwoDigits(out, time.hour());
    out += ':';
    appendTwoDigits(out, time.minute());
    if (time.second() != 0) {
        out += ':';
        appendTwoDigits(out, time.second());
    }
}

// A spreadsheet runs a cell that starts with one of these as a formula (a
// mother's name typed as "=HYPERLINK(...)" would be a live link). A CSV
// cell has no type to say "text", so the guard is a leading apostrophe:
// every spreadsheet then reads the cell as text, and a reader of the file
// sees why it is there. A signed plain number ("-1", "+86") reads as a
// number, never as a formula: it goes out as it is, so the apostrophe
// stands only before what would otherwise run.
bool runsAsFormula(QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return false;
    const char first = utf8.front();
    if (first == '=' || first == '@' || first == '\t' || first == '\r')
        return true;
    if (first != '+' && first != '-')
        return false;
    bool digit = false;
    bool point = false;
    for (const char c : utf8.sliced(1)) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return true;
    }
    return !digit;
}

} // namespace

void appendCsvField(QByteArray &out, QByteArrayView utf8)
{
    bool quote = false;
    for (const char c : utf8)
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (quote)
        out += '"';
    if (runsAsFormula(utf8))
        out += '\'';
    if (!quote) {
        out += utf8;
        return;
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < utf8.size(); ++i)
        if (utf8[i] == '"') {
            out += utf8.sliced(from, i + 1 - from);
            out += '"';
            from = i + 1;
        }
    out += utf8.sliced(from);
    out += '"';
}

bool CsvTableSink::start(const QStringList &headers, const TableOptions &)
{
    if (!m_out.open(QIODevice::WriteOnly)) {
        m_reason = m_out.errorString();
        return false;
    }
    m_buffer.reserve(flushBytes + 4096);
    // Without the mark, a spreadsheet on a Chinese desktop reads the file as GBK.
    m_buffer += "\xEF\xBB\xBF";
    for (qsizetype i = 0; i < headers.size(); ++i) {
        if (i > 0)
            m_buffer += ',';
        appendCsvField(m_buffer, headers.at(i).toUtf8());
    }
    m_buffer += "\r\n";
    return true;
}

bool CsvTableSink::addRow(std::span<const TableCell> cells)
{
    bool first = true;
    for (const TableCell &cell : cells) {
        if (!first)
            m_buffer += ',';
        first = false;
        switch (cell.kind) {
        case TableCell::Kind::Empty:
            break;
        case TableCell::Kind::Text:
            appendCsvField(m_buffer, cell.text.toUtf8());
            break;
        case TableCell::Kind::Utf8Text:
            appendCsvField(m_buffer, QByteArrayView(cell.utf8.data(), cell.utf8.size()));
            break;
        case TableCell::Kind::Number:
            appendNumber(m_buffer, cell.number);
            break;
        case TableCell::Kind::DateTime:
            appendDateTime(m_buffer, cell.date, cell.time);
            break;
        case TableCell::Kind::Date:
            appendDate(m_buffer, cell.date);
            break;
        }
    }
    m_buffer += "\r\n";
    return m_buffer.size() < flushBytes || flush();
}

bool CsvTableSink::flush()
{
    if (m_out.write(m_buffer) != m_buffer.size()) {
        m_reason = store::writeFailure(m_out);
        return false;
    }
    m_buffer.clear();
    return true;
}

bool CsvTableSink::finish(const std::function<bool()> &keepGoing)
{
    if (!flush())
        return false;
    if (!keepGoing()) {
        m_out.cancelWriting();
        return false;
    }
    return store::commitSaved(m_out, &m_reason);
}

} // namespace exporting
