#include "app/startup.h"

#include "app/fonts.h"
#include "app/main_window.h"
#include "app/translations.h"
#include "audit/core/change_entries.h"
#include "audit/core/maintenance_events.h"
#include "audit/core/trail_drain.h"
#include "audit/startup_chain_check.h"
#include "maintenance/auto_backups.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_restore.h"
#include "maintenance/file_filter.h"
#include "maintenance/restore_window.h"
#include "platform/platform.h"
#include "server/server_address.h"
#include "session/session.h"
#include "store/app_settings.h"
#include "store/data_files.h"
#include "store/instance_lock.h"
#include "users/login_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace app {
namespace {

constexpr int refusedStart = 1;

void consoleLine(const StartupHooks &hooks, const QString &message)
{
    if (hooks.errorLine)
        hooks.errorLine(QString(message).replace(u'\n', u' '));
}

int refuse(platform::Platform &platform, const StartupHooks &hooks, const QString &message)
{
    // The line goes out first: a script or a support person watching the
    // console should not wait until someone answers the box.
    consoleLine(hooks, message);
    platform.messages.tell(nullptr, message, u"错误"_s, platform::Icon::Error);
    return refusedStart;
}

QString shellQuoted(const QString &text)
{
    static const QString plain = u"-_./:@%+=,"_s;
    const bool safe = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() > 127 ? !c.isSpace() : c.isLetterOrNumber() || plain.contains(c);
    });
    return safe ? text : u'\'' + QString(text).replace(u"'"_s, u"'\\''"_s) + u'\'';
}

enum class Restore { Done, GivenUp };

// The register or the users file does not open: the clerk may restore a
// backup there and then, as 工具 → 数据恢复 would, or close. A cancelled
// dialog or a failed restore comes back to the same box.
Restore offerRestore(platform::Platform &platform, const StartupHooks &hooks, session::Session &session,
                     const QString &message)
{
    consoleLine(hooks, message + u' ' + restoreCommandHint(session.root));
    platform::Message box;
    box.text = message + u"\n\n按“从备份恢复…”可选择一个数据备份文件（.cssj），用其中的数据文件替换数据文件夹中的文件；"
                         u"被替换的文件会保留到下次恢复。"_s;
    box.title = u"错误"_s;
    box.icon = platform::Icon::Error;
    box.buttons = {platform::Answer::Other, platform::Answer::Ok};
    box.defaultButton = platform::Answer::Ok;
    box.otherButton = u"从备份恢复…"_s;
    for (;;) {
        if (platform.messages.show(nullptr, box) != platform::Answer::Other)
            return Restore::GivenUp;
        QString archive = platform.files.openFileName(nullptr, maintenance::数据恢复窗口::选择文件标题, QString(),
                                                      maintenance::Qt文件过滤器(maintenance::维护窗口::文件过滤器));
        if (archive.isEmpty())
            continue;
        if (QFileInfo(archive).suffix().isEmpty() && !QFileInfo::exists(archive))
            archive += u".cssj"_s;
        session.engine.closeAll();
        const maintenance::恢复结果 result = maintenance::恢复数据文件(
            session.root, archive, {}, [&] { return platform.passphrases.passphraseFor(nullptr, archive); });
        maintenance::告知恢复结果(platform.messages, nullptr, result);
        if (result.需要重新启动)
            return Restore::GivenUp;
        if (result.成功) {
            audit::已在启动时恢复(session.root, platform.clock.now(), audit::启动时恢复::无法启动时, archive);
            return Restore::Done;
        }
    }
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
    // Month and weekday names, dates and sizes in every widget (the query
    // window's calendar, a file dialog's columns) follow the default locale:
    // Chinese, whatever the machine is set to.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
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

namespace {

// The register on a database server in place of the data folder's files;
// false once the clerk has been told why it cannot be reached.
bool openOnServer(platform::Platform &platform, const StartupHooks &hooks, session::Session &session,
                  const QString &address)
{
    QString why;
    session.使用服务器(server::ServerLink::open(address, session.engine, &why));
    if (session.服务器)
        return true;
    refuse(platform, hooks,
           why + u"\n\n服务器地址写在设置文件 %1 的 [server] address= 中，"
                 u"或由启动选项 --server 给出。程序现在退出。"_s.arg(
                     QDir::toNativeSeparators(store::AppSettings::filePath(session.root))));
    return false;
}

// Other workstations' changes and the server's coming and going, as this
// workstation's windows show them.
void followServer(session::Session &session, 主窗口 &window)
{
    server::ServerLink &link = *session.服务器;
    QObject::connect(&link, &server::ServerLink::connectionLost, &window, [&session, &window](const QString &text) {
        session.platform.messages.tell(&window, text, u"错误"_s, platform::Icon::Warning);
    });
    QObject::connect(&link, &server::ServerLink::reconnected, &window, [&session, &window] {
        session.platform.messages.tell(&window,
                                       u"已重新连接到服务器“%1”，可以继续工作了。"_s.arg(session.服务器->address()),
                                       u"提示"_s, platform::Icon::Information);
    });
}

} // namespace

int runProgram(platform::Platform platform, const QString &root, const StartupHooks &hooks,
               const QString &serverAddress)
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
        audit::已在启动时恢复(root, platform.clock.now(), audit::启动时恢复::完成中断的恢复);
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
    case maintenance::中断的恢复::外来的链接:
        return refuse(platform, hooks, why);
    }

    maintenance::清除合并残留(root);

    session::Session session(root, platform, audit::改动条目(), store::AppSettings::load(root));
    // Said once, after whatever the start comes to: a settings file made
    // afresh matters less than why the program did not start.
    QStringList notices;
    const auto tellNotices = [&] {
        if (!notices.isEmpty())
            platform.messages.tell(nullptr, notices.join(u"\n\n"_s), u"提示"_s, platform::Icon::Information);
    };
    const QString address =
        serverAddress.isEmpty() ? server::configuredAddress({}, store::AppSettings::filePath(root)) : serverAddress;
    if (!address.isEmpty() && !openOnServer(platform, hooks, session, address))
        return refusedStart;
    while (!session.服务器) {
        const store::DataFilesResult files =
            store::openDataFiles(session.engine, root, platform.clock.now(), session.settings.初始密码);
        notices += files.notices;
        if (files.ok)
            break;
        if (files.restorable && offerRestore(platform, hooks, session, files.message) == Restore::Done)
            continue;
        if (!files.restorable)
            refuse(platform, hooks, files.message);
        session.engine.closeAll();
        tellNotices();
        return refusedStart;
    }
    tellNotices();
    // Entries a crash left waiting in the record files go to the trail
    // before anything new is written.
    audit::移入日志(session);

    主窗口 window(session, hooks.openers);
    if (session.服务器)
        followServer(session, window);
    if (!hooks.login || !hooks.login(session, &window)) {
        session.engine.closeAll();
        return 0;
    }
    if (session.服务器)
        session.服务器->setClerk(session.当前操作员);
    window.登录成功();
    audit::启动时校验(session, &window);
    window.自动备份().登录后();
    const int result = hooks.runEventLoop ? hooks.runEventLoop(window) : 0;
    audit::移入日志(session);
    session.engine.closeAll();
    // Only once the files are closed: nothing can write them while they are packed.
    window.自动备份().退出时();
    return result;
}

