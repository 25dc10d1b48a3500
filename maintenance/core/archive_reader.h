#pragma once

#include "maintenance/core/archive_entry.h"
#include "maintenance/core/work_feedback.h"
#include "maintenance/core/zstd_decompressor.h"

#include <QList>

class QIODevice;

namespace maintenance::archive {

// Reads an archive from a device opened for reading. The archive comes from
// outside: every length is held against the bytes actually left before it is
// used, and every path is checked, before a single file is written.
class ArchiveReader
{
public:
    explicit ArchiveReader(QIODevice &device);

    // Reads the whole layout (count, paths, the place and declared size of
    // every content); false when anything is out of shape.
    bool readIndex();
    const QList<Entry> &entries() const { return m_entries; }
    // The entry count the archive declares, once read and within what the
    // file could hold (also when readIndex refused more than maxEntries); -1
    // before or when it is beyond that.
    qint64 declaredCount() const { return m_declaredCount; }

    // Decodes one content into sink, checking its size and checksum.
    Decompressor::Result extract(const Entry &entry, QIODevice &sink, const 保持响应 &respond = {});
    // See Decompressor::setWriteback.
    void setWriteback(bool writeback) { m_decompressor.setWriteback(writeback); }

private:
    bool readExactly(qint64 count, QByteArray *bytes);
    template <typename Int> bool readInteger(Int *value);
    qint64 remaining() const;

    QIODevice &m_device;
    qint64 m_size = 0;
    Decompressor m_decompressor;
    QList<Entry> m_entries;
    qint64 m_declaredCount = -1;
};

} // namespace maintenance::archive
