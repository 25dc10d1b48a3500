#pragma once

#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace exporting {

// The progress dialog of an export ("导出进度"): it shows once the export
// takes a moment, keeps the window painting meanwhile, and its 取消 button
// stops the export. Before it shows, the clerk's clicks and keys wait, so
// nothing changes the records while they are written.
class ExportProgress
{
public:
    ExportProgress(QWidget *parent, const QString &label);
    ~ExportProgress();

    // For TableOptions::progress: false once the clerk cancelled.
    bool update(int percent);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

} // namespace exporting
