#pragma once

#include "store/audit_entry.h"
#include "store/audit_file.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace session {
class Session;
} // namespace session

namespace audit {

// Where the viewer reads the trail: the data folder's trail file, or, for a
// register kept on a database server, the server's table, shared by every
// workstation. Pages come newest first, as store::audit::Reader gives them.
class 日志来源
{
public:
    virtual ~日志来源() = default;
    virtual QList<store::AuditEntry> page(const store::audit::Filter &filter, qint64 before, int limit,
                                          QString *error) const = 0;
    virtual std::optional<store::AuditEntry> entry(qint64 seq) const = 0;
};

// The trail file at path.
std::unique_ptr<日志来源> 日志文件来源(const QString &path, QString *error);
// The session's trail, with a connection of its own; null (error says why)
// when it cannot be read.
std::unique_ptr<日志来源> 打开日志来源(const session::Session &session, QString *error);

// The chain check of the session's trail, to run on any thread (it opens
// what it reads there). progress may stop it, as store::audit::verifyChain's.
using 日志校验 = std::function<store::audit::ChainCheck(const std::function<bool(qint64 done)> &progress)>;
日志校验 校验日志链(const session::Session &session);

} // namespace audit
