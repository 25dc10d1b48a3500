#pragma once

#include "store/audit_entry.h"
#include "store/audit_file.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace server {

class PgConnection;

// The audit trail of a register kept on the server: a table beside the
// records, so an entry commits in the same transaction as the change it
// records, whichever workstation made it. Entries are numbered and chained
// exactly as the trail file on a workstation is (the same hash), and the
// table refuses any change or removal of an entry.
namespace trail {

inline constexpr const char *table = "audit_entries";

// The table and its guard, inside a transaction of the caller's.
QList<QByteArray> createStatements();

// Inside a transaction of the caller's: appends the entry, numbered after the
// last one and chained to its hash; entry->seq and entry->hash are set.
// Workstations appending at once take turns here, so the chain has no fork.
bool appendIn(PgConnection &connection, store::AuditEntry *entry, QString *error);

// The same in a transaction of its own, for events that change no record.
bool append(PgConnection &connection, store::AuditEntry *entry, QString *error);

// Reads every entry in order, a window at a time, and checks each hash
// against its content and the previous hash, and that no number is
// missing, as the trail file's check does. progress may stop it.
store::audit::ChainCheck verifyChain(PgConnection &connection, const std::function<bool(qint64 done)> &progress = {});

// The viewer's reads: pages newest first (details and hash left empty) and
// one entry whole, as the trail file's reader gives them.
QList<store::AuditEntry> page(PgConnection &connection, const store::audit::Filter &filter, qint64 before, int limit,
                              QString *error);
std::optional<store::AuditEntry> entry(PgConnection &connection, qint64 seq);

} // namespace trail

} // namespace server
