#pragma once

#include "platform/platform.h"
#include "session/aliases.h"
#include "session/edit_modes.h"
#include "store/app_settings.h"
#include "store/record_engine.h"

#include <QString>

namespace session {

class MainView;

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
    int 返回记录号 = 0;
    QString 记录范围 = QStringLiteral("全部记录");
    // The file the main window shows: sj, or a query's result while one is in
    // view; before the login, the users file the login window works on.
    QString 主窗口记录文件 = 别名::sj;

    bool 是管理员() const { return 当前操作员类型 == QStringLiteral("管理员"); }
    bool 查询模式() const { return 主窗口记录文件 == 别名::cx || 主窗口记录文件 == 别名::cx1; }
    void 回到主窗口记录文件() { engine.select(主窗口记录文件); }

    // Set by the shell once the main window exists; null before that.
    MainView *mainView = nullptr;

private:
    friend class CurrentFile;
    int m_guards = 0; // CurrentFile guards alive
};

} // namespace session
