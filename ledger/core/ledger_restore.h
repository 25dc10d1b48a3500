#pragma once

#include <QString>

namespace ledger {

// A ledger that came out of an archive, read as data and written afresh in
// place by the program (as restore does for every record file): its schema
// must be the program's own word for word, and its rows pass the same
// constraints a new ledger holds them to. Empty when done, else why not.
QString 重建台账(const QString &path);

} // namespace ledger
