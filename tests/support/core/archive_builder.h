#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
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

// A folder as snapshotFolder() gives it, but each SQLite file by what it
// holds (schema, header, every row with its storage class) rather than by
// its bytes: a restore writes record files afresh, so only their contents
// can match the archive's.
QMap<QString, QByteArray> snapshotByValue(const QString &folder);

} // namespace testing_support
