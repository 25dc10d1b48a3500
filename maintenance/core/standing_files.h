#pragma once

#include <QString>

namespace session {
class Session;
}

namespace maintenance {

// Opens the four standing record files again after backup or restore closed
// every file (a missing one is made with its first-run records, as at
// start-up); a query's result files stay closed. Empty on success, else the
// message for the clerk.
QString 重新打开数据文件(session::Session &session);

} // namespace maintenance
