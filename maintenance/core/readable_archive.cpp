/*
 * Turns an archive path into one the plain reader can open, doing all the work in the constructor.
 * Success is simply an empty m_failure, so each way out that fails has to set a text. The
 * decrypted copy lies in m_scratch, and path() is good only while this object lives.
 */
#include "maintenance/core/readable_archive.h"

#include "maintenance/core/archive_encryption.h"
#include "maintenance/core/directory_path.h"
#include "maintenance/core/failure_texts.h"
#include "maintenance/core/private_scratch.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace maintenance {

QString 口令不对说明()
{
    return u"口令不对，不能解开这个加密的数据备份。请输入做备份时设的口令。"_s;
}

可读备份::可读备份(const QString &root, const QString &archivePath, const 口令来源 &ask, const 保持响应 &respond)
    : m_path(archivePath)
{
    if (!archive::isEncrypted(archivePath))
        return;
    m_encrypted = true;
    QFile encrypted(archivePath);
    if (!encrypted.open(QIODevice::ReadOnly)) {
        m_failure = 读取文件失败(archivePath);
        return;
    }
    // Asked only once the archive has opened, so nobody types a passphrase for an unreadable file;
    // an empty ask counts as none given.
    std::optional<platform::口令> passphrase = ask ? ask() : std::nullopt;
    if (!passphrase) {
        m_failure = u"“%1”是加密的数据备份，没有输入口令，没有解开。"_s.arg(QDir::toNativeSeparators(archivePath));
        return;
    }
    m_scratch = 私有临时文件夹(root, &m_failure);
    if (!m_scratch)
        return;
    m_path = m_scratch->filePath(u"decrypted.cssj"_s);
    QFile plain(m_path);
    // NewOnly refuses a file that already exists, and the rights are narrowed before the first
    // decrypted byte is written.
    if (!plain.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !makePrivate(plain)) {
        m_failure = 写出文件失败(m_path);
        return;
    }
    switch (archive::decryptArchive(encrypted, *passphrase, plain, respond)) {
    case archive::DecryptResult::Ok:
        // The reader opens the copy by its path, so buffered bytes must be out; a full disk may
        // show only here.
        if (!plain.flush())
            m_failure = 写出文件失败(m_path);
        break;
    case archive::DecryptResult::WrongPassphrase:
        m_wrongPassphrase = true;
        m_failure = 口令不对说明();
        break;
    case archive::DecryptResult::Damaged:
        m_failure = 读取文件失败(archivePath);
        break;
    case archive::DecryptResult::WriteFailed:
        m_failure = 写出文件失败(m_path);
        break;
    }
}

可读备份::~可读备份() = default;

} // namespace maintenance
