#pragma once

#include "store/field_def.h"
#include "store/scratch_file.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

namespace store {

class SqliteTransaction;

// A new record file, built whole beside its place and put there only once
// complete: the one way records the program already holds (a query's
// result, a register's copy, a backup's file, a file taken in from
// elsewhere) become a record file. Nobody sees the file before it is
// complete, so a failure anywhere leaves nothing behind.
class RecordFileWriter
{
public:
    enum class Failure {
        None,
        Place, // the path cannot take a file (no such folder, a folder, no room to write beside it)
        Write, // the file could not be written
    };
    enum class Links {
        Kept, // each record leads back to its source record (a query's result)
        None, // a file of its own (a register's copy for a backup)
    };
    enum class Durability {
        Kept,    // on the disk when finish returns, as a file that is kept
        Scratch, // read once and removed again: no syncs
    };

    RecordFileWriter(QString path, FieldList fields, Links links = Links::Kept,
                     Durability durability = Durability::Kept);
    ~RecordFileWriter();
    RecordFileWriter(const RecordFileWriter &) = delete;
    RecordFileWriter &operator=(const RecordFileWriter &) = delete;

    QString path() const { return m_path; }
    const FieldList &fields() const { return m_fields; }
    bool linked() const { return m_links == Links::Kept && !m_sourcePath.isEmpty(); }

    // Makes the file with its tables and begins the one transaction its
    // records go in; sourcePath: the register the records come from, named
    // in the file when links are kept. error says why not (without the
    // path, for the caller's sentence).
    Failure begin(const QString &sourcePath, QString *error);
    // One record: its source record's id (kept only when linked) and its
    // values as typed, each checked as a write to its field is.
    bool add(qint64 sourceId, const QVariantList &values, QString *error);
    // One record of another record file with these fields, from a row whose
    // field values start at that column: copied as stored.
    bool addStored(qint64 sourceId, const SqliteStatement &row, int firstColumn, QString *error);
    // From now on a text add() would refuse (a character GBK lacks, too wide
    // for its field: put there by another tool) is written as it is, as the
    // program reads and shows it, and named in carriedAsIs ("sj.kx第3条记录的
    // “备注”…"), for a backup that must not stop at one such value.
    void keepTextsAsRead() { m_textsAsRead = true; }
    const QStringList &carriedAsIs() const { return m_carriedAsIs; }
    // Commits the records and puts the file in its place, replacing what was there.
    bool finish(QString *error);

    // The file's own connection, for a copy SQLite makes itself (INSERT ...
    // SELECT): between begin and finish, inside the transaction when begun
    // with one.
    SqliteDatabase &database() { return m_db; }
    // begin without the transaction, for a copy that holds its own.
    Failure beginWithoutTransaction(const QString &sourcePath, QString *error);

private:
    Failure open(const QString &sourcePath, QString *error);

    QString m_path;
    FieldList m_fields;
    Links m_links;
    Durability m_durability;
    QString m_sourcePath;
    std::unique_ptr<ScratchFile> m_scratch;
    SqliteDatabase m_db;
    std::unique_ptr<SqliteTransaction> m_transaction;
    SqliteStatement m_insert;
    bool m_textsAsRead = false;
    qint64 m_added = 0;
    QStringList m_carriedAsIs;
};

} // namespace store
