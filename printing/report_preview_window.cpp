/*
 * Shows a laid-out report in a scrollable page view under a toolbar, and sends it to a printer or
 * a PDF file. Toolbar actions drive the view, and the view reports its current page back to the
 * page box, so the two stay in step without calling each other in a loop. Saving a PDF uses the
 * layout on screen, while printing builds a second pagination for the paper chosen in the dialog.
 * Both paths report through 已输出 after the output has succeeded, and a cancelled or failed one
 * reports nothing.
 */
#include "printing/report_preview_window.h"

#include "printing/core/report_pagination.h"
#include "printing/core/report_units.h"
#include "printing/report_page_view.h"
#include "printing/report_renderer.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace printing {

// The renderer is kept by reference, here and in the view, so it must outlive the window. The
// widgets are built first and the page callbacks joined last, because those callbacks use m_page
// and m_view.
ReportPreviewWindow::ReportPreviewWindow(const ReportRenderer &renderer, platform::Platform platform, QWidget *parent)
    : QDialog(parent), m_renderer(renderer), m_platform(platform)
{
    setObjectName(u"打印预览窗口"_s);
    setWindowTitle(u"打印预览"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(900, 720);

    m_view = new ReportPageView(renderer, this);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(u"预览工具条"_s);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    addCommand(u"打印"_s, QKeySequence::Print, [this] { 打印(); });
    addCommand(u"导出PDF"_s, QKeySequence(), [this] { 导出PDF(); });
    m_toolbar->addSeparator();
    addCommand(u"首页"_s, QKeySequence(), [this] { m_view->showPage(0); });
    addCommand(u"上一页"_s, QKeySequence(), [this] { m_view->showPage(m_view->currentPage() - 1); });
    m_page = new QSpinBox(this);
    m_page->setObjectName(u"页码"_s);
    // The box counts from 1 and the view from 0. An empty report still gets the range 1 to 1.
    m_page->setRange(1, std::max(1, renderer.pageCount()));
    m_page->setPrefix(u"第 "_s);
    m_page->setSuffix(u" 页"_s);
    m_toolbar->addWidget(m_page);
    m_pageCount = new QLabel(u" 共 %1 页 "_s.arg(renderer.pageCount()), this);
    m_pageCount->setObjectName(u"总页数"_s);
    m_toolbar->addWidget(m_pageCount);
    addCommand(u"下一页"_s, QKeySequence(), [this] { m_view->showPage(m_view->currentPage() + 1); });
    addCommand(u"尾页"_s, QKeySequence(), [this] { m_view->showPage(m_renderer.pageCount() - 1); });
    m_toolbar->addSeparator();
    // Zooming multiplies the present zoom, so in and out undo each other: 1.0 goes to 1.25 and
    // back to 1.0.
    addCommand(u"放大"_s, QKeySequence::ZoomIn, [this] { m_view->setZoom(m_view->zoom() * 1.25); });
    addCommand(u"缩小"_s, QKeySequence::ZoomOut, [this] { m_view->setZoom(m_view->zoom() / 1.25); });
    addCommand(u"实际大小"_s, QKeySequence(), [this] { m_view->setZoom(1.0); });
    addCommand(u"适合宽度"_s, QKeySequence(), [this] { m_view->fitWidth(); });
    addCommand(u"整页"_s, QKeySequence(), [this] { m_view->fitPage(); });
    m_toolbar->addSeparator();
    addCommand(u"关闭"_s, QKeySequence(), [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_view, 1);

    m_view->currentPageChanged = [this](int page) { showCurrentPage(page); };
    // Page 5 in the box is index 4 in the view. The comparison leaves the view alone when it is
    // already on that page.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int page) {
        if (page - 1 != m_view->currentPage())
            m_view->showPage(page - 1);
    });
    // Focus starts in the view, so paging keys reach it and not the page box.
    m_view->setFocus();
}

