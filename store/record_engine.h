#pragma once

#include "store/field_def.h"
#include "store/record_row.h"
#include "store/record_scan.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUtf8StringView>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <span>

namespace store {

class AuditCompanion;
class RecordStore;
class RecordHandle;
class ConstRecordHandle;

// Several record files open at once, addressed by alias (the file's base
// name); each keeps its own current record. Record operations go through the
// handle file(alias) gives. Paths are taken as given (callers pass absolute
// paths or paths relative to the process's current directory).
class RecordEngine
{
public:
    enum class OpenFailure { None, Missing, NotRecordFile, NewerFormat, Damaged, Locked, Unreadable };

    RecordEngine();
    ~RecordEngine();
    RecordEngine(const RecordEngine &) = delete;
    RecordEngine &operator=(const RecordEngine &) = delete;

    // Refuses (returns false, sets lastError) when the file already exists:
    // nothing here ever overwrites a file that may hold data.
    bool create(const QString &path, const FieldList &fields);
    // Opens at its first record. An alias already open is closed first. On
    // failure openFailure() tells why and lastError() says it in words.
    bool open(const QString &path);
    // Whether the file is a record file this program can open, and its
    // fields, read without opening it for work (its records are not read):
    // for checking many files from elsewhere quickly. False (error says why)
    // when it is not.
    // records, when given, gets how many records it holds (counted through
    // a mapping of the file, without copying its pages).
    static bool inspect(const QString &path, FieldList *fields, QString *error, qint64 *records = nullptr);
    OpenFailure openFailure() const { return m_openFailure; }
    // Holds a register kept elsewhere (on a database server, say) under an
    // alias, as open() holds a file; an alias already open is closed first.
    void attach(const QString &alias, std::unique_ptr<RecordStore> store);

    bool isOpen(const QString &alias) const;
    // The store held under the alias, for the code that attached it and
    // must reach what only that kind of store does; null when not open.
    RecordStore *storeOf(const QString &alias) const { return fileOf(alias); }
    QString pathOf(const QString &alias) const;
    void close(const QString &alias);
    void closeAll();

    // The open file of that alias, with its own cursor. Code that reads or
    // writes a record file names it here, so no operation can leave another
    // file "current" behind for the next one. A handle to an alias that is
    // not open (or closed later) reads empty values and refuses writes.
    RecordHandle file(const QString &alias);
    ConstRecordHandle file(const QString &alias) const;

    // Why the last open, create or handle operation failed.
    QString lastError() const { return m_lastError; }

private:
    friend class RecordHandle;
    friend class ConstRecordHandle;
    RecordStore *fileOf(const QString &alias) const;
    // A file about to be replaced: a connection to it would keep reading the old one.
    void closeFilesAt(const QString &path);
    // The file's values in field order; unnamed fields stay invalid ("keep").
    bool inFieldOrder(const QString &alias, const QVariantMap &valuesByField, QVariantList *values);
    bool fail(const QString &message);

    std::map<QString, std::unique_ptr<RecordStore>> m_files;
    QString m_lastError;
    OpenFailure m_openFailure = OpenFailure::None;
};

// Reads one open file by alias: its fields, its records and its cursor's
// record. Looks the file up on every call, so a handle kept past a close reads
// empty values rather than a file that is gone.
class ConstRecordHandle
{
public:
    ConstRecordHandle(const RecordEngine &engine, QString alias) : m_engine(&engine), m_alias(std::move(alias)) {}

    QString alias() const { return m_alias; }
    bool isOpen() const;
    QString path() const;
    FieldList fields() const;
    int recordCount() const;
    // Whether recordCount() is known without reading further: a long file's
    // ids are learnt in windows, the rest in idle time (see RecordIds).
    bool isCounted() const;
    int recordNumber() const; // 1-based; recordCount()+1 once past the end; 0 when empty
    bool pastEnd() const;

