#pragma once

#include "app/window_openers.h"
#include "maintenance/core/readable_archive.h"
#include "platform/core/clock.h"

#include <QProcessEnvironment>
#include <QString>

#include <functional>

class QApplication;
class QWidget;

namespace platform {
struct Platform;
}

namespace session {
class Session;
}

namespace app {

class 主窗口;

// Empty when a window system can be reached; otherwise the one line to print
// before giving up (checked before QApplication exists, which would abort).
QString displayProblem(const QProcessEnvironment &environment);

// Display name, the fonts the forms are drawn for, and Qt's own dialogs in
// Chinese.
void prepareApplication(QApplication &application);

// The parts of a run that need a person or an event loop; tests replace them.
struct StartupHooks
{
    // Runs the login window modally; true after a successful login.
    std::function<bool(session::Session &, QWidget *parent)> login;
    // Runs the event loop with the main window up; the exit code.
    std::function<int(主窗口 &)> runEventLoop;
    // One line for the console on a refused start.
    std::function<void(const QString &)> errorLine;
    WindowOpeners openers = WindowOpeners::standard();

    static StartupHooks standard();
};

// The whole program over the data under root: settings, the single-copy lock,
// the data files, the hidden main window, the login and the working session.
// A refused start shows why, writes nothing and returns non-zero. A damaged
// register or users file is refused with the offer to restore a backup
// there and then; the start goes on once one is restored.
// With a server address (or one in the settings file) the register, users,
// template and settings are the server's; one that cannot be reached, or
// holds no register, is refused with the address and how to set it.
int runProgram(platform::Platform platform, const QString &root, const StartupHooks &hooks,
               const QString &serverAddress = {});

// For a console: where the data is and the command that restores it from a
// backup archive, one line.
QString restoreCommandHint(const QString &root);

// --restore: the restore of 工具 → 数据恢复 before start-up, without a
// window. The outcome goes to say on success and to complain otherwise;
// 0 when the data files were replaced. ask gives the passphrase of an
// encrypted archive.
int restoreBeforeStart(const QString &root, const QString &archive, const platform::Clock &clock,
                       const std::function<void(const QString &)> &say,
                       const std::function<void(const QString &)> &complain, const maintenance::口令来源 &ask = {});

} // namespace app
