#pragma once

#include <QString>

class QFileDevice;
class QSaveFile;

namespace store {

// Puts a QSaveFile's copy in place only when every byte of it reached the
// disk. This Qt's QSaveFile::commit() reports success even when a buffered
// write failed on the way (a full disk): the old file was gone and a cut one
// stood in its place. On failure the old file stays and *reason says why.
bool commitSaved(QSaveFile &file, QString *reason = nullptr);

// Why a write to the file failed, in the clerk's words, a full disk named as
// such: Qt leaves only "Unknown error" behind a failed write.
QString writeFailure(QFileDevice &file);

} // namespace store
