#pragma once

#include "store/audit_entry.h"

#include <QString>

namespace store {

class SqliteDatabase;

// An audit entry written together with a record file's change: prepare runs
// on the file's own connection before its transaction begins (for work
// SQLite refuses inside one, such as ATTACH), write inside it once the
// records are written. A false from either leaves the record file as it
// was. The program's own companion (audit::写入随改动) needs no prepare: it
// writes the entry into the file's own outbox (store/audit_outbox.h).
class AuditCompanion
{
public:
    virtual ~AuditCompanion() = default;
    virtual bool prepare(SqliteDatabase &db, QString *error) const = 0;
    virtual bool write(SqliteDatabase &db, QString *error) const = 0;
    // The entry itself, for a register that keeps its trail elsewhere (on a
    // database server) and writes it into its own transaction there; null
    // when the companion cannot give one, and such a register refuses it.
    virtual store::AuditEntry *auditEntry() const { return nullptr; }
};

} // namespace store