// The name serves as both the button text and the object name. The connection owns the moved-in
// function, and with this as its context it ends with the window.
QAction *ReportPreviewWindow::addCommand(const QString &name, const QKeySequence &shortcut, std::function<void()> run)
{
    QAction *action = m_toolbar->addAction(name);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

void ReportPreviewWindow::showCurrentPage(int page)
{
    // setValue would emit valueChanged and send the view to a page again while it is still
    // reporting its own scrolling.
    const QSignalBlocker blocker(m_page);
    m_page->setValue(page + 1);
}

void ReportPreviewWindow::打印()
{
    QPrinter printer(QPrinter::HighResolution);
    // The grid keeps its own margins, so drawing has to start at the corner of the paper, not at
    // the printer's printable area.
    printer.setFullPage(true);
    // Set before the dialog opens, so that it starts from the report's paper and orientation.
    ReportRenderer::用版面(printer, m_renderer.pageLayout());
    printer.setFromTo(0, 0);
    if (!m_platform.printers.preparePrinter(printer, this))
        return;
    // The report is laid out anew on the paper and orientation picked in the
    // dialog, so its pages, their count and the repeated headings fit that
    // paper; the grid's own margins stay.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter).size();
    // A copy: the preview's own pagination stays as it was whatever paper is picked.
    ReportPageSettings page = m_renderer.pagination().pageSettings();
    page.纸张宽度 = int(std::lround(paper.width() / units::每页面单位毫米));
    page.纸张高度 = int(std::lround(paper.height() / units::每页面单位毫米));
    const ReportPagination &shown = m_renderer.pagination();
    // onPaper refers to this local pagination, so both must live until printing and the page count
    // below are done.
    const ReportPagination pages(m_renderer.grid(), shown.headingFirstRow(), shown.headingLastRow(), page);
    const ReportRenderer onPaper(m_renderer.grid(), pages);

    // Without a page range both ends are 0, which print() takes as the whole report. A range
    // counts pages of the new layout, which may differ from those on screen.
    const bool range = printer.printRange() == QPrinter::PageRange;
    const int from = range ? printer.fromPage() : 0, to = range ? printer.toPage() : 0;
    if (!onPaper.print(printer, from, to)) {
        m_platform.messages.tell(this, u"报表没有打印出来：打印机无法开始打印。"_s, u"错误"_s, platform::Icon::Error);
        return;
    }
    // The print dialog can print to a PDF file: the trail names it then.
    const QString file = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()
                             ? QFileInfo(printer.outputFileName()).absoluteFilePath()
                             : QString();
    if (已输出) {
        // The last page is capped as print() caps it. Pages 3 to 10 of an 8-page report count as 8
        // - 3 + 1 = 6, and a whole report, with from at 0, as 8 - 1 + 1 = 8.
        const int last = to > 0 ? std::min(to, onPaper.pageCount()) : onPaper.pageCount();
        已输出(false, file, last - std::max(1, from) + 1);
    }
}

void ReportPreviewWindow::导出PDF()
{
    QString path = m_platform.files.saveFileName(this, u"导出PDF"_s, QString(), u"PDF文件 (*.pdf)"_s);
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets one, so 报表 becomes 报表.pdf, while a name with any other
    // suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += u".pdf"_s;
    QPdfWriter writer(path);
    writer.setCreator(u"岫禾出生医学证明管理系统v2.05"_s);
    // No range is given, so every page goes out. print() puts the report's paper on the writer
    // unless its page already matches to within half a millimetre.
    if (!m_renderer.print(writer)) {
        m_platform.messages.tell(this, u"PDF文件“%1”无法写入。"_s.arg(QFileInfo(path).absoluteFilePath()), u"错误"_s,
                                 platform::Icon::Error);
        return;
    }
    if (已输出)
        已输出(true, QFileInfo(path).absoluteFilePath(), m_renderer.pageCount());
}

} // namespace printing
