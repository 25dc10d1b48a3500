#pragma once

#include <QString>

namespace store {
class RecordEngine;
} // namespace store

namespace printing {

// Which file the report lists, and the way back afterwards. On creation it
// notes the current file; the settings and template files are no record
// list, so then the main window's file is listed instead. It makes the listed
// file current and notes its record. When it goes (on every way out) the
// listed file returns to that record and the file first noted is current
// again, so an entry in progress in the template finds its file as it was.
class ReportFileReturn
{
public:
    ReportFileReturn(store::RecordEngine &engine, const QString &mainWindowFile);
    ~ReportFileReturn();
    ReportFileReturn(const ReportFileReturn &) = delete;
    ReportFileReturn &operator=(const ReportFileReturn &) = delete;

    QString reportFile() const { return m_report; }

private:
    store::RecordEngine &m_engine;
    QString m_first;
    QString m_report;
    int m_record = 0;
};

} // namespace printing
