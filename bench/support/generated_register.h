#pragma once

#include <QString>

namespace bench {

// A register of generated certificates (names, birth times, weights and
// identity numbers vary) written in one transaction with the store's own
// value conversions. False with the reason when it cannot be written.
bool writeGeneratedRegister(const QString &path, int records, QString *error);

} // namespace bench
