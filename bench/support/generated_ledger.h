#pragma once

#include <QString>

namespace ledger {
class LedgerFile;
}

namespace bench {

// Opens (creating) the blank-form ledger at path in file, with one stock-in of
// enough forms and that many of them issued, a minute apart from 2026-01-02
// 08:00, every hundredth number skipped so the gaps are there to name. False
// with the reason when it cannot be written.
bool fillGeneratedLedger(ledger::LedgerFile &file, const QString &path, int forms, QString *error);

} // namespace bench
