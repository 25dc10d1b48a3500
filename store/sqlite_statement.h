#pragma once

#include <QByteArrayView>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;

namespace store {

// Owns one prepared statement. Callers reset() after use so that no read lock
// outlives the call that took it.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    // persistent: the statement is kept for many uses (a hint to SQLite).
    SqliteStatement(sqlite3 *db, const QString &sql, bool persistent = false);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;

    bool isValid() const { return m_stmt != nullptr; }
    int prepareResult() const { return m_prepareResult; }

    void reset();
    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindText(int index, const QString &value);
    void bindValue(int index, const sqlite3_value *value);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();

    bool columnIsNull(int column) const;
    qint64 columnInt64(int column) const;
    QString columnText(int column) const;
    // The column's text as SQLite holds it, valid until the next step or reset.
    QByteArrayView columnUtf8(int column) const;
    sqlite3_value *columnValue(int column) const;

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_prepareResult = 0;
};

} // namespace store
