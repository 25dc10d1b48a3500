#pragma once

#include "platform/platform.h"
#include "server/server_link.h"
#include "session/register.h"
#include "store/aliases.h"
#include "store/app_settings.h"
#include "store/record_engine.h"

#include <QString>

#include <memory>

namespace session {

// Program-wide state of one run, shared by the main window and every window
// it opens. The data root is a parameter (default: the current directory) so
// each test runs in a folder of its own.
class Session
{
public:
    Session(QString root, platform::Platform platform, store::AppSettings settings = {});
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QString dataFile(const QString &name) const; // <root>/data/<name>

    const QString root;
    platform::Platform platform;
    store::AppSettings settings;
    store::RecordEngine engine;

    // Set when the register is kept on a database server; null for the
    // record files of the data folder.
    std::unique_ptr<server::ServerLink> 服务器;
    // Takes the server the registers are open on: the register in view
    // follows other workstations' changes and the server's return.
    void 使用服务器(std::unique_ptr<server::ServerLink> link);

    QString 当前操作员;
    QString 当前操作员类型; // "管理员" or "普通用户"
    bool 是管理员() const { return 当前操作员类型 == QStringLiteral("管理员"); }

    // The register the main window works on; after the engine, which it uses.
    Register 登记;
};

} // namespace session
