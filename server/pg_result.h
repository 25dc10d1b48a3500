#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

struct pg_result;

namespace server {

// One result of a statement, freed with it. Values are read as libpq gives
// them: text, and a null flag.
class PgResult
{
public:
    PgResult() = default;
    explicit PgResult(pg_result *result);

    bool isNull() const { return !m_result; }
    // True when the statement ran (a command or rows, or one row in single-row mode).
    bool ok() const;
    bool isSingleRow() const;
    int rows() const;
    int columns() const;

    bool valueIsNull(int row, int column) const;
    const char *value(int row, int column) const;
    int length(int row, int column) const;
    QString text(int row, int column) const;
    qint64 int64(int row, int column) const;
    // The command tag: "COMMIT", "ROLLBACK", "UPDATE 1"...
    QByteArray commandTag() const;
    // Rows an INSERT, UPDATE or DELETE touched.
    qint64 affected() const;

    // The server's words, and its five-character SQLSTATE code.
    QString errorMessage() const;
    QByteArray sqlState() const;

    pg_result *handle() const { return m_result.get(); }

private:
    std::shared_ptr<pg_result> m_result;
};

} // namespace server
