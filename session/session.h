#pragma once

#include "platform/platform.h"
#include "session/aliases.h"
#include "session/edit_modes.h"
#include "session/register.h"
#include "store/app_settings.h"
#include "store/record_engine.h"

#include <QString>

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
    EditModes editModes;

    QString 当前操作员;
    QString 当前操作员类型; // "管理员" or "普通用户"
    bool 是管理员() const { return 当前操作员类型 == QStringLiteral("管理员"); }

    // The register the main window works on; after the engine, which it uses.
    Register 登记;
};

} // namespace session
