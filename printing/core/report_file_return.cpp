/*
 * Points the engine at the file to list and, on destruction, back at the file and record it had.
 */
#include "printing/core/report_file_return.h"

#include "session/aliases.h"
#include "store/record_engine.h"

namespace printing {

ReportFileReturn::ReportFileReturn(store::RecordEngine &engine, const QString &mainWindowFile) : m_engine(engine)
{
    m_first = engine.currentAlias();
    const bool noList = m_first.isEmpty() || m_first == session::别名::id || m_first == session::别名::mr;
    m_report = noList ? mainWindowFile : m_first;
    engine.select(m_report);
    // Read after the select, so the number belongs to the listed file.
    m_record = engine.recordNumber();
}

ReportFileReturn::~ReportFileReturn()
{
    m_engine.select(m_report);
    m_engine.moveTo(m_record);
    if (!m_first.isEmpty())
        m_engine.select(m_first);
}

} // namespace printing
