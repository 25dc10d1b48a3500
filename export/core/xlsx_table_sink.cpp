#include "export/core/xlsx_table_sink.h"

#include "store/saved_file.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <memory>

#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace exporting {

namespace {

// Widths in Excel's units (the width of a digit). A Chinese character takes
// about two; no column grows past this, so one long 备注 does not push the
// rest of the sheet off screen.
constexpr int widestColumn = 60;
constexpr double padding = 2;

// Display width of the widest line of a UTF-8 text: one for ASCII and the
// two-byte sequences (Latin, Greek, Cyrillic), two for what follows (CJK).
int displayWidth(QByteArrayView utf8)
{
    int widest = 0;
    int width = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            widest = qMax(widest, width);
            width = 0;
        } else if (byte < 0x80 || (byte >= 0xC0 && byte < 0xE0)) {
            ++width;
        } else if (byte >= 0xE0) {
            width += 2;
        }
    }
    return qMax(widest, width);
}

QString libraryReason(lxw_error code)
{
    switch (code) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return u"内存不足。"_s;
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return u"无法写入临时文件（磁盘可能已满）。"_s;
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return u"有一项文字超过了XLSX单元格能容纳的32767个字符。"_s;
    default:
        break;
    }
    return QString::fromUtf8(lxw_strerror(code));
}

// Excel refuses these in a sheet name, and names longer than 31 characters.
QByteArray sheetNameOf(const QString &name)
{
    QString clean = name.trimmed();
    for (QChar &c : clean)
        if (QStringView(u"[]:*?/\\").contains(c))
            c = u'_';
    while (clean.startsWith(u'\''))
        clean.remove(0, 1);
    while (clean.endsWith(u'\''))
        clean.chop(1);
    const QList<uint> characters = clean.toUcs4();
    if (characters.size() > 31)
        clean = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), 31);
    return clean.isEmpty() ? QByteArray("Sheet1") : clean.toUtf8();
}

