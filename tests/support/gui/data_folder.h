#pragma once

#include <QString>

namespace session {
class Session;
}

namespace testing_support {

// Opens the data files below the context's root as the program does at start,
// creating those missing, on the context's clock and initial password. Empty
// when they opened, else why not.
QString openDataFolder(session::Session &context);
// The register on the database server at uri instead, as the program keeps
// it with --server. Empty when it opened, else why not.
QString openOnServer(session::Session &context, const QString &uri);

} // namespace testing_support
