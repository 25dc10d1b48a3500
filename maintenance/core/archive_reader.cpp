/*
 * Turns an untrusted archive into a list of entries first and decodes file contents only on
 * request. readIndex walks the device front to back through readExactly and readInteger, decoding
 * the path frames but only peeking at the header of each content frame. extract then seeks back to
 * an offset recorded there, so it needs entries from a successful readIndex on the same device.
 * Both move the one shared device position.
 */
#include "maintenance/core/archive_reader.h"

#include "maintenance/core/archive_layout.h"
#include "maintenance/core/archive_path.h"

#include <QIODevice>
#include <QtEndian>

namespace maintenance::archive {

namespace {

// N as decimal digits, without sign or leading zeros.
qint64 countFrom(const QByteArray &text)
{
    // The digit limit keeps toLongLong from overflowing. "0" passes, while "007" and an empty text
    // give -1.
    if (text.isEmpty() || text.size() > maxCountDigits || (text.size() > 1 && text.front() == '0'))
        return -1;
    for (char c : text) {
        if (c < '0' || c > '9')
            return -1;
    }
    return text.toLongLong();
}

} // namespace

ArchiveReader::ArchiveReader(QIODevice &device) : m_device(device)
{
}

qint64 ArchiveReader::remaining() const
{
    return m_size - m_device.pos();
}

bool ArchiveReader::readExactly(qint64 count, QByteArray *bytes)
{
    // Tested before the read, so a forged length cannot cause a large allocation.
    if (count < 0 || count > remaining())
        return false;
    *bytes = m_device.read(count);
    return bytes->size() == count;
}

template <typename Int> bool ArchiveReader::readInteger(Int *value)
{
    QByteArray bytes;
    if (!readExactly(qint64(sizeof(Int)), &bytes))
        return false;
    *value = qFromLittleEndian<Int>(bytes.constData());
    return true;
}

bool ArchiveReader::readIndex()
{
    m_entries.clear();
    m_declaredCount = -1;
    if (!m_device.isReadable() || m_device.isSequential() || !m_device.seek(0) || !m_decompressor.isValid())
        return false;
    m_size = m_device.size();

    QByteArray magicBytes;
    quint16 version = 0;
    quint16 flags = 0;
    if (!readExactly(magic.size(), &magicBytes) || magicBytes != magic || !readInteger(&version) ||
        version != formatVersion || !readInteger(&flags) || flags != 0)
        return false;

    quint32 countLength = 0;
    QByteArray countText;
    if (!readInteger(&countLength) || countLength > quint32(maxCountDigits) || !readExactly(countLength, &countText))
        return false;
    // An entry takes at least 4 + 9 + 8 + 9 = 30 bytes, so with 3000 bytes left a count of 101 is
    // refused.
    const qint64 count = countFrom(countText);
    // More than the file could hold is damage; more than a data folder holds
    // is an archive of something else.
    if (count < 0 || count > remaining() / minEntryBytes)
        return false;
    m_declaredCount = count;
    if (count > maxEntries)
        return false;

    QList<Entry> entries;
    entries.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        quint32 length = 0;
        QByteArray frame;
        QByteArray pathBytes;
        Entry entry;
        if (!readInteger(&length) || length < minFrameBytes || length > maxPathItemBytes ||
            !readExactly(length, &frame) || !m_decompressor.decompress(frame, maxPathBytes, &pathBytes) ||
            !decodePath(pathBytes, &entry.relativePath))
            return false;
        entries.append(entry);
    }
    // All paths precede all contents, so the nth content belongs to the nth path.
    for (Entry &entry : entries) {
        quint64 length = 0;
        // Compared unsigned, before the cast below: a length of 2^63 or more would turn negative
        // as qint64.
        if (!readInteger(&length) || length < quint64(minFrameBytes) || length > quint64(remaining()))
            return false;
        entry.frameOffset = m_device.pos();
        entry.frameLength = qint64(length);
        QByteArray header;
        if (!readExactly(std::min<qint64>(entry.frameLength, Decompressor::headerBytesNeeded), &header))
            return false;
        entry.contentSize = Decompressor::declaredSize(header);
        // The seek starts from frameOffset because reading the header has already moved the
        // position into the frame.
        if (entry.contentSize < 0 || !m_device.seek(entry.frameOffset + entry.frameLength))
            return false;
    }
    if (remaining() != 0)
        return false;
    // Published only after every check, so a refused archive leaves the list empty.
    m_entries = entries;
    return true;
}

Decompressor::Result ArchiveReader::extract(const Entry &entry, QIODevice &sink, const 保持响应 &respond)
{
    if (!m_device.seek(entry.frameOffset))
        return Decompressor::Result::Damaged;
    return m_decompressor.decompress(m_device, entry.frameLength, entry.contentSize, sink, respond);
}

} // namespace maintenance::archive
