#pragma once

#include "platform/printer.h"
#include "printing/core/print_step.h"

#include <QList>
#include <QMarginsF>
#include <QQueue>
#include <QString>

namespace testing_support {

// One document as the printer received it.
struct RecordedJob
{
    QString status;       // the job status text in force at the start
    int orientation = -1; // as handed to startDocument
    printing::PrintSteps steps;
    bool ended = false;
    platform::FormSheet sheet; // the paper it went onto, as laid: printer, paper, size, orientation
};

// Keeps every document instead of printing it. The test decides how the next
// job goes: started, cancelled by the clerk or failed, and whether it ends well;
// with `toPdf` set it behaves as on a machine without a printer. Its print
// dialog answers from a queue (an empty queue cancels); its printers reach
// all of the paper but `margins`.
class RecordingPrinter final : public platform::Printer
{
public:
    bool printerInstalled() const override { return toPdf.isEmpty(); }
    std::optional<platform::FormPaper> choosePaper(QWidget *parent, const platform::FormPaper &current,
                                                   int orientation) override;
    std::optional<platform::FormSheet> sheet(const platform::FormPaper &paper, int orientation) override;

    void setJobStatus(const QString &text) override { m_status = text; }
    Start startDocument(const platform::FormPaper &paper, int orientation, QWidget *parent) override;
    void setFontSize(int points) override;
    void writeText(int x, int y, const QString &run) override;
    bool endDocument() override;
    QString pdfFile() const override { return m_pdfFile; }
    QString failure() const override { return m_failure; }

    void nextChoice(std::optional<platform::FormPaper> paper) { m_choices.enqueue(std::move(paper)); }
    bool allAnswersUsed() const { return m_choices.isEmpty(); }

    QList<RecordedJob> jobs;
    int callsOutsideAJob = 0; // sizes or texts sent with no document open
    // Each print dialog shown: the paper it opened on and the orientation code.
    QList<std::pair<platform::FormPaper, int>> dialogs;

    Start startAnswer = Start::Started;
    bool endSucceeds = true;
    QString toPdf;                                        // empty: a printer is installed
    QString failureText = QStringLiteral("打印机脱机。"); // what a failed start or end reports
    QMarginsF margins;                                    // unprintable, millimetres, upright
    QStringList missingPrinters;                          // chosen once, since removed

    // The printer and A4 paper the test fixtures choose for the form.
    static platform::FormPaper formA4();

private:
    bool m_open = false;
    QString m_status;
    QString m_pdfFile;
    QString m_failure;
    QQueue<std::optional<platform::FormPaper>> m_choices;
};

} // namespace testing_support
