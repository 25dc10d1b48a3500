/*
 * Operator names must match exactly, including case, unless an administrator is working.
 */
#include "session/rights.h"

#include "session/session.h"

namespace session {

bool 有权改动(const Session &session, const QString &recordOperator)
{
    return session.当前操作员 == recordOperator || session.是管理员();
}

} // namespace session
