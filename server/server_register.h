#pragma once

#include "server/heard_changes.h"
#include "server/pg_connection.h"
#include "server/server_schema.h"
#include "store/record_store.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

namespace server {

// A register kept in a table on the database server, held by the engine as a
// record file is. The ids (entry order) are read once at opening, without the
// rows; only the record the cursor rests on is read, when someone reads it.
//
// Each row carries a version the server raises on every change. A save, a
// delete or a void names the version this register last read of the record in
// the same statement, so a record another workstation changed (or deleted)
// since is never overwritten: the change is refused, nothing is written, and
// the error says who changed it and when (isConflict() tells it apart from a
// server failure). The version checked is the one read when the record was
// last current (currentRow, find); readAt leaves it alone, so a list reading
// other rows never makes a stale form's save look fresh. After a refusal the
// next read of the record takes the new version: that read is the reload.
class ServerRegister final : public store::RecordStore
{
public:
    static std::unique_ptr<ServerRegister> open(std::shared_ptr<PgConnection> connection, const QString &alias,
                                                QString *error);

    // The clerk's name, written with every change as who made it.
    void setClerk(const QString &name) { m_clerk = name; }
    const QString &clerk() const { return m_clerk; }
    // Learns the ids anew (after others' changes), staying on the same
    // record, or on the one that took its place.
    bool reload(QString *error);
    // Takes in what other workstations announced: the ids named come and go
    // in place (a change costs what it names, not the register's size), and
    // the rows read of them are read again. A register replaced whole is
    // reloaded. Stays on the same record as reload does.
    bool learn(const HeardChanges &heard, QString *error);
    // Whether the last failed change was refused because of another's change.
    bool isConflict() const { return m_conflict; }

    QString path() const override { return m_path; }
    // The same register on a new connection to the same server.
    Reopener reopener() const override;
    const store::FieldList &fields() const override { return *m_fields; }
    int fieldPosition(const QString &name) const override { return m_index->value(name, -1); }

    int recordCount() const override { return int(m_ids.size()); }
    bool isCounted() const override { return true; }
    int recordNumber() const override;
    void first() override;
    void last() override;
    void moveTo(int recordNumber) override;
    void skip() override;
    bool pastEnd() const override { return m_position >= m_ids.size(); }

    const store::RecordRow &currentRow() const override;
    QVariant readAt(int recordNumber, const QString &field) const override;

    // An audit companion's entry goes into the server's trail in the change's
    // own transaction.
    bool add(const QVariantList &values, QString *error, const store::AuditCompanion *audit) override;
    bool write(const QVariantList &values, QString *error, const store::AuditCompanion *audit) override;
    bool writeRecords(const QMap<int, QVariantList> &valuesByRecordNumber, QString *error,
                      const store::AuditCompanion *audit) override;
    // The version the clerk was shown is the one the next change of the
    // record is checked against, whatever reads of it happen meanwhile (a
    // list refreshed after others' changes, the save's own checks).
    void noteShown() override;
    void deleteCurrent() override;
    bool purge(QString *error, const store::AuditCompanion *audit) override;
    bool find(const Predicate &predicate) override;
    bool scan(const QStringList &fields, const ScanVisitor &visit, QString *error) const override;
    bool scan(const QStringList &fields, int first, int count, const ScanVisitor &visit, QString *error) const override;
    // Through the table's index (see server::indexes), made at the first
    // look-up in a database set up before it; without the right to make it
    // the look-up reads the column.
    bool idsWithText(const QString &field, const QString &text, QList<qint64> *ids, QString *error) override;
    // The copy is a record file (a query's result stays on the workstation)
    // whose records name the server rows they came from.
    bool copyMatching(store::RecordFileWriter &result, const Predicate &predicate, QString *error) override;
    bool copyMatching(store::RecordFileWriter &result, const QString &field, const FieldPredicate &predicate,
                      QString *error) override;
    bool appendRecords(store::RecordFeed &records, QString *error) override;
    // The same, with more written in that transaction once the records are
    // in: within gets the connection and the server's ids of the records
    // added, in the order given, and returns why not (then nothing of
    // either is written).
    using AlongWith =
        std::function<QString(const std::shared_ptr<PgConnection> &connection, const std::vector<qint64> &added)>;
    bool appendRecords(store::RecordFeed &records, QString *error, const AlongWith &within);

    qint64 recordId() const override;
    int recordNumberOfId(qint64 id) const override;
    qint64 sourceRecordId() const override { return 0; }
    QString sourcePath() const override { return {}; }

private:
    ServerRegister() = default;

    bool loadIds(std::vector<qint64> *ids, QString *error) const;
    // The ids become these, the cursor on the record it was on or the one
    // that took its place.
    void takeIds(std::vector<qint64> ids);
    // Reads the record with that id into row, and its version when asked; false when absent or on error.
    bool loadRow(qint64 id, store::RecordRow *row, int *version = nullptr) const;
    // The version of the record as the cursor last read it, reading it now when never read.
    std::optional<int> versionOf(qint64 id) const;
    // Walks the rows with these selected columns from id `from` on, in id
    // order, a batch at a time through a cursor (so memory stays bounded and
    // a visitor may read the server itself), passing over rows this register
    // does not know. visit(position, id, result, row) returns false to stop.
    // count, when known and small, reads just that window in one statement;
    // batch: rows per round trip (0: as many as wide rows allow).
    bool walk(const QByteArray &columns, size_t position,
              const std::function<bool(size_t, qint64, const PgResult &, int)> &visit, QString *error, size_t count = 0,
              int batch = 0) const;
    // Writes the records the predicate accepts to result. only: the ids of
    // the rows to consider, ascending (all when null).
    bool copyRows(store::RecordFileWriter &result, const Predicate &predicate, QString *error,
                  const std::vector<qint64> *only = nullptr);
    // Why the record's version no longer matches: who changed it and when, or that it is gone.
    QString conflictMessage(qint64 id, const QString &action) const;
    // A companion that cannot give its entry has nothing to write here.
    bool refuseAudit(const store::AuditCompanion *audit, QString *error) const;
    // Inside the change's transaction: the entry joins the server's trail.
    bool writeAudit(const store::AuditCompanion *audit, QString *error) const;
    store::RecordRow rowFrom(const PgResult &result, int row, int firstColumn) const;
    void forgetRows() const;
    bool fail(QString *error, const QString &message) const;

    std::shared_ptr<PgConnection> m_connection;
    schema::Table m_table;
    QString m_path;
    QStringList m_carriedAsIs;
    QString m_clerk;
    std::shared_ptr<const store::FieldList> m_fields;
    std::shared_ptr<const QHash<QString, int>> m_index;

    std::vector<qint64> m_ids;   // ascending: entry order
    size_t m_position = 0;       // == m_ids.size() past the end
    QHash<qint64, int> m_marked; // id -> version read, awaiting purge
    mutable QHash<qint64, int> m_versions;
    QHash<qint64, int> m_shown; // id -> version the clerk was shown
    bool m_conflict = false;
    QSet<QString> m_indexed; // fields whose index this register made sure of
    // The id of the record the cursor was on when others deleted it, until
    // the cursor is moved or the record now under it is shown.
    qint64 m_goneUnderCursor = 0;

    store::RecordRow m_emptyRow;
    mutable store::RecordRow m_row;
    mutable qint64 m_rowId = 0;
    mutable store::RecordRow m_otherRow;
    mutable qint64 m_otherRowId = 0;
};

} // namespace server
