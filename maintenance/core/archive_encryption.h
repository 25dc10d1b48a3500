#pragma once

#include "maintenance/core/work_feedback.h"
#include "platform/core/passphrase.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace maintenance::archive {

// Whether the file begins as an encrypted archive does; false also when it
// cannot be read (the reader of the plain layout then says so).
bool isEncrypted(const QString &path);

enum class DecryptResult { Ok, WrongPassphrase, Damaged, WriteFailed };

// The key of one encrypted archive, stretched from the passphrase by Argon2id
// once and wiped when this goes: the backup encrypts with it and reads the
// archive back with the same key.
class ArchiveKey
{
public:
    // For a new archive: a fresh random salt and the default cost.
    static std::unique_ptr<ArchiveKey> forNewArchive(const platform::口令 &passphrase);
    ~ArchiveKey();
    ArchiveKey(const ArchiveKey &) = delete;
    ArchiveKey &operator=(const ArchiveKey &) = delete;

    // Encrypts everything plain holds, from its start, into sink; the memory
    // used stays one chunk whatever the size. False when reading or writing fails.
    bool encrypt(QIODevice &plain, QIODevice &sink, const 保持响应 &respond = {}) const;
    // Decrypts an archive this key wrote (the read-back check).
    DecryptResult decrypt(QIODevice &encrypted, QIODevice &plain, const 保持响应 &respond = {}) const;

private:
    struct Secrets;
    ArchiveKey();
    QByteArray m_checkedHeader; // magic to chunk size, as written
    std::unique_ptr<Secrets> m_secrets;
    friend DecryptResult decryptArchive(QIODevice &, const platform::口令 &, QIODevice &, const 保持响应 &);
};

// Decrypts an encrypted archive read from its start: WrongPassphrase when the
// key check fails, Damaged for a header out of bounds, any chunk that does not
// authenticate, a stream that ends before its final chunk or goes on after it.
// plain then holds a part that must be thrown away.
DecryptResult decryptArchive(QIODevice &encrypted, const platform::口令 &passphrase, QIODevice &plain,
                             const 保持响应 &respond = {});

} // namespace maintenance::archive
