/*
 * Reads the options, then either finishes a console action or starts the windows. Console actions
 * return their own exit code from the switch; only Run goes on past it. A requested restore comes
 * next, then the check for a usable display, and only after both is the QApplication made.
 */
#include "app/backup_verification.h"
#include "app/command_line.h"
#include "app/console_passphrase.h"
#include "app/server_setup.h"
#include "app/startup.h"
#include "app/trail_check.h"
#include "platform/qt_platform.h"
#include "store/data_files.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

void print(std::FILE *stream, const QString &text)
{
    // The converted bytes are a temporary that lives until the end of this statement, long enough
    // for fputs.
    std::fputs(text.toLocal8Bit().constData(), stream);
}

// The options are read on a console-only application: a QApplication would
// need a display before it could say what the options are.
app::CommandLine readOptions(int &argc, char *argv[])
{
    // Local on purpose: Qt allows one application object at a time, so this one must be gone
    // before main creates the QApplication.
    const QCoreApplication console(argc, argv);
    return app::readCommandLine(QCoreApplication::arguments(), QDir::currentPath(), app::userDataFolder());
}

} // namespace

int main(int argc, char *argv[])
{
    const app::CommandLine line = readOptions(argc, argv);
    switch (line.action) {
    case app::CommandLine::Action::Help:
        print(stdout, app::usageText());
        return 0;
    case app::CommandLine::Action::Version:
        print(stdout, app::versionText());
        return 0;
    // Options that cannot be used end with code 2, and the reason and usage go to stderr so that
    // stdout stays free for results.
    case app::CommandLine::Action::Refuse:
        print(stderr, u"xiuhe-birthcert：%1\n\n"_s.arg(line.error) + app::usageText());
        return 2;
    case app::CommandLine::Action::InitServer:
        return app::initServer(
            line.serverAddress, line.root, [](const QString &text) { print(stdout, text + u'\n'); },
            [](const QString &text) { print(stderr, text + u'\n'); }, line.clerksRole);
    case app::CommandLine::Action::ImportToServer:
        return app::importToServer(
            line.serverAddress, line.root, [](const QString &text) { print(stdout, text + u'\n'); },
            [](const QString &text) { print(stderr, text + u'\n'); }, line.clerksRole);
    case app::CommandLine::Action::VerifyBackup:
        // The passphrase is passed as a function, so nobody is prompted unless the verification
        // calls it.
        return app::verifyBackup(
            line.verifyArchive, [&line] { return app::终端口令(line.verifyArchive); },
            [](const QString &text) { print(stdout, text + u'\n'); },
            [](const QString &text) { print(stderr, text + u'\n'); });
    case app::CommandLine::Action::CheckTrail:
        return app::checkTrail(
            line.root, line.serverAddress, [](const QString &text) { print(stdout, text + u'\n'); },
            [](const QString &text) { print(stderr, text + u'\n'); });
    case app::CommandLine::Action::Run:
        break;
    }

    // Found out early but reported only after the restore, which works without a display.
    const QString problem = app::displayProblem(QProcessEnvironment::systemEnvironment());
    // Before anything needs a display: the way back for a register that no
    // longer opens is also open on a console.
    if (!line.restoreArchive.isEmpty()) {
        const int restored = app::restoreBeforeStart(
            line.root, line.restoreArchive, platform::SystemClock(),
            [](const QString &text) { print(stdout, text + u'\n'); },
            [](const QString &text) { print(stderr, text + u'\n'); },
            [&line] { return app::终端口令(line.restoreArchive); });
        // A failed restore ends with its own code. A successful one returns 0 when there is no
        // display, since the restore asked for is done; with a display the program goes on to
        // start.
        if (restored != 0 || !problem.isEmpty())
            return restored;
    }
    if (!problem.isEmpty()) {
        // Whoever reads this cannot see the box that would offer a restore.
        const store::DataFilesResult files = store::checkDataFiles(line.root);
        // Line breaks in the message become spaces, so the console gets one line, with the restore
        // command added when the files can be restored.
        if (!files.ok)
            print(stderr, QString(files.message).replace(u'\n', u' ') +
                              (files.restorable ? u' ' + app::restoreCommandHint(line.root) : QString()) + u'\n');
        print(stderr, problem + u'\n');
        return 2;
    }
    // Made only once the display check has passed, because Qt aborts the process when it cannot
    // connect to a display.
    QApplication application(argc, argv);
    app::prepareApplication(application);
    // Ties the windows to the installed menu entry and its icon (taskbar, Wayland).
    QGuiApplication::setDesktopFileName(u"xiuhe-birthcert"_s);
    QApplication::setWindowIcon(QIcon::fromTheme(u"xiuhe-birthcert"_s));
    // Declared after the application, so it is destroyed before it.
    platform::QtPlatform platform;
    return app::runProgram(platform.get(), line.root, app::StartupHooks::standard(), line.serverAddress);
}
