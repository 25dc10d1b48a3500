#pragma once

#include <QString>
#include <QStringList>

namespace app {

// What the command line asks for. Read before any window exists, so --help,
// --version and a mistyped option are answered on a machine without a display.
struct CommandLine
{
    enum class Action { Run, Help, Version, Refuse, InitServer, ImportToServer, VerifyBackup, CheckTrail };

    Action action = Action::Run;
    // Run, CheckTrail: the absolute folder that holds (or will hold) data/ and the settings file.
    QString root;
    // Refuse: one line saying what is wrong.
    QString error;
    // Run: the backup archive to restore before start-up (absolute), or empty.
    QString restoreArchive = {};
    // VerifyBackup: the archive to check (absolute).
    QString verifyArchive = {};
    // InitServer, ImportToServer: the database server's address (a libpq URI);
    // Run, CheckTrail: the server the register is kept on (--server), or empty.
    QString serverAddress = {};
    // InitServer, ImportToServer: the existing role to grant the workstations'
    // rights to (--clerks-role), or empty for the one the set-up makes.
    QString clerksRole = {};
};

// arguments as QCoreApplication::arguments() gives them (the program first).
// Without options the data stays in currentFolder, as it always has; a
// relative --data-dir or --restore is taken from currentFolder too.
CommandLine readCommandLine(const QStringList &arguments, const QString &currentFolder, const QString &userDataFolder);

// The per-user folder the menu entry starts on: $XDG_DATA_HOME/xiuhe-birthcert,
// normally ~/.local/share/xiuhe-birthcert. Empty when there is no home folder.
QString userDataFolder();

QString usageText();
QString versionText();

} // namespace app
