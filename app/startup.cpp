#include "app/startup.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/translations.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_restore.h"
#include "platform/platform.h"
#include "session/session.h"
#include "store/app_settings.h"
#include "store/data_files.h"
#include "store/instance_lock.h"
#include "users/login_window.h"

#include <QApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace app {
namespace {

constexpr int refusedStart = 1;

int refuse(platform::Platform &platform, const StartupHooks &hooks, const QString &message)
{
    // The line goes out first: a script or a support person watching the
    // console should not wait until someone answers the box.
    if (hooks.errorLine)
        hooks.errorLine(QString(message).replace(u'\n', u' '));
    platform.messages.tell(nullptr, message, u"错误"_s, platform::Icon::Error);
    return refusedStart;
}

} // namespace

QString displayProblem(const QProcessEnvironment &environment)
{
    for (const auto *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (!environment.value(QString::fromLatin1(name)).isEmpty())
            return {};
    return u"岫禾出生医学证明管理系统需要图形桌面：请在桌面会话中启动，"
           u"或在无显示器的机器上用 xvfb-run -a xiuhe-birthcert 启动。"_s;
}

void prepareApplication(QApplication &application)
{
    // The name, not a display name: on X11 Qt appends a display name to every
    // window title, which would spoil the main window's own title. The name is
    // what a window without a title of its own (a plain message box) shows.
    application.setApplicationName(u"岫禾出生医学证明管理系统"_s);
    设置中文字体();
    // Without the catalogue the standard dialogs stay English; the program
    // itself still works, so a missing package does not stop the start.
    载入中文界面翻译();
}

StartupHooks StartupHooks::standard()
{
    StartupHooks hooks;
    hooks.login = [](session::Session &session, QWidget *parent) {
        users::登录窗口 login(session, parent);
        return login.exec() == QDialog::Accepted;
    };
    hooks.runEventLoop = [](主窗口 &window) {
        window.设置程序结束处理([] { QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection); });
        return QApplication::exec();
    };
    hooks.errorLine = [](const QString &line) {
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fputc('\n', stderr);
    };
    return hooks;
}

int runProgram(platform::Platform platform, const QString &root, const StartupHooks &hooks)
{
    store::InstanceLock lock(root);
    if (!lock.tryLock())
        return refuse(platform, hooks, lock.message());

    // Before anything reads data: a restore cut short by a crash or power cut
    // is finished or dropped here, so the files opened below are one backup's.
    QString why;
    switch (maintenance::完成中断的恢复(root, &why)) {
    case maintenance::中断的恢复::没有:
        break;
    case maintenance::中断的恢复::已完成:
        platform.messages.tell(nullptr, u"上次的数据恢复在完成前被中断，现已完成恢复。"_s, u"提示"_s,
                               platform::Icon::Information);
        break;
    case maintenance::中断的恢复::已撤销:
        platform.messages.tell(nullptr, u"上次的数据恢复在完成前被中断，数据保持恢复前的样子。"_s, u"提示"_s,
                               platform::Icon::Information);
        break;
    case maintenance::中断的恢复::未能完成:
        return refuse(platform, hooks,
                      u"上次被中断的数据恢复未能完成：%1\n请关闭其它使用数据文件夹的程序后重新启动。"_s.arg(why));
    }

    maintenance::清除合并残留(root);

    session::Session session(root, platform, store::AppSettings::load(root));
    const store::DataFilesResult files =
        store::openDataFiles(session.engine, root, platform.clock.now().date(), session.settings.初始密码);
    if (!files.ok)
        return refuse(platform, hooks, files.message);

    主窗口 window(session, hooks.openers);
    if (!hooks.login || !hooks.login(session, &window)) {
        session.engine.closeAll();
        return 0;
    }
    window.登录成功();
    const int result = hooks.runEventLoop ? hooks.runEventLoop(window) : 0;
    session.engine.closeAll();
    return result;
}

} // namespace app