QString restoreCommandHint(const QString &root)
{
    return u"数据文件夹：%1。可用数据备份文件恢复：xiuhe-birthcert --data-dir %2 --restore 备份文件.cssj"_s.arg(
        QDir::toNativeSeparators(QDir(store::dataDir(root)).absolutePath()), shellQuoted(QDir(root).absolutePath()));
}

int restoreBeforeStart(const QString &root, const QString &archive, const platform::Clock &clock,
                       const std::function<void(const QString &)> &say,
                       const std::function<void(const QString &)> &complain, const maintenance::口令来源 &ask)
{
    // With the register on a server the data folder's files are not the
    // register: restoring them would be reported as done and change nothing.
    if (const QString address = server::configuredAddress({}, store::AppSettings::filePath(root)); !address.isEmpty()) {
        complain(u"登记册在服务器“%1”上（设置文件中的 [server] address=），--restore 只恢复数据文件夹。"
                 u"请启动程序后用 工具 → 数据恢复 恢复服务器上的登记册。"_s.arg(server::displayAddress(address)));
        return refusedStart;
    }
    // Not while a copy of the program has the files open.
    store::InstanceLock lock(root);
    if (!lock.tryLock()) {
        complain(lock.message());
        return refusedStart;
    }
    const maintenance::恢复结果 result = maintenance::恢复数据文件(root, archive, {}, ask);
    if (result.成功)
        audit::已在启动时恢复(root, clock.now(), audit::启动时恢复::命令行, archive);
    (result.成功 ? say : complain)(maintenance::恢复结果说明(result));
    return result.成功 ? 0 : refusedStart;
}

} // namespace app
