#pragma once

#include "export/core/table_sink.h"

#include <QByteArray>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace exporting {

// An XLSX workbook written by libxlsxwriter in its constant-memory mode (each
// row goes to a scratch file as it is added), assembled in a scratch folder
// and then copied into place through QSaveFile.
class XlsxTableSink final : public TableWriter::Sink
{
public:
    explicit XlsxTableSink(const QString &path);
    ~XlsxTableSink() override;

    bool start(const QStringList &headers, const TableOptions &options) override;
    bool addRow(std::span<const TableCell> cells) override;
    bool finish(const std::function<bool()> &keepGoing) override;
    QString reason() const override { return m_reason; }

private:
    bool written(int code);
    bool writeText(int column, QByteArrayView utf8);
    bool copyIntoPlace(const std::function<bool()> &keepGoing);

    QSaveFile m_out;
    QTemporaryDir m_scratch;
    lxw_workbook *m_workbook = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_header = nullptr;
    lxw_format *m_dateTime = nullptr;
    lxw_format *m_dateTimeSeconds = nullptr;
    lxw_format *m_date = nullptr;
    quint32 m_row = 0;
    std::vector<int> m_widths; // the widest content of each column, in character cells
    QByteArray m_text;         // the cell being written, NUL-terminated
    QString m_reason;
};

} // namespace exporting
