#pragma once

#include <QString>

struct sqlite3;

namespace store {

// Owns one SQLite connection; closing happens on destruction.
class SqliteDatabase
{
public:
    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;
    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;

    // Returns the SQLite result code; the connection is usable only on SQLITE_OK.
    int open(const QString &path, int flags);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3 *handle() const { return m_db; }

    // For fixed statements only (no user text): returns the SQLite result code.
    int exec(const char *sql);
    int errorCode() const;
    QString errorMessage() const;
    qint64 lastInsertId() const;
    bool isReadOnly() const;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace store
