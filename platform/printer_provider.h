#pragma once

class QPrinter;
class QWidget;

namespace platform {

// Where printed pages go. The Qt form asks the user with the print dialog; the
// test form prints into a file so tests can look at what was printed.
class PrinterProvider
{
public:
    virtual ~PrinterProvider() = default;
    // Prepares the printer for a job; false when the user cancelled.
    virtual bool preparePrinter(QPrinter &printer, QWidget *parent) = 0;
    // False on a machine with no print queue, where pages go to a PDF file instead.
    virtual bool printerInstalled() const = 0;
};

} // namespace platform