    QVariant read(const QString &field) const;
    QString readText(const QString &field) const;
    QDateTime readDateTime(const QString &field) const;
    bool readLogical(const QString &field) const;
    int readInteger(const QString &field) const;
    const RecordRow &currentRow() const;
    // One field of another record, without moving the cursor (for lazy list models).
    QVariant readAt(int recordNumber, const QString &field) const;

    // Stable identity of the current record, kept across purges.
    qint64 recordId() const;
    int recordNumberOfId(qint64 id) const; // 0 when no such record
    // For a file made by copyMatching: the id of the source record the current
    // record was copied from, and the source file's path; 0 / empty otherwise.
    qint64 sourceRecordId() const;
    QString sourcePath() const;

    // For work on another thread: opens the same records there, on a
    // connection of their own (empty when the alias is not open).
    std::function<std::unique_ptr<RecordStore>(QString *error)> reopener() const;

    QString lastError() const { return m_engine->lastError(); }

protected:
    const RecordStore *file() const;

    const RecordEngine *m_engine;
    QString m_alias;
};

// Reads, moves through and writes one open file by alias. Failures set the
// engine's lastError(), which the handle also gives.
class RecordHandle : public ConstRecordHandle
{
public:
    RecordHandle(RecordEngine &engine, QString alias) : ConstRecordHandle(engine, std::move(alias)) {}

    void first();
    void last();
    void moveTo(int recordNumber); // out of range: past end
    void skip();

    // values in field order; a missing or invalid QVariant means "empty" for add
    // and "keep the stored value" for write.
    // audit, when given, is written in the same transaction as the change:
    // both are kept or neither.
    bool add(const QVariantList &values, const AuditCompanion *audit = nullptr);
    bool write(const QVariantList &values, const AuditCompanion *audit = nullptr);
    bool write(const QVariantMap &valuesByField, const AuditCompanion *audit = nullptr);
    // Writes several records, keyed by record number, in one transaction: all
    // of them or none. The cursor stays where it is.
    bool writeRecords(const QMap<int, QVariantMap> &valuesByRecordNumber);

    // The current record as last read is what the clerk sees (see RecordStore).
    void noteShown();

    // Marks the current record; purge() removes the marked records for good,
    // all or none. A failed purge drops the marks, so nothing is removed later
    // that the caller was told had not been.
    void deleteCurrent();
    bool purge(const AuditCompanion *audit = nullptr);

    // From the current record forward, the first record the predicate accepts
    // becomes current.
    bool find(const store::Predicate &predicate);
    // Reads the named fields of every record in file order, in one pass,
    // leaving the cursor where it is: for lists of many records that need a
    // few fields each. visit gets the values in the order named, straight
    // from the file: no string, variant or time-zone conversion per value, so
    // a long register costs little more than the reading itself. False
    // (lastError says why) when a field is unknown or the file cannot be read.
    bool scan(const QStringList &fields, const store::ScanVisitor &visit);
    // The same read for count records from record number first on, found by
    // its id: a page of a report costs one page's records, wherever it is.
    bool scan(const QStringList &fields, int first, int count, const store::ScanVisitor &visit);
    // The same values of the records numbered (ascending), each looked up by
    // its id: a few records of a long register without reading the rest. A
    // number that is no record is passed over.
    bool scanRecords(const QStringList &fields, std::span<const int> recordNumbers, const store::RecordsVisitor &visit);
    // The ids of the records whose field holds this text, spaces at either
    // end aside (see RecordStore::idsWithText); the cursor stays put.
    bool idsWithText(const QString &field, const QString &text, QList<qint64> *ids);
    bool copyMatching(const QString &newPath, const store::Predicate &predicate);
    // The same copy for a condition on one field: only that column is read
    // while scanning, and only the matching records are read whole. A query
    // over a large register costs little more than one pass over the column.
    bool copyMatching(const QString &newPath, const QString &field, const store::FieldPredicate &predicate);
    bool appendFrom(const QString &path);

private:
    RecordEngine &engine() const { return const_cast<RecordEngine &>(*m_engine); }
    RecordStore *file() const;
};

} // namespace store
