#pragma once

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
};

} // namespace platform
