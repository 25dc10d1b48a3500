#pragma once

#include "platform/platform.h"
#include "server/server_link.h"
#include "session/change_trail.h"
#include "store/aliases.h"
#include "store/app_settings.h"
#include "store/operator_type.h"
#include "store/record_engine.h"

#include <QString>

#include <memory>

namespace session {

// What the register and the session's other services work with: the data
// root, the seams, the engine and its open files, the server when there is
// one, the operator, and the trail's entries. The data root is a parameter
// (default: the current directory) so each test runs in a folder of its own.
class RunState
{
public:
    RunState(QString root, platform::Platform platform, const 改动留痕 &trail, store::AppSettings settings);
    RunState(const RunState &) = delete;
    RunState &operator=(const RunState &) = delete;

    QString dataFile(const QString &name) const; // <root>/data/<name>

    const QString root;
    platform::Platform platform;
    store::AppSettings settings;
    store::RecordEngine engine;
    const 改动留痕 &留痕;

    // Set when the register is kept on a database server; null for the
    // record files of the data folder.
    std::unique_ptr<server::ServerLink> 服务器;

    QString 当前操作员;
    std::optional<store::操作员类型> 当前操作员类型; // nothing until someone logs in
    bool 是管理员() const { return 当前操作员类型 == store::操作员类型::管理员; }

    // The operator logged in, this run's clock and its trail, for an entry now.
    经手 经手方() const;
};

} // namespace session
