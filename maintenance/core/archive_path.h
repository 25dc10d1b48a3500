#pragma once

#include <QByteArray>
#include <QString>

// Relative paths as an archive stores them: GBK text with backslashes
// (data\sj.kx). On this platform files use "/", so paths are mapped both ways.
namespace maintenance::archive {

// GBK bytes of a relative path given with "/"; false when GBK cannot hold it.
bool encodePath(const QString &relativePath, QByteArray *bytes);

// The relative path ("/"-separated) that stored path bytes name, taken up to
// the first zero byte. The archive comes from outside, so a path that could
// leave the folder it is unpacked into is refused (false): an absolute path,
// a drive, an empty, "." or ".." part, a control character, or bytes that are
// not GBK text.
bool decodePath(const QByteArray &bytes, QString *relativePath);

} // namespace maintenance::archive
