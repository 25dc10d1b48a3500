#pragma once

#include <QString>

namespace session {
class Session;
}

namespace testing_support {

// Opens the data files below the context's root as the program does at start,
// creating those missing, on the context's clock and initial password. Empty
// when they opened, else why not. When the tests run with XIUHE_TEST_ON_SERVER
// set (against the throwaway cluster), the register is instead a database of
// the session's own on the server, with the same first-run records.
QString openDataFolder(session::Session &context);
// The register on the database server at uri instead, as the program keeps
// it with --server. Empty when it opened, else why not.
QString openOnServer(session::Session &context, const QString &uri);

// Where a fixture's register is kept: openDataFolder's, or the server a test names.
class FixtureStore
{
public:
    // Empty when the register opened, else why not.
    QString open(session::Session &context, const QString &serverUri = {});
};

} // namespace testing_support
