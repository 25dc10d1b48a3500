#pragma once

#include <QString>

namespace session {

class RunState;

// A record may be changed, voided or deleted by the operator who entered it,
// and by any administrator.
bool 有权改动(const RunState &session, const QString &recordOperator);

} // namespace session
