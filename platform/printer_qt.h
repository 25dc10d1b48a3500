#pragma once

#include "platform/printer.h"

#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace platform {

class FileDialogs;
class PainterSheet;

// The certificate printer over QPrinter and QPainter. A document goes to the
// printer and paper the clerk picked for this workstation in the print
// dialog; the orientation code turns that paper. When no printer is installed
// it goes to a PDF file the clerk chooses: an A4 sheet laid landscape, which
// holds the main page and both side parts whatever the code, at their true size.
class QtFormPrinter final : public Printer
{
public:
    // The printers installed on this machine; none: documents go to PDF files.
    using InstalledPrinters = std::function<QStringList()>;
    static QStringList systemPrinters();

    explicit QtFormPrinter(FileDialogs &files, InstalledPrinters printers = &systemPrinters);
    ~QtFormPrinter() override;

    bool printerInstalled() const override;
    std::optional<FormPaper> choosePaper(QWidget *parent, const FormPaper &current, int orientation) override;
    std::optional<FormSheet> sheet(const FormPaper &paper, int orientation) override;

    void setJobStatus(const QString &text) override;
    Start startDocument(const FormPaper &paper, int orientation, QWidget *parent) override;
    void setFontSize(int points) override;
    void writeText(int x, int y, const QString &run) override;
    bool endDocument() override;
    QString pdfFile() const override { return m_pdfFile; }
    QString failure() const override { return m_failure; }

    // The sheet of a PDF file: A4 laid landscape, all of it printable.
    static FormSheet pdfSheet();

private:
    void closeJob();
    // A printer set up for `paper` at the orientation code; nothing, and
    // m_failure says why, when that printer cannot be used.
    std::unique_ptr<QPrinter> formPrinter(const FormPaper &paper, int orientation);

    FileDialogs &m_files;
    InstalledPrinters m_printers;
    QString m_jobStatus;
    QString m_printerName;
    QString m_pdfFile;
    QString m_failure;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterSheet> m_sheet;
};

} // namespace platform
