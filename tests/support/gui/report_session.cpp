/*
 * Opens a session over report files created in a temporary folder.
 */
#include "report_session.h"

#include "audit/core/change_entries.h"
#include "support/core/report_files.h"

namespace testing_support {

ReportSession::ReportSession()
{
    if (!m_dir.isValid())
        return;
    session = std::make_unique<session::Session>(m_dir.path(), fake.get(), audit::改动条目());
    m_ok = createReportFiles(session->engine, m_dir.path());
}

ReportSession::~ReportSession()
{
    // m_dir is destroyed before session, so the files are closed here, while their folder still
    // exists. There is no session when the folder was invalid.
    if (session)
        session->engine.closeAll();
}

} // namespace testing_support
