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
    if (!m_db)
        return u"文件没有打开"_s;
    // SQLite speaks English; a clerk meets these in the program's own boxes.
    // A message that names more than its code (a constraint, a column) is
    // the program's own business and stays as SQLite gives it.
    switch (sqlite3_errcode(m_db) & 0xff) {
    case SQLITE_NOTADB:
        return u"不是本系统能读的数据文件"_s;
    case SQLITE_CORRUPT:
        return u"数据文件内部已损坏"_s;
    case SQLITE_FULL:
        return u"磁盘空间不足"_s;
    case SQLITE_READONLY:
        return u"文件只能读，不能写"_s;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return u"文件正被其他程序使用"_s;
    case SQLITE_CANTOPEN:
        return u"无法打开文件"_s;
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return u"没有读写这个文件的权限"_s;
    case SQLITE_IOERR:
        return u"读写磁盘时出错"_s;
    case SQLITE_NOMEM:
        return u"内存不足"_s;
    default:
        return QString::fromUtf8(sqlite3_errmsg(m_db));
    }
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
