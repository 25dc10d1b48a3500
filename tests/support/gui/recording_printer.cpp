/*
 * Turns printer calls into a RecordedJob that a test can inspect. A start answered with Started
 * appends a job and opens it, sizes and texts then go to the last job, and the end closes it;
 * calls made with none open are counted instead.
 */
#include "support/gui/recording_printer.h"

namespace testing_support {

platform::Printer::Start RecordingPrinter::startDocument(int orientation, QWidget *)
{
    m_failure.clear();
    m_pdfFile.clear();
    // A cancelled start leaves the failure text empty, which tells it apart from a failed one.
    if (startAnswer == Start::Failed)
        m_failure = failureText;
    if (startAnswer != Start::Started)
        return startAnswer;
    jobs.append(RecordedJob{m_status, orientation, {}, false});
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
    // Closed before the result is decided, so a job whose end fails is still marked ended.
    m_open = false;
    jobs.last().ended = true;
    if (!endSucceeds) {
        m_failure = failureText;
        m_pdfFile.clear();
        return false;
    }
    return true;
}

} // namespace testing_support
