#pragma once

#include <QString>

namespace testing_support {

// Which data roots' registers a test keeps on a server (when the suites run
// with XIUHE_TEST_ON_SERVER): the helpers that read a trail by its path in the
// data folder read that server's trail instead.
void noteServerFor(const QString &root, const QString &uri);
// Whether the suites run that way: a test about the data folder's own files
// (their bytes, locks or legacy forms) has nothing to look at then.
bool registersOnServer();
// The server of the root the path lies in (<root>/data/<file>); empty for none.
QString serverForPath(const QString &pathInData);

} // namespace testing_support
