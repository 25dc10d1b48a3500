#pragma once

#include "platform/platform.h"
#include "store/app_settings.h"
#include "store/record_engine.h"

#include <QString>

namespace app {

// Program-wide state shared by the main window and the windows it opens. The
// data root is a parameter (default: the current directory) so each test runs
// in a folder of its own.
struct AppContext
{
    AppContext(QString root, platform::Platform platform, store::AppSettings settings = {})
        : root(std::move(root)), platform(platform), settings(std::move(settings))
    {
    }

    QString dataFile(const QString &name) const; // <root>/data/<name>

    const QString root;
    platform::Platform platform;
    store::AppSettings settings;
    store::RecordEngine engine;

    QString 编辑状态;        // empty, "新增" or "修改"
    QString 当前操作员;
    QString 当前操作员类型;  // "管理员" or "普通用户"
    int 返回记录号 = 0;
    QString 记录范围 = QStringLiteral("全部记录");
    QString 主窗口记录文件 = QStringLiteral("sj"); // alias the main window shows

    bool 是管理员() const { return 当前操作员类型 == QStringLiteral("管理员"); }
};

} // namespace app
