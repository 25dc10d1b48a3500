#pragma once

#include "platform/platform.h"

#include <QDialog>

#include <functional>

class QAction;
class QLabel;
class QSpinBox;
class QToolBar;

namespace printing {

class ReportPageView;
class ReportRenderer;

// The print preview of the register report: the pages at their real size,
// to page through and zoom, and from here printed (the print dialog chooses
// the printer, the default one first, and the paper and orientation, on which
// the pages are laid out anew) or saved as a PDF file.
class ReportPreviewWindow : public QDialog
{
public:
    ReportPreviewWindow(const ReportRenderer &renderer, platform::Platform platform, QWidget *parent = nullptr);

    ReportPageView *pageView() const { return m_view; }

    void 打印();
    void 导出PDF();

    // Told of every report that left the program: printed (file empty, or
    // the PDF file the print dialog printed to) or saved as a PDF file, with
    // its pages. The audit trail listens here.
    std::function<void(bool exported, const QString &file, int pages)> 已输出;

private:
    QAction *addCommand(const QString &name, const QKeySequence &shortcut, std::function<void()> run);
    void showCurrentPage(int page);

    const ReportRenderer &m_renderer;
    platform::Platform m_platform;
    ReportPageView *m_view = nullptr;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageCount = nullptr;
    QToolBar *m_toolbar = nullptr;
};

} // namespace printing
