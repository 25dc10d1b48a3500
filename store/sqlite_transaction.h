#pragma once

namespace store {

class SqliteDatabase;

// BEGIN IMMEDIATE on construction; rolls back on destruction unless committed,
// so every early return of a write leaves the file as it was.
class SqliteTransaction
{
public:
    explicit SqliteTransaction(SqliteDatabase &db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction &) = delete;
    SqliteTransaction &operator=(const SqliteTransaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();

private:
    SqliteDatabase &m_db;
    bool m_active = false;
};

} // namespace store
