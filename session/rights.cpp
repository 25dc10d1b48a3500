/*
 * Grants by exact name match first, then by the administrator type.
 */
#include "session/rights.h"

#include "session/run_state.h"

namespace session {

bool 有权改动(const RunState &session, const QString &recordOperator)
{
    return session.当前操作员 == recordOperator || session.是管理员();
}

} // namespace session
