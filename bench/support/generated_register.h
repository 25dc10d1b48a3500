#pragma once

#include <QString>

namespace bench {

// A register of generated certificates (names, birth times, weights and
// identity numbers vary) written in one transaction with the store's own
// value conversions. False with the reason when it cannot be written.
bool writeGeneratedRegister(const QString &path, int records, QString *error);

// A first-run data folder below root whose register is a generated one,
// put on disk as a ward's register is: left in the page cache's dirty pages,
// the first commit that touches it (a trail entry) would flush all of them.
bool writeGeneratedWard(const QString &root, int records, QString *error);

} // namespace bench
