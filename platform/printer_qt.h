#pragma once

#include "platform/printer.h"

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace platform {

class FileDialogs;
class PainterSheet;

// The certificate printer over QPrinter and QPainter. A document goes to the
// system's default printer, on the paper the clerk set up there for the form;
// the orientation code turns that paper. When no printer is installed it goes
// to a PDF file the clerk chooses: an A4 sheet laid landscape, which holds the
// main page and both side parts whatever the code, at their true size.
class QtFormPrinter final : public Printer
{
public:
    // Name of the printer a document goes to; empty when none is installed.
    using DefaultPrinter = std::function<QString()>;
    static QString systemDefaultPrinter();

    explicit QtFormPrinter(FileDialogs &files, DefaultPrinter defaultPrinter = &systemDefaultPrinter);
    ~QtFormPrinter() override;

    void setJobStatus(const QString &text) override;
    Start startDocument(int orientation, QWidget *parent) override;
    void setFontSize(int points) override;
    void writeText(int x, int y, const QString &run) override;
    bool endDocument() override;
    QString pdfFile() const override { return m_pdfFile; }
    QString failure() const override { return m_failure; }

private:
    void closeJob();

    FileDialogs &m_files;
    DefaultPrinter m_defaultPrinter;
    QString m_jobStatus;
    QString m_printerName;
    QString m_pdfFile;
    QString m_failure;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<PainterSheet> m_sheet;
};

} // namespace platform
