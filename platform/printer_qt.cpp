/*
 * Runs one certificate job at a time, on an installed printer or, when there is none, into a PDF
 * file the user names. startDocument builds a QPrinter, a QPainter on it and a PainterSheet on
 * that painter; setFontSize and writeText go to that sheet until endDocument closes the job and
 * reports how it went. A failure leaves its reason in m_failure, while a cancelled dialog leaves
 * none. sheet and startDocument both get their printer from formPrinter, so measuring and printing
 * follow the same choice.
 */
#include "platform/printer_qt.h"

#include "platform/file_dialogs.h"
#include "platform/printer_painter_sheet.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

QString suggestedPdfPath()
{
    // Only a starting point for the save dialog; the home directory stands in when the system
    // reports no documents folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(u"出生医学证明.pdf"_s);
}

QPageLayout::Orientation orientationOf(int code)
{
    // Only code 1 turns the paper; 0 and every other value print upright. sheet() makes the same
    // test for 1 itself, so the two must change together.
    return code == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
}

QPageSize pageSizeOf(const FormPaper &paper)
{
    // Fuzzy matching gives a standard size its own id, so the printer feeds
    // the paper it knows by that name.
    return QPageSize(paper.millimetres, QPageSize::Millimeter, paper.paperName, QPageSize::FuzzyMatch);
}

} // namespace

QStringList QtFormPrinter::systemPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QtFormPrinter::QtFormPrinter(FileDialogs &files, InstalledPrinters printers)
    : m_files(files), m_printers(std::move(printers))
{
}

QtFormPrinter::~QtFormPrinter()
{
    closeJob();
}

void QtFormPrinter::closeJob()
{
    // The sheet refers to the painter and the painter draws on the printer, so they go in this
    // order, and the painter is ended while its printer still exists.
    m_sheet.reset();
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_printer.reset();
}

bool QtFormPrinter::printerInstalled() const
{
    // The list is asked for on each call, so the answer can change while the program runs. An
    // empty function counts as no printers, because calling it would throw.
    return m_printers && !m_printers().isEmpty();
}

FormSheet QtFormPrinter::pdfSheet()
{
    // Must match the PDF branch of startDocument, which also sets A4, landscape and full page;
    // otherwise the sheet shown and the file written would differ.
    FormSheet sheet;
    sheet.paperName = u"A4"_s;
    sheet.size = QSizeF(297, 210);
    sheet.printable = QRectF(QPointF(0, 0), sheet.size);
    sheet.landscape = true;
    return sheet;
}

std::unique_ptr<QPrinter> QtFormPrinter::formPrinter(const FormPaper &paper, int orientation)
{
    const QStringList installed = m_printers ? m_printers() : QStringList();
    // The saved name comes first, then the system default, then the first installed printer. A
    // saved printer that is gone is refused, not replaced: with A and B installed and C saved, the
    // job fails instead of coming out on A.
    QString name = paper.printerName;
    if (name.isEmpty())
        name = QPrinterInfo::defaultPrinterName();
    if (name.isEmpty() && !installed.isEmpty())
        name = installed.first();
    if (!installed.contains(name)) {
        m_failure = u"证明打印机“%1”不在这台电脑上，证明没有打印。请在 设置 → 打印机设置… 中重新选择。"_s.arg(name);
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(name);
    if (!printer->isValid()) {
        m_failure = u"打印机“%1”无法使用，证明没有打印。"_s.arg(name);
        return nullptr;
    }
    // Positions count from the paper's corner, not from the printable area.
    printer->setFullPage(true);
    if (!paper.millimetres.isEmpty())
        printer->setPageSize(pageSizeOf(paper));
    printer->setPageOrientation(orientationOf(orientation));
    return printer;
}

std::optional<FormPaper> QtFormPrinter::choosePaper(QWidget *parent, const FormPaper &current, int orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    const QStringList installed = m_printers ? m_printers() : QStringList();
    if (installed.contains(current.printerName))
        printer.setPrinterName(current.printerName);
    if (!current.millimetres.isEmpty())
        printer.setPageSize(pageSizeOf(current));
    printer.setPageOrientation(orientationOf(orientation));
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(u"选择打印出生医学证明的打印机和纸张"_s);
    // A certificate is one sheet on a real printer: no file, range or copies to pick.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    // Choosing prints nothing: the dialog's button must not say it does.
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>())
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(u"确定"_s);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Output that would not reach a named printer is treated like a cancel, so such a choice is
    // not returned.
    if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName().isEmpty())
        return std::nullopt;
    // QPageSize describes the paper upright and the layout holds the turn, so the size returned
    // does not depend on the orientation.
    const QPageSize size = printer.pageLayout().pageSize();
    return FormPaper{printer.printerName(), size.name(), size.size(QPageSize::Millimeter)};
}

