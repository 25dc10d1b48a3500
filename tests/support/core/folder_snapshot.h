#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace testing_support {

// Every file and folder below a folder, by path relative to it ("sub/" for a
// folder), with each file's bytes: two snapshots compare equal only when
// nothing below was added, removed or changed.
QMap<QString, QByteArray> snapshotFolder(const QString &folder);

// Writes a file, creating its folders; false when that fails.
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

} // namespace testing_support
