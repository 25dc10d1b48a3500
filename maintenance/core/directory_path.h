#pragma once

#include <QString>

class QFileDevice;

namespace maintenance {

// Creates the folder and every missing parent; true when the folder exists at
// the end (a file of that name counts as failure). Each folder it makes is
// the owner's alone (0700), whatever the umask: data, archives and their
// scratch copies hold personal data.
bool 创建目录路径(const QString &folder);

// Makes exactly this folder, new and the owner's alone; false when anything
// is already there (a link planted in its place above all) or it cannot be
// made. A folder the program fills and empties again must be one it made.
bool makePrivateFolder(const QString &folder);

// Whether the path itself, a link not followed, is a folder.
bool isPlainFolder(const QString &path);
// Whether anything at all is at the path, a dangling link included.
bool existsAtAll(const QString &path);

// Gives a file the program has just created to its owner alone (0600),
// whatever the umask made of it.
bool makePrivate(QFileDevice &file);
bool makePrivate(const QString &path);

} // namespace maintenance
