/*
 * Gives read access to one libpq result. Status, counts, tag and error text can be asked of a null
 * result and give false, zero or empty. The cell readers expect a row and column that exist, both
 * counted from zero.
 */
#include "server/pg_result.h"

#include <libpq-fe.h>

namespace server {

// Copies share the result and the last one frees it.
PgResult::PgResult(pg_result *result) : m_result(result, PQclear)
{
}

bool PgResult::ok() const
{
    if (!m_result)
        return false;
    const ExecStatusType status = PQresultStatus(m_result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE;
}

bool PgResult::isSingleRow() const
{
    return m_result && PQresultStatus(m_result.get()) == PGRES_SINGLE_TUPLE;
}

int PgResult::rows() const
{
    return m_result ? PQntuples(m_result.get()) : 0;
}

int PgResult::columns() const
{
    return m_result ? PQnfields(m_result.get()) : 0;
}

bool PgResult::valueIsNull(int row, int column) const
{
    return PQgetisnull(m_result.get(), row, column) != 0;
}

const char *PgResult::value(int row, int column) const
{
    // Points into the result, so it is valid only while a PgResult sharing it lives. SQL NULL
    // reads as an empty string here; valueIsNull() tells the two apart.
    return PQgetvalue(m_result.get(), row, column);
}

int PgResult::length(int row, int column) const
{
    return PQgetlength(m_result.get(), row, column);
}

QString PgResult::text(int row, int column) const
{
    return QString::fromUtf8(value(row, column), length(row, column));
}

qint64 PgResult::int64(int row, int column) const
{
    // Parsed in place without a copy; empty or non-numeric text gives 0.
    return QByteArray::fromRawData(value(row, column), length(row, column)).toLongLong();
}

QByteArray PgResult::commandTag() const
{
    return m_result ? QByteArray(PQcmdStatus(m_result.get())) : QByteArray();
}

qint64 PgResult::affected() const
{
    // "UPDATE 3" gives 3; a command without a row count, such as BEGIN, gives empty text and so 0.
    return m_result ? QByteArray(PQcmdTuples(m_result.get())).toLongLong() : 0;
}

QString PgResult::errorMessage() const
{
    return m_result ? QString::fromUtf8(PQresultErrorMessage(m_result.get())).trimmed() : QString();
}

QByteArray PgResult::sqlState() const
{
    return m_result ? QByteArray(PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE)) : QByteArray();
}

} // namespace server
