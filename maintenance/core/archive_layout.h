#pragma once

#include <QByteArray>
#include <QtGlobal>

// The byte layout of a backup archive (.cssj). README.md beside this file
// draws it in full; every integer is little-endian.
//
//   magic           8 bytes  "CSSJ" 0D 0A 1A 0A
//   format version  u16      formatVersion
//   flags           u16      0 (a reader refuses anything else)
//   count item      u32 length, then N as decimal ASCII digits
//   N path items    u32 length, then one zstd frame: the GBK bytes of the
//                   relative path, backslash-separated (data\sj.kx)
//   N content items u64 length, then one zstd frame: the file's bytes
//   end of file     nothing may follow the last content item
//
// Every frame carries its content size and a content checksum, so a flipped
// bit or a cut-off file is caught when the frame is decoded; lengths are
// checked against the bytes actually left in the file before anything is
// read or allocated.
namespace maintenance::archive {

inline const QByteArray magic = QByteArrayLiteral("CSSJ\r\n\x1a\n");
inline constexpr quint16 formatVersion = 1;
inline constexpr int compressionLevel = 3;

inline constexpr int headerSize = 8 + 2 + 2;
inline constexpr int maxCountDigits = 10;
// A relative path longer than this is no path this program wrote.
inline constexpr qint64 maxPathBytes = 4096;
inline constexpr qint64 maxPathItemBytes = 8192;
// The smallest frame zstd writes with a checksum (empty content).
inline constexpr qint64 minFrameBytes = 9;
inline constexpr qint64 minEntryBytes = 4 + minFrameBytes + 8 + minFrameBytes;

// What an archive from elsewhere may unpack to, checked from its index before
// a byte is decoded. A data folder holds the seven record files, the report
// layout and at most a few dozen files a clerk put beside them; a thousand
// entries is far beyond any installation and still unpacks in seconds,
// where an archive of 100,000 tiny items took minutes.
inline constexpr qint64 maxEntries = 1000;
// A register of a million certificates (a city's or a large hospital's twenty
// years, more than any ward keeps) is about 410 MB, the other files a few
// hundred KB. A gibibyte in all leaves room for twice that and stops an
// archive that declares gigabytes of zeros; the free space of the disk is a
// bound too.
inline constexpr qint64 maxExpandedBytes = qint64(1) << 30;

} // namespace maintenance::archive
