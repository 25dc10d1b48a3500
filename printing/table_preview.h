#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace session {
class Session;
}

namespace printing {

class ReportPreviewWindow;

// A titled table in the register report's print preview, to page through,
// print or save as PDF. Each time it leaves the program the audit trail says so.
// showPreview runs the window (modally); empty: exec().
void 表格打印预览(session::Session &session, QWidget *parent, const QString &title, const QStringList &headings,
                  const QList<QStringList> &rows, const QList<int> &columnWidths,
                  const std::function<void(ReportPreviewWindow &)> &showPreview = {});

} // namespace printing
