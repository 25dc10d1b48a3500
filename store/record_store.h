#pragma once

#include "store/field_def.h"
#include "store/record_row.h"
#include "store/record_scan.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <span>

namespace store {

class AuditCompanion;

// One open register with its own cursor, as the engine holds it under an
// alias: a record file on disk, or a register kept elsewhere (a database
// server). Record numbers are entry order, 1-based; ids are stable.
class RecordFeed;
class RecordFileWriter;

class RecordStore
{
public:
    using Predicate = store::Predicate;
    using FieldPredicate = store::FieldPredicate;
    using ScanValue = store::ScanValue;
    using ScanVisitor = store::ScanVisitor;
    using RecordsVisitor = store::RecordsVisitor;

    virtual ~RecordStore() = default;

    // Where the records are, for messages and for telling stores apart.
    virtual QString path() const = 0;
    virtual const FieldList &fields() const = 0;
    virtual int fieldPosition(const QString &name) const = 0;

    virtual int recordCount() const = 0;
    virtual bool isCounted() const = 0;
    virtual int recordNumber() const = 0;
    virtual void first() = 0;
    virtual void last() = 0;
    virtual void moveTo(int recordNumber) = 0;
    virtual void skip() = 0;
    virtual bool pastEnd() const = 0;

    virtual const RecordRow &currentRow() const = 0;
    virtual QVariant readAt(int recordNumber, const QString &field) const = 0;

    // audit, when given, is written in the same transaction as the change.
    virtual bool add(const QVariantList &values, QString *error, const AuditCompanion *audit = nullptr) = 0;
    virtual bool write(const QVariantList &values, QString *error, const AuditCompanion *audit = nullptr) = 0;
    virtual bool writeRecords(const QMap<int, QVariantList> &valuesByRecordNumber, QString *error,
                              const AuditCompanion *audit = nullptr) = 0;
    // The current record, as last read, is what the clerk now sees: a later
    // change of it must not go over anything written since. Only a store
    // others write beside (a server) has something to remember.
    virtual void noteShown() {}
    virtual void deleteCurrent() = 0;
    virtual bool purge(QString *error, const AuditCompanion *audit = nullptr) = 0;
    virtual bool find(const Predicate &predicate) = 0;
    virtual bool scan(const QStringList &fields, const ScanVisitor &visit, QString *error) const = 0;
    // count records from record number first on; count < 0: to the end.
    virtual bool scan(const QStringList &fields, int first, int count, const ScanVisitor &visit,
                      QString *error) const = 0;
    // The chosen records (by record number) in the order given; a number
    // that is no record is passed over. A store with a faster way to reach
    // a few records than a ranged scan each says so by overriding this.
    virtual bool scanRecords(const QStringList &fields, std::span<const int> recordNumbers, const RecordsVisitor &visit,
                             QString *error) const
    {
        for (const int number : recordNumbers) {
            if (number < 1 || number > recordCount())
                continue;
            if (!scan(
                    fields, number, 1, [&](std::span<const ScanValue> values) { visit(number, values); }, error))
                return false;
        }
        return true;
    }
    // The ids of the records whose field holds this text, spaces at either
    // end aside, ascending; the cursor stays where it is. Answered from an
    // index where the store keeps one, so a save may ask it every time.
    virtual bool idsWithText(const QString &field, const QString &text, QList<qint64> *ids, QString *error) = 0;
    // Copies the records the predicate accepts, in entry order, to result,
    // which this begins (naming this register as their source) and finishes.
    virtual bool copyMatching(RecordFileWriter &result, const Predicate &predicate, QString *error) = 0;
    virtual bool copyMatching(RecordFileWriter &result, const QString &field, const FieldPredicate &predicate,
                              QString *error) = 0;
    // Appends the records in the order given, with new ids and no source
    // links: all in one transaction or none.
    virtual bool appendRecords(RecordFeed &records, QString *error) = 0;

    // Opens another store on the same records, with a connection of its
    // own: for work on another thread, which must not share this one's.
    // Safe to call on that thread; null (error says why) when it cannot.
    using Reopener = std::function<std::unique_ptr<RecordStore>(QString *error)>;
    virtual Reopener reopener() const = 0;

    virtual qint64 recordId() const = 0;
    virtual int recordNumberOfId(qint64 id) const = 0;
    virtual qint64 sourceRecordId() const = 0;
    virtual QString sourcePath() const = 0;
};

} // namespace store
