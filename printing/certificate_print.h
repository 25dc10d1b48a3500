#pragma once

#include "platform/core/form_paper.h"
#include "printing/core/certificate_values.h"
#include "session/form_ledger.h"

#include <functional>
#include <optional>

namespace store {
struct AuditEntry;
}

class QWidget;

namespace platform {
class PrinterSheet;
}

namespace session {
class Session;
}

namespace printing {

// Asks why the record's earlier form is spoiled, before a reprint on a new
// one; nothing when the clerk cancels. The shell hands in the ledger's window.
using 废证原因询问 = std::function<std::optional<session::废证原因选择>(QWidget *parent, const QString &text)>;

// The toolbar's 打印: 打印证明.
void 打印当前证明(session::Session &session, QWidget *parent, const 废证原因询问 &ask = {});

// Prints the record the main window shows onto the certificate form, at the
// offsets and orientation the settings record holds now, on the printer and
// paper chosen for this workstation (asked for at the first print), after a
// question that names them and anything that would miss the paper; a voided
// record is asked about first. The very first print advises a trial on plain paper. The clerk is told when the job
// could not start or finish, and where the certificate went when it went to a PDF file. When the blank-form ledger is
// kept, the print is recorded as the form's issue once the job went through, and a reprint on a new serial spoils the
// record's earlier form (asked through ask, the reason with it).
void 打印证明(session::Session &session, QWidget *parent, const 废证原因询问 &ask = {});

// One complete job for the current record of the main window's file (which
// must be current): the main page and the two side parts. False, and said to
// the clerk, when it did not print whole (a clerk who declines the PDF file
// is told nothing more). The print's audit entry is written unless the
// caller takes it (printEntry) to write with the ledger's issue.
bool 打印主页(session::Session &session, QWidget *parent, const platform::FormPaper &paper, int X, int Y, int O,
              store::AuditEntry *printEntry = nullptr);

// One side part with its left edge at x0.
void 打印副联(platform::PrinterSheet &printer, const CertificateValues &values, int x0, int Y);

} // namespace printing
