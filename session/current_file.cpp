/*
 * A count kept in the session tells nested guards from the outermost, so guards must end in
 * reverse order.
 */
#include "session/current_file.h"

#include "session/session.h"

namespace session {

CurrentFile::CurrentFile(Session &session, const QString &alias) : m_session(session)
{
    if (m_session.m_guards++ > 0)
        m_outer = m_session.engine.currentAlias();
    m_ok = m_session.engine.select(alias);
}

CurrentFile::~CurrentFile()
{
    // Even when nested, an empty m_outer falls back to the main window's file.
    if (--m_session.m_guards > 0 && !m_outer.isEmpty())
        m_session.engine.select(m_outer);
    else
        m_session.回到主窗口记录文件();
}

store::RecordEngine &CurrentFile::engine() const
{
    return m_session.engine;
}

} // namespace session
