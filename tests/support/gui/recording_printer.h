#pragma once

#include "platform/printer.h"
#include "printing/core/print_step.h"

#include <QList>
#include <QString>

namespace testing_support {

// One document as the printer received it.
struct RecordedJob
{
    QString status;       // the job status text in force at the start
    int orientation = -1; // as handed to startDocument
    printing::PrintSteps steps;
    bool ended = false;
};

// Keeps every document instead of printing it. The test decides how the next
// job goes: started, cancelled by the clerk or failed, and whether it ends well;
// with `toPdf` set it behaves as on a machine without a printer.
class RecordingPrinter final : public platform::Printer
{
public:
    void setJobStatus(const QString &text) override { m_status = text; }
    Start startDocument(int orientation, QWidget *parent) override;
    void setFontSize(int points) override;
    void writeText(int x, int y, const QString &run) override;
    bool endDocument() override;
    QString pdfFile() const override { return m_pdfFile; }
    QString failure() const override { return m_failure; }

    QList<RecordedJob> jobs;
    int callsOutsideAJob = 0; // sizes or texts sent with no document open

    Start startAnswer = Start::Started;
    bool endSucceeds = true;
    QString toPdf;                                        // empty: a printer is installed
    QString failureText = QStringLiteral("打印机脱机。"); // what a failed start or end reports

private:
    bool m_open = false;
    QString m_status;
    QString m_pdfFile;
    QString m_failure;
};

} // namespace testing_support
