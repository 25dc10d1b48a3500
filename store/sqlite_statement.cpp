/*
 * Compiles one SQL text, binds its parameters, steps through its rows and reads the columns of the
 * current one. Parameters count from 1 and columns from 0, as in SQLite. A statement kept for
 * reuse goes round as bind, step, read, reset; the column readers need a step() that gave
 * SQLITE_ROW.
 */
#include "store/sqlite_statement.h"

#include <sqlite3.h>

#include <utility>

namespace store {

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql, bool persistent)
{
    const QByteArray utf8 = sql.toUtf8();
    m_prepareResult = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                         persistent ? SQLITE_PREPARE_PERSISTENT : 0, &m_stmt, nullptr);
    // An empty SQL text prepares with SQLITE_OK and a null statement, so isValid() can be false
    // without an error code.
    if (m_prepareResult != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : m_stmt(std::exchange(other.m_stmt, nullptr)), m_prepareResult(other.m_prepareResult)
{
}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    // Moving onto itself would finalize the statement and then keep the dead pointer.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_stmt = std::exchange(other.m_stmt, nullptr);
        m_prepareResult = other.m_prepareResult;
    }
    return *this;
}

void SqliteStatement::reset()
{
    if (m_stmt) {
        sqlite3_reset(m_stmt);
        // sqlite3_reset() keeps the bindings; once cleared, a parameter not bound again is NULL,
        // not its last value.
        sqlite3_clear_bindings(m_stmt);
    }
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_stmt, index);
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void SqliteStatement::bindText(int index, const QString &value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with this local.
    const QByteArray utf8 = value.toUtf8();
    // A null pointer would bind NULL; an empty text stays an empty text.
    sqlite3_bind_text(m_stmt, index, utf8.isEmpty() ? "" : utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindValue(int index, const sqlite3_value *value)
{
    sqlite3_bind_value(m_stmt, index, value);
}

int SqliteStatement::step()
{
    return m_stmt ? sqlite3_step(m_stmt) : SQLITE_MISUSE;
}

bool SqliteStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

QByteArrayView SqliteStatement::columnUtf8(int column) const
{
    // Text first, then size: fetching the text may convert the value, and the size must be that of
    // the result.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? QByteArrayView(text, sqlite3_column_bytes(m_stmt, column)) : QByteArrayView();
}

QString SqliteStatement::columnText(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    const int bytes = sqlite3_column_bytes(m_stmt, column);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

// An unprotected value in SQLite's terms: meant for bindValue(), not for reading directly.
sqlite3_value *SqliteStatement::columnValue(int column) const
{
    return sqlite3_column_value(m_stmt, column);
}

} // namespace store
