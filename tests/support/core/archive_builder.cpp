/*
 * Builds backup archives for tests and turns folders into values that can be compared.
 * ArchiveBuilder collects paths and contents in the order given, and bytes() lays them out as
 * header, count, all path frames and then all content frames. snapshotByValue() is independent of
 * it: it swaps the bytes of each SQLite file for a dump of its contents.
 */
#include "support/core/archive_builder.h"

#include "support/core/folder_snapshot.h"

#include <QFile>
#include <QStringEncoder>
#include <QtEndian>

#include <sqlite3.h>
#include <zstd.h>

namespace testing_support {

namespace {

// The template argument fixes the width: le<quint16>(1) gives the bytes 01 00 on any host.
template <typename Int> QByteArray le(Int value)
{
    QByteArray bytes(qsizetype(sizeof(Int)), Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray dumpDatabase(const QString &path)
{
    sqlite3 *db = nullptr;
    QByteArray dump;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, and it has to be closed as well.
        sqlite3_close(db);
        return "unreadable";
    }
    // Each query that can return several rows is ordered, so the dump does not depend on how the
    // rows lie in the file.
    for (const char *sql :
         {"SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY name", "PRAGMA application_id",
          "PRAGMA user_version", "SELECT * FROM kx_fields ORDER BY 1", "SELECT * FROM kx_meta ORDER BY 1",
          "SELECT * FROM sqlite_sequence ORDER BY 1", "SELECT * FROM kx_records ORDER BY 1"}) {
        dump += sql;
        dump += '\n';
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            // A table that is missing shows up in the dump, so such a file differs from one where
            // the table is merely empty.
            dump += "error\n";
            continue;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const int type = sqlite3_column_type(statement, i);
                // The storage class goes first, so integer 1 gives "1:1|" and text 1 gives "3:1|".
                dump += QByteArray::number(type) + ':';
                dump += QByteArray(reinterpret_cast<const char *>(sqlite3_column_blob(statement, i)),
                                   sqlite3_column_bytes(statement, i));
                dump += '|';
            }
            dump += '\n';
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return dump;
}

} // namespace

QMap<QString, QByteArray> snapshotByValue(const QString &folder)
{
    QMap<QString, QByteArray> snapshot = snapshotFolder(folder);
    for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
        // The length is given because the signature's sixteenth byte is a zero.
        if (it.value().startsWith(QByteArrayView("SQLite format 3\0", 16)))
            it.value() = dumpDatabase(folder + u'/' + it.key());
    }
    return snapshot;
}

QByteArray zstdFrame(const QByteArray &bytes)
{
    ZSTD_CCtx *context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    // Room for the worst case, so compression cannot run out of space.
    QByteArray frame(qsizetype(ZSTD_compressBound(size_t(bytes.size()))), Qt::Uninitialized);
    const size_t length =
        ZSTD_compress2(context, frame.data(), size_t(frame.size()), bytes.constData(), size_t(bytes.size()));
    ZSTD_freeCCtx(context);
    // A compression error gives an empty result.
    frame.truncate(ZSTD_isError(length) ? 0 : qsizetype(length));
    return frame;
}

ArchiveBuilder &ArchiveBuilder::add(const QByteArray &pathBytes, const QByteArray &content)
{
    m_paths.append(pathBytes);
    m_contents.append(content);
    return *this;
}

ArchiveBuilder &ArchiveBuilder::add(const QString &storedPath, const QByteArray &content)
{
    QStringEncoder encoder("GBK");
    return add(QByteArray(encoder.encode(storedPath)), content);
}

// The text is written as it stands, number or not.
ArchiveBuilder &ArchiveBuilder::count(const QByteArray &text)
{
    m_count = text;
    return *this;
}

QByteArray ArchiveBuilder::bytes() const
{
    QByteArray out = QByteArrayLiteral("CSSJ\r\n\x1a\n") + le<quint16>(1) + le<quint16>(0);
    // Tested for null, not for empty, so that an empty count can be written too.
    const QByteArray count = m_count.isNull() ? QByteArray::number(m_paths.size()) : m_count;
    out += le<quint32>(quint32(count.size())) + count;
    // Lengths are those of the compressed frames: 32 bits before a path, 64 bits before a content.
    for (const QByteArray &path : m_paths) {
        const QByteArray frame = zstdFrame(path);
        out += le<quint32>(quint32(frame.size())) + frame;
    }
    for (const QByteArray &content : m_contents) {
        const QByteArray frame = zstdFrame(content);
        out += le<quint64>(quint64(frame.size())) + frame;
    }
    return out;
}

bool ArchiveBuilder::writeTo(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes()) == bytes().size();
}

} // namespace testing_support
