#pragma once

#include "app/window_openers.h"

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
// A refused start shows why, writes nothing and returns non-zero.
int runProgram(platform::Platform platform, const QString &root, const StartupHooks &hooks);

} // namespace app
