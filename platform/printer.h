#pragma once

#include "platform/core/form_paper.h"
#include "platform/printer_sheet.h"

#include <QString>

#include <optional>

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

    // False on a machine without any printer: documents then go to PDF files.
    virtual bool printerInstalled() const = 0;
    // The print dialog, opened on `current` laid at the orientation code: the
    // printer and paper the clerk picked, nothing when cancelled.
    virtual std::optional<FormPaper> choosePaper(QWidget *parent, const FormPaper &current, int orientation) = 0;
    // The sheet a document on `paper` at the orientation code goes onto (the
    // PDF file's sheet when no printer is installed); nothing, and failure()
    // says why, when that printer cannot be used.
    virtual std::optional<FormSheet> sheet(const FormPaper &paper, int orientation) = 0;

    // Names the job (what the print queue shows).
    virtual void setJobStatus(const QString &text) = 0;
    // Orientation code 1 is landscape ("横向"); 0, and any other code, portrait
    // ("纵向"). With no printer installed the clerk is asked for a PDF file
    // instead (Cancelled when the clerk declines). Failed: failure() says why.
    virtual Start startDocument(const FormPaper &paper, int orientation, QWidget *parent) = 0;
    // False when the document did not reach the printer or its file; failure() says why.
    virtual bool endDocument() = 0;

    // The PDF file the last document went to; empty when it went to a printer.
    virtual QString pdfFile() const = 0;
    // Why the last start or end failed, in words for the clerk.
    virtual QString failure() const = 0;
};

} // namespace platform
