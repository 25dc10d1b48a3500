#pragma once

#include <QByteArray>
#include <QtGlobal>

// The byte layout of an encrypted backup archive. README.md beside this file
// draws it in full; every integer is little-endian.
//
//   magic            8 bytes  "CSSE" 0D 0A 1A 0A
//   format version   u16      encryptedFormatVersion
//   flags            u16      0
//   Argon2id ops     u32      crypto_pwhash opslimit
//   Argon2id memory  u32      crypto_pwhash memlimit in KiB
//   salt             16 bytes
//   chunk size       u32      plain bytes per chunk (the last may be shorter)
//   key check        32 bytes BLAKE2b of the bytes above, keyed by the check key
//   stream header    24 bytes crypto_secretstream_xchacha20poly1305 header
//   chunks           each chunk size + 17 bytes, the last tagged FINAL
//
// Inside is a plain archive, byte for byte: the layers do one job each.
namespace maintenance::archive {

inline const QByteArray encryptedMagic = QByteArrayLiteral("CSSE\r\n\x1a\n");
inline constexpr quint16 encryptedFormatVersion = 1;

inline constexpr int saltBytes = 16;
inline constexpr int checkBytes = 32;
inline constexpr int streamHeaderBytes = 24;
inline constexpr int streamAdditionalBytes = 17; // crypto_secretstream_xchacha20poly1305_ABYTES
// What the key check covers: magic to chunk size.
inline constexpr int checkedHeaderBytes = 8 + 2 + 2 + 4 + 4 + saltBytes + 4;
inline constexpr int encryptedHeaderBytes = checkedHeaderBytes + checkBytes + streamHeaderBytes;

inline constexpr quint32 chunkBytes = 64 * 1024;

// libsodium's interactive cost (2 passes over 64 MiB): about a tenth of a
// second here, and every guess of a finder costs the same.
inline constexpr quint32 defaultOpsLimit = 2;
inline constexpr quint32 defaultMemoryKiB = 64 * 1024;

// What a reader accepts from a header: an archive from elsewhere must not
// make the program allocate gigabytes or spin for hours before it can say
// the passphrase is wrong.
inline constexpr quint32 maxOpsLimit = 16;
inline constexpr quint32 minMemoryKiB = 8;
inline constexpr quint32 maxMemoryKiB = 1024 * 1024;
inline constexpr quint32 minChunkBytes = 1024;
inline constexpr quint32 maxChunkBytes = 16 * 1024 * 1024;

} // namespace maintenance::archive
