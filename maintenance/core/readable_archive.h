#pragma once

#include "maintenance/core/work_feedback.h"
#include "platform/core/passphrase.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace maintenance {

// Asks for the passphrase of an encrypted archive (the clerk through the
// platform's seam, a console, a test); nullopt when none is given.
using 口令来源 = std::function<std::optional<platform::口令>()>;

// An archive made ready for the plain reader: a plain one as it is, an
// encrypted one decrypted into a private scratch folder beside data (never
// beside the archive, which may be on a USB stick), removed with this object.
// Damage is refused as for any damaged archive, with the archive named.
class 可读备份
{
public:
    可读备份(const QString &root, const QString &archivePath, const 口令来源 &ask, const 保持响应 &respond = {});
    ~可读备份();
    可读备份(const 可读备份 &) = delete;
    可读备份 &operator=(const 可读备份 &) = delete;

    bool ok() const { return m_failure.isEmpty(); }
    // Why not, for the clerk.
    QString failure() const { return m_failure; }
    bool 加密() const { return m_encrypted; }
    bool 口令不对() const { return m_wrongPassphrase; }
    // The plain archive to read.
    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_failure;
    bool m_encrypted = false;
    bool m_wrongPassphrase = false;
    std::unique_ptr<QTemporaryDir> m_scratch;
};

// For start-up and the restore: what the clerk is told of a wrong passphrase.
QString 口令不对说明();

} // namespace maintenance
