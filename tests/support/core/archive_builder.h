#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace testing_support {

// Writes archives byte by byte in the backup layout, including ones the
// program would never write (any path bytes, a wrong count), so tests can
// hand the reader what an attacker or a broken disk would.
class ArchiveBuilder
{
public:
    ArchiveBuilder &add(const QByteArray &pathBytes, const QByteArray &content);
    ArchiveBuilder &add(const QString &storedPath, const QByteArray &content); // GBK, "\" as given
    ArchiveBuilder &count(const QByteArray &text);                             // replaces the true count

    QByteArray bytes() const;
    bool writeTo(const QString &path) const;

private:
    QList<QByteArray> m_paths;
    QList<QByteArray> m_contents;
    QByteArray m_count;
};

// One zstd frame with content size and checksum, as the program writes them.
QByteArray zstdFrame(const QByteArray &bytes);

} // namespace testing_support
