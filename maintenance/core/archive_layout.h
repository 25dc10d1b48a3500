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

} // namespace maintenance::archive
