/*
 * Takes SQLite's write lock at the start, so a database locked by another writer shows as
 * isActive() being false before any statement of the write has run.
 */
#include "store/sqlite_transaction.h"

#include "store/sqlite_database.h"

#include <sqlite3.h>

namespace store {

SqliteTransaction::SqliteTransaction(SqliteDatabase &db) : m_db(db)
{
    m_active = m_db.exec("BEGIN IMMEDIATE") == SQLITE_OK;
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_active)
        m_db.exec("ROLLBACK");
}

bool SqliteTransaction::commit()
{
    if (!m_active)
        return false;
    if (m_db.exec("COMMIT") != SQLITE_OK)
        return false; // still active: the destructor rolls back
    m_active = false;
    return true;
}

} // namespace store
