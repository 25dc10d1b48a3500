#pragma once

#include "store/audit_companion.h"
#include "store/field_def.h"
#include "store/record_engine.h"
#include "store/record_ids.h"
#include "store/record_row.h"
#include "store/record_store.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace store {

// One open record file with its own cursor. The ids of its records are kept
// in memory in file order as they are learnt (see RecordIds), so moving about
// costs no query; only the record the cursor rests on is read, and only when
// someone reads it.
class RecordFile final : public RecordStore
{
public:
    using OpenFailure = RecordEngine::OpenFailure;

    static bool create(const QString &path, const FieldList &fields, QString *error);
    static std::unique_ptr<RecordFile> open(const QString &path, OpenFailure *failure, QString *error);
    static bool inspect(const QString &path, FieldList *fields, QString *error, qint64 *records = nullptr);
    static bool isSameFile(const QString &a, const QString &b);

    QString path() const override { return m_path; }
    Reopener reopener() const override;
    const FieldList &fields() const override { return *m_fields; }
    int fieldPosition(const QString &name) const override { return m_index->value(name, -1); }

    int recordCount() const override { return int(m_ids.size()); }
    bool isCounted() const override { return m_ids.complete(); }
    int recordNumber() const override;
    void first() override;
    void last() override;
    void moveTo(int recordNumber) override;
    void skip() override;
    bool pastEnd() const override { return !m_ids.has(m_position); }

    const RecordRow &currentRow() const override;
    QVariant readAt(int recordNumber, const QString &field) const override;

    // audit, when given, is written in the same transaction as the change.
    bool add(const QVariantList &values, QString *error, const AuditCompanion *audit) override;
    bool write(const QVariantList &values, QString *error, const AuditCompanion *audit) override;
    bool writeRecords(const QMap<int, QVariantList> &valuesByRecordNumber, QString *error,
                      const AuditCompanion *audit) override;
    void deleteCurrent() override;
    bool purge(QString *error, const AuditCompanion *audit) override;
    bool find(const Predicate &predicate) override;
    bool scan(const QStringList &fields, const ScanVisitor &visit, QString *error) const override;
    // count records from record number first on; count < 0: to the end.
    bool scan(const QStringList &fields, int first, int count, const ScanVisitor &visit, QString *error) const override;
    bool scanRecords(const QStringList &fields, std::span<const int> recordNumbers, const RecordsVisitor &visit,
                     QString *error) const override;
    // An indexed field (kx::indexedFields) is looked up through its index,
    // made at the first look-up in a file that has none yet.
    bool idsWithText(const QString &field, const QString &text, QList<qint64> *ids, QString *error) override;
    bool copyMatching(RecordFileWriter &result, const Predicate &predicate, QString *error) override;
    bool copyMatching(RecordFileWriter &result, const QString &field, const FieldPredicate &predicate,
                      QString *error) override;
    bool appendRecords(RecordFeed &records, QString *error) override;

    qint64 recordId() const override;
    int recordNumberOfId(qint64 id) const override;
    qint64 sourceRecordId() const override;
    QString sourcePath() const override { return m_sourcePath; }

private:
    RecordFile() = default;

    bool prepareStatements();
    // Reads the record with that id into row (and its source link), false when absent or on error.
    bool loadRow(qint64 id, RecordRow *row, qint64 *sourceId) const;
    RecordRow rowFrom(const SqliteStatement &statement, int firstColumn) const;
    // Steps a scan (id, source id, fields) from `position` on in id order,
    // skipping rows added by someone else since the file was opened. Each row
    // is the current record while `visit` runs, so a predicate reading through
    // the engine sees it too; `visit` returns false to stop. The last step's code.
    int forEachRow(SqliteStatement &scan, size_t position, const std::function<bool(const RecordRow &row)> &visit);
    void forgetRows() const;
    // Ids of the records in file order whose field satisfies the predicate.
    bool matchingIds(const QString &field, const FieldPredicate &predicate, std::vector<qint64> *ids) const;
    // Writes the records with those ids to result.
    bool copyIds(RecordFileWriter &result, const std::vector<qint64> &ids, QString *error) const;
    // Values in field order as stored; an unset entry keeps the field's value.
    bool toStored(const QVariantList &values, QList<std::optional<QVariant>> *stored, QString *error) const;
    bool update(qint64 id, const QList<std::optional<QVariant>> &stored);
    bool fail(QString *error, const QString &message) const;
    // The definitions of the named fields, in that order; false (error says
    // why) when one is not in the file.
    bool chooseFields(const QStringList &names, FieldList *chosen, QString *error) const;
    QString sqliteFailure(const QString &action) const;

    QString m_path;
    SqliteDatabase m_db;
    std::shared_ptr<const FieldList> m_fields;
    std::shared_ptr<const QHash<QString, int>> m_index;
    QString m_sourcePath;

    RecordIds m_ids;         // ascending: file order
    size_t m_position = 0;   // == m_ids.size() past the end
    QSet<qint64> m_marked;   // deleted, awaiting purge
    QSet<QString> m_indexed; // fields whose index this connection made sure of

    mutable SqliteStatement m_selectRow;
    SqliteStatement m_insert;
    SqliteStatement m_update;

    RecordRow m_emptyRow;
    mutable RecordRow m_row;
    mutable qint64 m_rowId = 0; // 0: m_row holds nothing yet
    mutable qint64 m_rowSourceId = 0;
    mutable RecordRow m_otherRow; // last row read by readAt
    mutable qint64 m_otherRowId = 0;
};

} // namespace store
