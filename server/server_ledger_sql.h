#pragma once

#include <QByteArray>

// What the server ledger's changes and its merge of an archive share: the
// turns they take and the batches still in force.
namespace server::ledger_sql {

// Only this lock's holder checks a new batch against the others and adds it.
inline constexpr const char *batchTurn = "SELECT pg_advisory_xact_lock(7271003)";
// Set-up of the tables in a register made before they existed.
inline constexpr const char *setUpTurn = "SELECT pg_advisory_xact_lock(7271001)";

// The batches no later entry corrects.
inline const QByteArray liveBatches = "(SELECT * FROM ledger_batches WHERE id NOT IN (SELECT replaces FROM "
                                      "ledger_batches WHERE replaces IS NOT NULL))";

} // namespace server::ledger_sql