std::optional<FormSheet> QtFormPrinter::sheet(const FormPaper &paper, int orientation)
{
    m_failure.clear();
    if (!printerInstalled())
        return pdfSheet();
    // Asked upright, then turned (FormSheet::laid): Qt reports the queue's
    // margins unturned whatever the orientation.
    const std::unique_ptr<QPrinter> printer = formPrinter(paper, 0);
    if (!printer)
        return std::nullopt;
    QPageLayout layout = printer->pageLayout();
    // minimumMargins() answers in the layout's own units, so millimetres have to be set before it
    // is read.
    layout.setUnits(QPageLayout::Millimeter);
    return FormSheet::laid(printer->printerName(), layout.pageSize().name(),
                           layout.pageSize().size(QPageSize::Millimeter), layout.minimumMargins(), orientation == 1);
}

void QtFormPrinter::setJobStatus(const QString &text)
{
    // Becomes the document name at the next startDocument; a job already started keeps the name it
    // has.
    m_jobStatus = text;
}

Printer::Start QtFormPrinter::startDocument(const FormPaper &paper, int orientation, QWidget *parent)
{
    // A job left open is ended first, and the old results are cleared so that pdfFile() and
    // failure() speak only of this job.
    closeJob();
    m_pdfFile.clear();
    m_failure.clear();
    m_printerName.clear();

    std::unique_ptr<QPrinter> printer;
    QString pdfFile;
    if (printerInstalled()) {
        printer = formPrinter(paper, orientation);
        if (!printer)
            return Start::Failed;
        m_printerName = printer->printerName();
    } else {
        pdfFile = m_files.saveFileName(parent, u"没有安装打印机，请选择证明存为PDF文件的位置"_s, suggestedPdfPath(),
                                       u"PDF 文件 (*.pdf)"_s);
        if (pdfFile.isEmpty())
            return Start::Cancelled;
        if (QFileInfo(pdfFile).suffix().isEmpty())
            pdfFile += u".pdf"_s;
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setFullPage(true);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Landscape);
    }
    printer->setDocName(m_jobStatus);

    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get())) {
        m_failure = pdfFile.isEmpty() ? u"打印机“%1”无法开始打印，证明没有打印。"_s.arg(m_printerName)
                                      : u"无法写入文件“%1”，证明没有打印。"_s.arg(QDir::toNativeSeparators(pdfFile));
        return Start::Failed;
    }
    // The members are filled only once begin() has succeeded. After a failed or cancelled start
    // there is no sheet, so writeText does nothing and endDocument reports that no job is running.
    m_printer = std::move(printer);
    m_painter = std::move(painter);
    m_sheet = std::make_unique<PainterSheet>(*m_painter);
    m_pdfFile = pdfFile;
    return Start::Started;
}

void QtFormPrinter::setFontSize(int points)
{
    if (m_sheet)
        m_sheet->setFontSize(points);
}

void QtFormPrinter::writeText(int x, int y, const QString &run)
{
    if (m_sheet)
        m_sheet->writeText(x, y, run);
}

bool QtFormPrinter::endDocument()
{
    if (!m_painter) {
        m_failure = u"没有正在打印的证明。"_s;
        return false;
    }
    m_sheet.reset();
    // end() completes the output, so the printer state and the file size are read after it. A
    // missing file has size 0 and fails just as an empty one does.
    bool ok = m_painter->end();
    const QPrinter::PrinterState state = m_printer->printerState();
    ok = ok && state != QPrinter::Error && state != QPrinter::Aborted;
    if (!m_pdfFile.isEmpty())
        ok = ok && QFileInfo(m_pdfFile).size() > 0;
    m_painter.reset();
    m_printer.reset();
    if (ok)
        return true;

    if (m_pdfFile.isEmpty()) {
        m_failure = u"打印机“%1”没有完成打印，请检查打印机后重新打印。"_s.arg(m_printerName);
    } else {
        // A half-written file would pass for a certificate later.
        QFile::remove(m_pdfFile);
        m_failure = u"文件“%1”没有写成，证明没有打印。"_s.arg(QDir::toNativeSeparators(m_pdfFile));
        m_pdfFile.clear();
    }
    return false;
}

} // namespace platform
