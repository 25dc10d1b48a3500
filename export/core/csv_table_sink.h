#pragma once

#include "export/core/table_sink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSaveFile>

namespace exporting {

// One value as a CSV field, appended to out: quoted when it holds a comma, a
// quote or a line break; a value a spreadsheet would take for a formula gets
// a leading '.
void appendCsvField(QByteArray &out, QByteArrayView utf8);

class CsvTableSink final : public TableWriter::Sink
{
public:
    explicit CsvTableSink(const QString &path) : m_out(path) {}

    bool start(const QStringList &headers, const TableOptions &options) override;
    bool addRow(std::span<const TableCell> cells) override;
    bool finish(const std::function<bool()> &keepGoing) override;
    QString reason() const override { return m_reason; }

private:
    bool flush();

    QSaveFile m_out;
    QByteArray m_buffer;
    QString m_reason;
};

} // namespace exporting
