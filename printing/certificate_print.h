#pragma once

#include "printing/core/certificate_values.h"

class QWidget;

namespace platform {
class PrinterSheet;
}

namespace session {
class Session;
}

namespace printing {

// The toolbar's 打印: 打印证明.
void 打印当前证明(session::Session &session, QWidget *parent);

// Prints the record the main window shows onto the certificate form, at the
// offsets and orientation the settings record holds now; the very first print
// advises a trial on plain paper. The clerk is told when the job could not
// start or finish, and where the certificate went when it went to a PDF file.
void 打印证明(session::Session &session, QWidget *parent);

// One complete job for the current record of the main window's file (which
// must be current): the main page and the two side parts. False, and said to
// the clerk, when it did not print whole (a clerk who declines the PDF file
// is told nothing more).
bool 打印主页(session::Session &session, QWidget *parent, int X, int Y, int O);

// One side part with its left edge at x0.
void 打印副联(platform::PrinterSheet &printer, const CertificateValues &values, int x0, int Y);

} // namespace printing
