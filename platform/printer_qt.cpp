/*
 * A document runs from startDocument(), which picks the default printer or a PDF file and opens a
 * painter on it, through setFontSize() and writeText(), which pass to the sheet on that painter,
 * to endDocument(), which closes the job and judges whether the output arrived. The job objects
 * exist only between a successful start and the end; outside that time text calls do nothing.
 * setJobStatus() has to come before the start, because the name is read there.
 */
#include "platform/printer_qt.h"

#include "platform/file_dialogs.h"
#include "platform/printer_painter_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

QString suggestedPdfPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(u"出生医学证明.pdf"_s);
}

} // namespace

QString QtFormPrinter::systemDefaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

QtFormPrinter::QtFormPrinter(FileDialogs &files, DefaultPrinter defaultPrinter)
    : m_files(files), m_defaultPrinter(std::move(defaultPrinter))
{
}

QtFormPrinter::~QtFormPrinter()
{
    closeJob();
}

// The sheet refers to the painter and the painter draws on the printer, so they go in that order,
// and the painter ends while its printer still exists. With no job open this does nothing.
void QtFormPrinter::closeJob()
{
    m_sheet.reset();
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_printer.reset();
}

void QtFormPrinter::setJobStatus(const QString &text)
{
    m_jobStatus = text;
}

Printer::Start QtFormPrinter::startDocument(int orientation, QWidget *parent)
{
    closeJob();
    m_pdfFile.clear();
    m_failure.clear();
    // Asked anew for each document, so a change of default printer between two documents takes
    // effect. An empty function counts as no printer.
    m_printerName = m_defaultPrinter ? m_defaultPrinter() : QString();

    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Positions count from the paper's corner, not from the printable area.
    printer->setFullPage(true);
    printer->setDocName(m_jobStatus);
    QString pdfFile;
    if (!m_printerName.isEmpty()) {
        printer->setPrinterName(m_printerName);
        if (!printer->isValid()) {
            m_failure = u"打印机“%1”无法使用，证明没有打印。"_s.arg(m_printerName);
            return Start::Failed;
        }
        printer->setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    } else {
        pdfFile = m_files.saveFileName(parent, u"没有安装打印机，请选择证明存为PDF文件的位置"_s, suggestedPdfPath(),
                                       u"PDF 文件 (*.pdf)"_s);
        if (pdfFile.isEmpty())
            return Start::Cancelled;
        // A bare name such as "a" becomes "a.pdf", while "a.txt" keeps the suffix it has.
        if (QFileInfo(pdfFile).suffix().isEmpty())
            pdfFile += u".pdf"_s;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfFile);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Landscape);
    }

    // Printer and painter stay local until begin() succeeds, so a failed start leaves no job
    // behind and a later endDocument() reports that none is running.
    auto painter = std::make_unique<QPainter>();
    if (!painter->begin(printer.get())) {
        m_failure = pdfFile.isEmpty() ? u"打印机“%1”无法开始打印，证明没有打印。"_s.arg(m_printerName)
                                      : u"无法写入文件“%1”，证明没有打印。"_s.arg(QDir::toNativeSeparators(pdfFile));
        return Start::Failed;
    }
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
    // Ending the painter finishes the output, so the printer's state and the file's size tell
    // something only after this. A PDF that is missing or has 0 bytes counts as failed even when
    // the painter and printer report no error.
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
        // The message above has already taken the path; clearing it keeps pdfFile() from naming
        // the removed file.
        m_pdfFile.clear();
    }
    return false;
}

} // namespace platform
