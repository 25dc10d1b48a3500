#pragma once

#include "server/pg_connection.h"

#include <QString>

#include <memory>

// A database of its own on the throwaway test cluster (whose URI the test
// runner puts in XIUHE_TEST_SERVER_URI), dropped again when the test ends:
// tests running side by side never see each other's rows.
class ThrowawayDatabase
{
public:
    ThrowawayDatabase();
    ~ThrowawayDatabase();
    ThrowawayDatabase(const ThrowawayDatabase &) = delete;
    ThrowawayDatabase &operator=(const ThrowawayDatabase &) = delete;

    // Empty when the cluster cannot be reached; error() says why.
    QString uri() const { return m_uri; }
    QString error() const { return m_error; }
    // A new connection to it (null on failure, error() says why).
    std::unique_ptr<server::PgConnection> connect();
    // With the program's tables and first-run records; false (error() says why) on failure.
    bool initialise();

private:
    QString m_clusterUri;
    QString m_name;
    QString m_uri;
    QString m_error;
};
