#pragma once

#include <QString>

#include <functional>

namespace app {

// --check-trail: the chain check of the data folder's audit trail (with the
// head the register noted and the entries still waiting), or of the
// server's, without a display and without logging in, for a daily job. One
// line: the verdict and the first entry that cannot be trusted. Nothing is
// written. 0 when the trail is whole, else 1.
int checkTrail(const QString &root, const QString &serverAddress, const std::function<void(const QString &)> &say,
               const std::function<void(const QString &)> &complain);

} // namespace app
