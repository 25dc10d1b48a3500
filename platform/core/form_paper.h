#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace platform {

// The printer and paper this workstation fills certificate forms on, as the
// clerk picked them in the print dialog. The paper is kept upright (width no
// more than height); the orientation code of each job turns it.
struct FormPaper
{
    QString printerName; // empty: none chosen yet
    QString paperName;   // as the print dialog names it: "A4", "Letter"
    QSizeF millimetres;

    bool chosen() const { return !printerName.isEmpty() && !millimetres.isEmpty(); }
    friend bool operator==(const FormPaper &, const FormPaper &) = default;
};

// The sheet one job goes onto, laid as the job lays it; lengths in
// millimetres from the paper's top-left corner.
struct FormSheet
{
    QString printerName; // empty: a PDF file, no printer is installed
    QString paperName;
    QSizeF size;      // as laid: wider than high when landscape
    QRectF printable; // what the printer's head reaches
    bool landscape = false;

    friend bool operator==(const FormSheet &, const FormSheet &) = default;

    // Paper of an upright size whose printer leaves `uprightMargins` unreached
    // (as printers report them, for the paper standing), laid for a job. A
    // landscape job is the paper turned a quarter counter-clockwise, as print
    // queues turn it: its left edge is the upright paper's bottom edge.
    static FormSheet laid(QString printerName, QString paperName, QSizeF upright, QMarginsF uprightMargins,
                          bool landscape);
};

} // namespace platform
