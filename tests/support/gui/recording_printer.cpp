/*
 * Plays the part of a printer by writing down what a print run sends to it. startDocument lays the
 * paper through sheet() and appends a job; setFontSize and writeText add steps to the last job
 * until endDocument closes it. m_open ties these calls together: outside a job they are counted
 * instead of recorded.
 */
#include "support/gui/recording_printer.h"

#include "platform/printer_qt.h"

using namespace Qt::StringLiterals;

namespace testing_support {

platform::FormPaper RecordingPrinter::formA4()
{
    return {u"证卡打印机"_s, u"A4"_s, QSizeF(210, 297)};
}

std::optional<platform::FormPaper> RecordingPrinter::choosePaper(QWidget *, const platform::FormPaper &current,
                                                                 int orientation)
{
    dialogs.append({current, orientation});
    // A queued nullopt cancels just as an empty queue does, but it counts as an answer that was
    // used.
    return m_choices.isEmpty() ? std::nullopt : m_choices.dequeue();
}

std::optional<platform::FormSheet> RecordingPrinter::sheet(const platform::FormPaper &paper, int orientation)
{
    m_failure.clear();
    // Tested before the missing printers, so in PDF mode the paper passed in has no effect.
    if (!printerInstalled())
        return platform::QtFormPrinter::pdfSheet();
    if (missingPrinters.contains(paper.printerName)) {
        m_failure = failureText;
        return std::nullopt;
    }
    // Nothing chosen: the system's default queue on its A4, as Qt's printer has it.
    const platform::FormPaper used = paper.chosen() ? paper : platform::FormPaper{u"默认打印机"_s, u"A4"_s, {210, 297}};
    return platform::FormSheet::laid(used.printerName, used.paperName, used.millimetres, margins, orientation == 1);
}

platform::Printer::Start RecordingPrinter::startDocument(const platform::FormPaper &paper, int orientation, QWidget *)
{
    m_failure.clear();
    m_pdfFile.clear();
    if (startAnswer == Start::Failed)
        m_failure = failureText;
    if (startAnswer != Start::Started)
        return startAnswer;
    // When this yields nothing, sheet() has already set the failure text, and no job is appended.
    const std::optional<platform::FormSheet> laid = sheet(paper, orientation);
    if (!laid)
        return Start::Failed;
    jobs.append(RecordedJob{m_status, orientation, {}, false, *laid});
    // Known from the start of the job; endDocument clears it again when the end is made to fail.
    m_pdfFile = toPdf;
    m_open = true;
    return Start::Started;
}

void RecordingPrinter::setFontSize(int points)
{
    if (!m_open) {
        ++callsOutsideAJob;
        return;
    }
    jobs.last().steps.append(printing::PrintStep::fontSize(points));
}

void RecordingPrinter::writeText(int x, int y, const QString &run)
{
    if (!m_open) {
        ++callsOutsideAJob;
        return;
    }
    jobs.last().steps.append(printing::PrintStep::write(x, y, run));
}

bool RecordingPrinter::endDocument()
{
    if (!m_open) {
        ++callsOutsideAJob;
        m_failure = failureText;
        return false;
    }
    m_open = false;
    // Set before the outcome is decided, so a job whose end fails still differs from one never
    // ended.
    jobs.last().ended = true;
    if (!endSucceeds) {
        m_failure = failureText;
        m_pdfFile.clear();
        return false;
    }
    return true;
}

} // namespace testing_support
