#pragma once

#include "export/core/table_export.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <span>

namespace exporting {

// One file format behind TableWriter. The writer hands it every row padded
// to the header's width, and drops it unfinished to discard what it wrote.
class TableWriter::Sink
{
public:
    virtual ~Sink() = default;
    // False: reason() says why.
    virtual bool start(const QStringList &headers, const TableOptions &options) = 0;
    virtual bool addRow(std::span<const TableCell> cells) = 0;
    // Puts the complete file in place. keepGoing is asked now and then while
    // that takes time; when it answers false the file is dropped and finish
    // answers false with an empty reason.
    virtual bool finish(const std::function<bool()> &keepGoing) = 0;
    virtual QString reason() const = 0;
};

} // namespace exporting
