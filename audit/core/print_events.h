#pragma once

#include "store/audit_entry.h"

#include <QString>

namespace session {
class Session;
} // namespace session

// The entries of prints, written once the job went through.
namespace audit {

// The record the main window shows went to the certificate form at those
// offsets and that orientation (1: 横向), to a printer or to that PDF file.
void 证明已打印(const session::Session &session, int X, int Y, int O, const QString &pdfFile);
// The same entry unwritten, for a print whose form the ledger records: both
// go into one transaction.
store::AuditEntry 证明打印条目(const session::Session &session, int X, int Y, int O, const QString &pdfFile);

// The report of the records in view (that scope, that many) was printed (to
// a printer, or to file when the print dialog printed to a PDF file) or
// exported to that file.
void 报表已输出(const session::Session &session, bool exported, const QString &file, int pages);

// A titled table (the blank-form reconciliation) printed or saved the same way.
void 表格已输出(const session::Session &session, const QString &title, bool exported, const QString &file, int pages);

} // namespace audit
