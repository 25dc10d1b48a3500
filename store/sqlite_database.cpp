#include "store/sqlite_database.h"

#include <sqlite3.h>

#include <utility>

using namespace Qt::StringLiterals;

namespace store {

SqliteDatabase::~SqliteDatabase()
{
    close();
}

SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept : m_db(std::exchange(other.m_db, nullptr))
{
}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept
{
    if (this != &other) {
        close();
        m_db = std::exchange(other.m_db, nullptr);
    }
    return *this;
}

int SqliteDatabase::open(const QString &path, int flags)
{
    close();
    sqlite3 *db = nullptr;
    // A connection is only ever used by the thread that opened it, so SQLite's
    // lock around every call would buy nothing and costs a sixth of a scan.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_close(db); // sqlite hands back a handle even when opening fails
        return rc;
    }
    sqlite3_extended_result_codes(db, 0);
    // Any file may have come from elsewhere (a backup, a copied folder), so
    // its schema is data, never code: a double-quoted name that names no
    // column is an error rather than a string, nothing the schema defines may
    // call a function with side effects, and no statement may write the
    // schema or the pages behind SQLite's back.
    const std::pair<int, int> settings[] = {
        {SQLITE_DBCONFIG_DQS_DML, 0},
        {SQLITE_DBCONFIG_DQS_DDL, 0},
        {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
        {SQLITE_DBCONFIG_DEFENSIVE, 1},
    };
    for (const auto &[option, value] : settings) {
        int now = -1;
        if (sqlite3_db_config(db, option, value, &now) != SQLITE_OK || now != value) {
            sqlite3_close(db);
            return SQLITE_ERROR;
        }
    }
    m_db = db;
    return rc;
}

void SqliteDatabase::close()
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

int SqliteDatabase::exec(const char *sql)
{
    if (!m_db)
        return SQLITE_MISUSE;
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

int SqliteDatabase::errorCode() const
{
    return m_db ? sqlite3_errcode(m_db) : SQLITE_MISUSE;
}

QString SqliteDatabase::errorMessage() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : u"no connection"_s;
}

qint64 SqliteDatabase::lastInsertId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

bool SqliteDatabase::isReadOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

} // namespace store
