/*
 * Makes an archive in stages and gives it the target's name last. The data folder is packed
 * straight into a staged file or, with a passphrase, into the private scratch folder and encrypted
 * from there into the staged file. That file is read back, decrypted first if need be, and held
 * against the source by 核对备份, whose source counts are taken on a second thread meanwhile. Only an
 * archive that passes reaches 就位; an earlier failure returns a text for the clerk.
 */
#include "maintenance/core/data_backup.h"

#include "maintenance/core/archive_encryption.h"
#include "maintenance/core/backup_check.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/directory_path.h"
#include "maintenance/core/failure_texts.h"
#include "maintenance/core/private_scratch.h"
#include "maintenance/core/staged_archive.h"
#include "store/saved_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <future>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

QString encryptInto(const archive::ArchiveKey &key, const QString &plainPath, const QString &archivePath,
                    const 保持响应 &respond)
{
    QFile plain(plainPath);
    if (!plain.open(QIODevice::ReadOnly))
        return 读取文件失败(plainPath);
    // QSaveFile writes to a temporary file and replaces archivePath only on commit. Access is
    // restricted before the first byte is written.
    QSaveFile file(archivePath);
    if (!file.open(QIODevice::WriteOnly) || !makePrivate(file))
        return 创建文件失败(archivePath);
    if (!key.encrypt(plain, file, respond)) {
        // The failure text is built before cancelWriting, while the file still holds the error of
        // the write.
        const QString failure = 写出文件失败(archivePath) + store::writeFailure(file) + u'。';
        file.cancelWriting();
        return failure;
    }
    if (QString reason; !store::commitSaved(file, &reason))
        return 写出文件失败(archivePath) + reason + u'。';
    return {};
}

QString folderFor(const QString &archivePath)
{
    const qsizetype slash = archivePath.lastIndexOf(u'/');
    // The folder is what stands before the last slash: /mnt/usb/a.cssj gives /mnt/usb. A slash at
    // position 0 means the root, where left(0) would be empty; without a slash the test below
    // skips the folder altogether.
    const QString folder = slash == 0 ? u"/"_s : archivePath.left(slash);
    if (slash >= 0 && !QFileInfo(folder).isDir() && !创建目录路径(folder))
        return 创建文件夹失败(folder);
    return {};
}

QString notMade(const QString &archivePath, const QString &failure)
{
    return u"备份没有通过读回核对，没有写成备份文件“%1”（原有的同名文件保持原样）：%2"_s.arg(
        QDir::toNativeSeparators(archivePath), failure);
}

// The archive as written, decrypted again with the same key: what the
// medium gives back, not what was handed to it.
QString decryptBack(const archive::ArchiveKey &key, const QString &archivePath, const QString &plainPath,
                    const 保持响应 &respond)
{
    QFile encrypted(archivePath);
    QFile plain(plainPath);
    if (!encrypted.open(QIODevice::ReadOnly))
        return 读取文件失败(archivePath);
    // NewOnly refuses a path that already exists, so decrypted bytes do not go into a file someone
    // else put there.
    if (!plain.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !makePrivate(plain))
        return 写出文件失败(plainPath);
    switch (key.decrypt(encrypted, plain, respond)) {
    case archive::DecryptResult::Ok:
        // Buffered bytes are flushed here so that a full disk counts as a failure; left to the
        // destructor, the error would go unnoticed.
        return plain.flush() ? QString() : 写出文件失败(plainPath);
    // The key is the one that has just encrypted the file, so even this result means the bytes
    // came back changed.
    case archive::DecryptResult::WrongPassphrase:
    case archive::DecryptResult::Damaged:
        return u"备份文件读回时不能解密，写出的内容已损坏。"_s;
    case archive::DecryptResult::WriteFailed:
        break;
    }
    return 写出文件失败(plainPath);
}

} // namespace

QString 数据备份(const QString &root, const QString &sourceData, const QString &archivePath,
                 const platform::口令 *passphrase, const 保持响应 &respond)
{
    QString why;
    // Declared before the work that uses it, so the folder outlives that work on every way out.
    const std::unique_ptr<QTemporaryDir> scratch = 私有临时文件夹(root, &why);
    if (!scratch)
        return why;
    if (const QString failure = folderFor(archivePath); !failure.isEmpty())
        return failure;
    // Refused before any work: a folder there would only fail the last step.
    if (QFileInfo(archivePath).isDir())
        return 创建文件失败(archivePath);
    暂存备份 staged(archivePath);
    if (staged.path().isEmpty())
        return 创建文件失败(archivePath);
    // The clerk knows the archive, not the names it is written under first.
    const auto named = [&](QString failure, const QString &stand) {
        return failure.replace(显示路径(stand), 显示路径(archivePath));
    };
    // The source's side of the check reads files that are closed and only
    // read meanwhile, so it takes the second core while this one packs.
    std::future<源记录数> counting = std::async(std::launch::async, [sourceData] { return 数源记录(sourceData); });
    // Packing fills the first half of the progress and checking the second. On an early return the
    // future made by std::async waits in its destructor, so the counting thread does not outlive
    // this call.
    const 保持响应 packing = respond.部分(0, 0.5);
    const 保持响应 checking = respond.部分(0.5, 1);
    QString readBack = staged.path();
    if (!passphrase) {
        if (const QString failure = 数据打包(sourceData, staged.path(), packing); !failure.isEmpty())
            return named(failure, staged.path());
    } else {
        // The key stretching (libsodium alone, no Qt) takes the second core
        // while this one packs: it is most of what encryption adds.
        std::future<std::unique_ptr<archive::ArchiveKey>> stretching =
            std::async(std::launch::async, [passphrase] { return archive::ArchiveKey::forNewArchive(*passphrase); });
        const QString plain = scratch->filePath(u"plain.cssj"_s);
        const QString packFailure = 数据打包(sourceData, plain, packing.部分(0, 0.8));
        // The key is collected before packFailure is looked at, so the thread reading the caller's
        // passphrase has ended by then.
        const std::unique_ptr<archive::ArchiveKey> key = stretching.get();
        if (!packFailure.isEmpty())
            return named(packFailure, plain);
        if (!key)
            return u"不能由口令生成加密的密钥（内存不足？），没有备份。"_s;
        // This is the last fifth of packing's half, 0.4 to 0.5 of the whole; decrypting below
        // takes 0.5 to 0.55.
        QString failure = encryptInto(*key, plain, staged.path(), packing.部分(0.8, 1));
        // The plain archive goes whether or not encryption worked, and before the read-back writes
        // another, so the two do not fill the scratch folder together.
        QFile::remove(plain);
        if (!failure.isEmpty())
            return named(failure, staged.path());
        // From here the check reads the decrypted copy; without a passphrase readBack is still the
        // staged file itself.
        readBack = scratch->filePath(u"read-back.cssj"_s);
        failure = decryptBack(*key, staged.path(), readBack, checking.部分(0, 0.1));
        if (!failure.isEmpty())
            return notMade(archivePath, named(failure, staged.path()));
    }
    // The subfolder keeps the unpacked files apart from read-back.cssj. The call below waits for
    // the source's counts if packing finished first, and a future gives its result only once.
    const QString unpacked = scratch->filePath(u"unpacked"_s);
    if (const QString failure =
            核对备份(readBack, sourceData, unpacked, counting.get(), passphrase ? checking.部分(0.1, 1) : checking);
        !failure.isEmpty())
        return notMade(archivePath, named(failure, staged.path()));
    return staged.就位();
}

} // namespace maintenance