lxw_datetime toLibrary(QDate date, QTime time)
{
    return lxw_datetime{date.year(), date.month(),  date.day(),
                        time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

} // namespace

XlsxTableSink::XlsxTableSink(const QString &path)
    : m_out(path), m_scratch(QDir(QDir::tempPath()).filePath(u"xiuhe-export-XXXXXX"_s))
{
}

XlsxTableSink::~XlsxTableSink()
{
    // Dropped unfinished: free the workbook without writing it.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

bool XlsxTableSink::written(int code)
{
    if (code == LXW_NO_ERROR)
        return true;
    m_reason = libraryReason(lxw_error(code));
    return false;
}

bool XlsxTableSink::start(const QStringList &headers, const TableOptions &options)
{
    // The target's folder is checked first, so a wrong folder is told before
    // any row is written, and the old file stays until the copy commits.
    if (!m_out.open(QIODevice::WriteOnly)) {
        m_reason = m_out.errorString();
        return false;
    }
    if (!m_scratch.isValid()) {
        m_reason = u"无法建立临时文件夹：%1"_s.arg(m_scratch.errorString());
        return false;
    }
    const QByteArray workbookPath = QFile::encodeName(m_scratch.filePath(u"table.xlsx"_s));
    QByteArray scratchPath = QFile::encodeName(m_scratch.path());
    lxw_workbook_options settings{};
    settings.constant_memory = LXW_TRUE;
    settings.tmpdir = scratchPath.data();
    m_workbook = workbook_new_opt(workbookPath.constData(), &settings);
    if (!m_workbook) {
        m_reason = libraryReason(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    if (!options.title.isEmpty()) {
        QByteArray title = options.title.toUtf8();
        lxw_doc_properties properties{};
        properties.title = title.data();
        if (!written(workbook_set_properties(m_workbook, &properties)))
            return false;
    }
    m_sheet = workbook_add_worksheet(m_workbook, sheetNameOf(options.sheetName).constData());
    if (!m_sheet) {
        m_reason = libraryReason(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return false;
    }
    m_header = workbook_add_format(m_workbook);
    format_set_bold(m_header);
    m_dateTime = workbook_add_format(m_workbook);
    format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm");
    m_dateTimeSeconds = workbook_add_format(m_workbook);
    format_set_num_format(m_dateTimeSeconds, "yyyy-mm-dd hh:mm:ss");
    m_date = workbook_add_format(m_workbook);
    format_set_num_format(m_date, "yyyy-mm-dd");

    m_widths.assign(size_t(headers.size()), 0);
    for (qsizetype column = 0; column < headers.size(); ++column) {
        const QByteArray name = headers.at(column).toUtf8();
        m_widths[size_t(column)] = displayWidth(name) + 1; // bold
        if (!written(worksheet_write_string(m_sheet, 0, lxw_col_t(column), name.constData(), m_header)))
            return false;
    }
    worksheet_freeze_panes(m_sheet, 1, 0);
    return true;
}

bool XlsxTableSink::writeText(int column, QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return true;
    m_text.resize(0); // keeps its capacity: no allocation per cell
    m_text.append(utf8.data(), utf8.size());
    // A cell breaks its lines at a line feed only; a carriage return would
    // show as a stray character.
    if (m_text.contains('\r')) {
        m_text.replace("\r\n", "\n");
        m_text.replace('\r', '\n');
    }
    int &width = m_widths[size_t(column)];
    width = qMax(width, displayWidth(m_text));
    return written(worksheet_write_string(m_sheet, m_row, lxw_col_t(column), m_text.constData(), nullptr));
}

bool XlsxTableSink::addRow(std::span<const TableCell> cells)
{
    if (m_row + 1 >= LXW_ROW_MAX) {
        m_reason = u"一张XLSX工作表最多容纳%1行，请改为导出CSV文件。"_s.arg(LXW_ROW_MAX - 1);
        return false;
    }
    ++m_row;
    for (size_t i = 0; i < cells.size(); ++i) {
        const TableCell &cell = cells[i];
        const int column = int(i);
        bool ok = true;
        switch (cell.kind) {
        case TableCell::Kind::Empty:
            break;
        case TableCell::Kind::Text:
            ok = writeText(column, cell.text.toUtf8());
            break;
        case TableCell::Kind::Utf8Text:
            ok = writeText(column, QByteArrayView(cell.utf8.data(), cell.utf8.size()));
            break;
        case TableCell::Kind::Number: {
            ok = written(worksheet_write_number(m_sheet, m_row, lxw_col_t(column), cell.number, nullptr));
            const int digits = int(QByteArray::number(cell.number, 'g', 15).size());
            m_widths[i] = qMax(m_widths[i], digits);
            break;
        }
        case TableCell::Kind::DateTime: {
            lxw_datetime when = toLibrary(cell.date, cell.time);
            const bool seconds = cell.time.second() != 0;
            ok = written(worksheet_write_datetime(m_sheet, m_row, lxw_col_t(column), &when,
                                                  seconds ? m_dateTimeSeconds : m_dateTime));
            m_widths[i] = qMax(m_widths[i], seconds ? 19 : 16);
            break;
        }
        case TableCell::Kind::Date: {
            lxw_datetime when = toLibrary(cell.date, QTime(0, 0));
            ok = written(worksheet_write_datetime(m_sheet, m_row, lxw_col_t(column), &when, m_date));
            m_widths[i] = qMax(m_widths[i], 10);
            break;
        }
        }
        if (!ok)
            return false;
    }
    return true;
}

bool XlsxTableSink::finish(const std::function<bool()> &keepGoing)
{
    for (size_t column = 0; column < m_widths.size(); ++column) {
        const double width = qMin(m_widths[column], widestColumn) + padding;
        if (!written(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr)))
            return false;
    }
    // Packing the workbook takes a while on a long table; it runs aside so
    // that keepGoing can keep a progress dialog alive meanwhile. It cannot be
    // stopped half way: a cancel is honoured once it is done.
    lxw_workbook *workbook = std::exchange(m_workbook, nullptr);
    lxw_error result = LXW_NO_ERROR;
    std::unique_ptr<QThread> packing(QThread::create([workbook, &result] { result = workbook_close(workbook); }));
    packing->start();
    bool cancelled = false;
    // Often enough that the window answers as if nothing else were going on.
    while (!packing->wait(QDeadlineTimer(10)))
        if (!cancelled && !keepGoing())
            cancelled = true;
    if (cancelled)
        return false;
    if (!written(result))
        return false;
    return copyIntoPlace(keepGoing);
}

bool XlsxTableSink::copyIntoPlace(const std::function<bool()> &keepGoing)
{
    QFile packed(m_scratch.filePath(u"table.xlsx"_s));
    if (!packed.open(QIODevice::ReadOnly)) {
        m_reason = packed.errorString();
        return false;
    }
    QByteArray chunk;
    while (!packed.atEnd()) {
        chunk = packed.read(1 << 20);
        if (chunk.isEmpty() && packed.error() != QFileDevice::NoError) {
            m_reason = packed.errorString();
            return false;
        }
        if (m_out.write(chunk) != chunk.size()) {
            m_reason = store::writeFailure(m_out);
            return false;
        }
        if (!keepGoing()) {
            m_out.cancelWriting();
            return false;
        }
    }
    // Putting a long file in place waits for the disk: aside too, the window
    // kept alive meanwhile. Nothing here touches the file until it is done.
    // The packed copy goes there as well: freeing a long file's blocks takes
    // as long as a step of the window may.
    packed.close();
    bool committed = false;
    std::unique_ptr<QThread> committing(QThread::create([this, &committed, &packed] {
        committed = store::commitSaved(m_out, &m_reason);
        packed.remove();
    }));
    committing->start();
    while (!committing->wait(QDeadlineTimer(10)))
        keepGoing();
    return committed;
}

} // namespace exporting
