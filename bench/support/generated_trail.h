#pragma once

#include <QString>

namespace bench {

// Appends that many change entries (operators, certificates and details
// varying) to the audit trail file at path, created when missing, in one
// transaction, each chained to the one before as the program chains them.
// False with the reason when it cannot be written.
bool appendGeneratedTrail(const QString &path, int entries, QString *error);

} // namespace bench
