#pragma once

#include <QString>

class QFileDevice;

namespace maintenance {

// A rename or a new file is only durable once it and its folder entry reach
// the disk; these push them there (false when the system refuses).
bool syncFile(QFileDevice &file);
bool syncFolder(const QString &folder);
// Asks the system to start writing that part of the file out now, without
// waiting: a large file written this way is mostly on disk already when
// syncFile() comes, so the wait there is short.
void startWriteback(QFileDevice &file, qint64 from, qint64 length);

} // namespace maintenance
