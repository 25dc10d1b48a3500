#pragma once

#include <QString>

class QFileDevice;

namespace maintenance {

// A rename or a new file is only durable once it and its folder entry reach
// the disk; these push them there (false when the system refuses).
bool syncFile(QFileDevice &file);
bool syncFolder(const QString &folder);

} // namespace maintenance
