#pragma once

#include "platform/printer_sheet.h"

#include <QString>

class QWidget;

namespace platform {

// The printer that fills the pre-printed certificate form, one document per
// command: set the job status text, start, set sizes and write texts, end.
// The origin of positions is the corner of the paper, not of its printable
// area, so a position means the same on every printer.
class Printer : public PrinterSheet
{
public:
    enum class Start { Started, Cancelled, Failed };

    // Names the job (what the print queue shows).
    virtual void setJobStatus(const QString &text) = 0;
    // Orientation code 1 is landscape ("横向"); 0, and any other code, portrait
    // ("纵向"). With no printer installed the clerk is asked for a PDF file
    // instead (Cancelled when the clerk declines). Failed: failure() says why.
    virtual Start startDocument(int orientation, QWidget *parent) = 0;
    // False when the document did not reach the printer or its file; failure() says why.
    virtual bool endDocument() = 0;

    // The PDF file the last document went to; empty when it went to a printer.
    virtual QString pdfFile() const = 0;
    // Why the last start or end failed, in words for the clerk.
    virtual QString failure() const = 0;
};

} // namespace platform
