/*
 * Checks how command line options are read, first in-process by handing lists to readCommandLine,
 * then by starting the built program as a child process with no window system. A Console gives
 * such a run a folder and home of its own and keeps its exit code and both output streams for the
 * test to compare. The backup, restore and trail tests build their data with the store code in
 * this process, let the engine go out of scope, run the program against the files and then look at
 * what is on disk. Across these tests exit code 0 means done, 1 means the requested job failed or
 * found damage, and 2 means the program refused its options or could not start.
 */
#include "app/command_line.h"
#include "app/startup.h"
#include "audit/core/audit_log.h"
#include "maintenance/core/data_backup.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/restore_swap.h"
#include "store/app_settings.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "support/core/audit_entries.h"
#include "support/core/folder_snapshot.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using app::CommandLine;

// Lets the action travel in a QVariant, which is how addColumn and QFETCH carry a row's values.
// The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(app::CommandLine::Action)

namespace {

// The program as built, run the way a support person runs it from a console:
// no window system at all, in a folder of its own, with a home of its own.
struct Console
{
    // Both folders are deleted together with the Console, so whatever a run left behind must be
    // examined while the Console is still in scope.
    QTemporaryDir folder;
    QTemporaryDir home;
    // Keeps -1, or the value of an earlier run, when run() returns false; the same holds for out
    // and err.
    int exitCode = -1;
    QString out;
    QString err;
    // Set for the run, beside the inherited ones.
    QMap<QString, QString> extraEnvironment = {};

    // Returns false when the program cannot be started, crashes or is still running after a
    // minute. Callers wrap it in QVERIFY so that they never compare stale results.
    bool run(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The test itself may run under a display or with a platform chosen through
        // QT_QPA_PLATFORM; if the child inherited these it would no longer be a run without
        // display. XDG_DATA_HOME goes too, as it would point the user's data folder away from the
        // temporary home.
        for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"XDG_DATA_HOME"_s})
            environment.remove(name);
        environment.insert(u"HOME"_s, home.path());
        // Applied last, so a test's own entry wins over an inherited one, over HOME and over the
        // removals above.
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            environment.insert(it.key(), it.value());
        QProcess process;
        process.setProcessEnvironment(environment);
        // Relative names among the arguments resolve here: "register" means the folder of that
        // name inside this Console's folder.
        process.setWorkingDirectory(folder.path());
        process.start(QStringLiteral(XIUHE_PROGRAM), arguments);
        // The exit status is asked for only once the process has finished. A crash is kept apart
        // from a normal exit with a non-zero code, which several tests expect.
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return false;
        exitCode = process.exitCode();
        out = QString::fromUtf8(process.readAllStandardOutput());
        err = QString::fromUtf8(process.readAllStandardError());
        return true;
    }

    // Nothing written: no data folder, no settings file, nothing in the home.
    bool leftNothing() const
    {
        // Hidden is needed to notice dot files and folders such as .local; without NoDotAndDotDot
        // the entries "." and ".." would make an empty folder look filled.
        const auto filter = QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot;
        return QDir(folder.path()).isEmpty(filter) && QDir(home.path()).isEmpty(filter);
    }
};

} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, and once when
// there is none. A new pair must keep that naming, or its rows are not found.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the cheap cost is in place before any slot
    // creates data files.
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void reading_data();
    void reading();
    void userFolderFollowsXdgDataHome();
    void helpAndVersionWithoutDisplay_data();
    void helpAndVersionWithoutDisplay();
    void wrongOptionsWithoutDisplay_data();
    void wrongOptionsWithoutDisplay();
    void startingWithoutDisplayExplainsWhy();
    void readingRestore_data();
    void readingRestore();
    void damagedRegisterWithoutDisplayNamesTheWayBack();
    void verifyBackupSaysWhetherItRestores_data();
    void verifyBackupSaysWhetherItRestores();
    void restoreWithoutDisplay_data();
    void restoreWithoutDisplay();
    void restoreRefusedWhenTheRegisterIsOnAServer();
    void checkTrailSaysWhetherTheTrailIsWhole_data();
    void checkTrailSaysWhetherTheTrailIsWhole();
};

void TestCommandLine::reading_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("userFolder");
    QTest::addColumn<CommandLine::Action>("action");
    // Filled for the server and trail actions as well as for Run; Help, Version and Refuse leave
    // it empty.
    QTest::addColumn<QString>("root");  // Run
    QTest::addColumn<QString>("error"); // Refuse

    // Handed in as the user's data folder in nearly all rows, but only --user-data may lead to it.
    // Its presence in the other rows shows that it is not picked up unasked.
    const QString user = u"/home/clerk/.local/share/xiuhe-birthcert"_s;
    const auto run = CommandLine::Action::Run;
    const auto refuse = CommandLine::Action::Refuse;
    QTest::newRow("none: the current folder") << QStringList{} << user << run << u"/ward"_s << QString();
    QTest::newRow("folder") << QStringList{u"--data-dir"_s, u"/srv/register"_s} << user << run << u"/srv/register"_s
                            << QString();
    // The trailing slash is dropped, so both ways of writing the option give the same root.
    QTest::newRow("folder with =") << QStringList{u"--data-dir=/srv/register/"_s} << user << run << u"/srv/register"_s
                                   << QString();
    // Resolved against the current folder /ward and then cleaned: /ward/../archive/2026 becomes
    // /archive/2026.
    QTest::newRow("relative folder") << QStringList{u"--data-dir"_s, u"../archive/2026"_s} << user << run
                                     << u"/archive/2026"_s << QString();
    QTest::newRow("Chinese folder") << QStringList{u"--data-dir"_s, u"/srv/产科登记"_s} << user << run
                                    << u"/srv/产科登记"_s << QString();
    QTest::newRow("user folder") << QStringList{u"--user-data"_s} << user << run << user << QString();
    QTest::newRow("help") << QStringList{u"--help"_s} << user << CommandLine::Action::Help << QString() << QString();
    QTest::newRow("-h") << QStringList{u"-h"_s} << user << CommandLine::Action::Help << QString() << QString();
    // Help wins over an otherwise valid folder, and the root stays empty because nothing is going
    // to be opened.
    QTest::newRow("help beside a folder") << QStringList{u"--data-dir"_s, u"/srv"_s, u"--help"_s} << user
                                          << CommandLine::Action::Help << QString() << QString();
    QTest::newRow("version") << QStringList{u"--version"_s} << user << CommandLine::Action::Version << QString()
                             << QString();
    QTest::newRow("-v") << QStringList{u"-v"_s} << user << CommandLine::Action::Version << QString() << QString();

    // With no folder named, a server job still gets the current folder as its root.
    QTest::newRow("init a server") << QStringList{u"--init-server"_s, u"postgresql://db.ward/birth"_s} << user
                                   << CommandLine::Action::InitServer << u"/ward"_s << QString();
    QTest::newRow("import a folder to a server")
        << QStringList{u"--data-dir"_s, u"/srv/register"_s, u"--import-to-server=postgresql://db.ward/birth"_s} << user
        << CommandLine::Action::ImportToServer << u"/srv/register"_s << QString();
    QTest::newRow("server address missing")
        << QStringList{u"--import-to-server"_s} << user << refuse << QString()
        << u"选项 --import-to-server 后面要写数据库服务器的地址（如 postgresql://服务器/数据库）"_s;
    // An empty value after = is treated like a missing one and gives the same message, here and
    // for --data-dir and --restore.
    QTest::newRow("server address empty")
        << QStringList{u"--init-server="_s} << user << refuse << QString()
        << u"选项 --init-server 后面要写数据库服务器的地址（如 postgresql://服务器/数据库）"_s;
    // One option carries its value after = and the other as the next argument, so the clash is
    // found whichever way they are written.
    QTest::newRow("two jobs") << QStringList{u"--init-server=postgresql://a/b"_s, u"--restore"_s, u"x.cssj"_s} << user
                              << refuse << QString()
                              << u"--init-server、--import-to-server 和 --restore 只能用其中一个，且只能给一次"_s;
    QTest::newRow("unknown") << QStringList{u"--bogus"_s} << user << refuse << QString() << u"未知选项：--bogus"_s;
    QTest::newRow("unknown short") << QStringList{u"-x"_s} << user << refuse << QString() << u"未知选项：-x"_s;
    // A word after a single dash is taken as one option name, not as a row of one-letter switches.
    // The message names only -platform, so the unknown option is reported ahead of the leftover
    // argument xcb.
    QTest::newRow("unknown word with one dash")
        << QStringList{u"-platform"_s, u"xcb"_s} << user << refuse << QString() << u"未知选项：-platform"_s;
    // Unknown options are gathered into one message in the order given, joined by 、 and without
    // their values: --bogus=1 appears as --bogus.
    QTest::newRow("two unknown") << QStringList{u"--bogus=1"_s, u"-q"_s} << user << refuse << QString()
                                 << u"未知选项：--bogus、-q"_s;
    // An unknown option is refused even beside --help, so a typing mistake is not hidden by the
    // help text.
    QTest::newRow("unknown beside help") << QStringList{u"--help"_s, u"--bogus"_s} << user << refuse << QString()
                                         << u"未知选项：--bogus"_s;
    QTest::newRow("folder missing") << QStringList{u"--data-dir"_s} << user << refuse << QString()
                                    << u"选项 --data-dir 后面要写数据所在的文件夹"_s;
    QTest::newRow("folder empty") << QStringList{u"--data-dir="_s} << user << refuse << QString()
                                  << u"选项 --data-dir 后面要写数据所在的文件夹"_s;
    // Two things are wrong here, a value on a switch and two places for the data. The row fixes
    // which is reported: the value comes first.
    QTest::newRow("value on a switch") << QStringList{u"--data-dir=/srv"_s, u"--user-data=yes"_s} << user << refuse
                                       << QString() << u"选项 --user-data 不带值"_s;
    // A long name is accepted after one dash too, and the message repeats the option as it was
    // typed, not in its two-dash form.
    QTest::newRow("value on a one-dash switch")
        << QStringList{u"-version=2"_s} << user << refuse << QString() << u"选项 -version 不带值"_s;
    QTest::newRow("two places") << QStringList{u"--user-data"_s, u"--data-dir"_s, u"/srv"_s} << user << refuse
                                << QString() << u"--data-dir 和 --user-data 只能用一个"_s;
    QTest::newRow("two folders") << QStringList{u"--data-dir"_s, u"/a"_s, u"--data-dir"_s, u"/b"_s} << user << refuse
                                 << QString() << u"--data-dir 只能给一次"_s;
    QTest::newRow("stray argument") << QStringList{u"/srv/register"_s} << user << refuse << QString()
                                    << u"多余的参数：/srv/register"_s;
    QTest::newRow("check the trail") << QStringList{u"--check-trail"_s, u"--data-dir"_s, u"/srv"_s} << user
                                     << CommandLine::Action::CheckTrail << u"/srv"_s << QString();
    QTest::newRow("check the trail and restore")
        << QStringList{u"--check-trail"_s, u"--restore"_s, u"x.cssj"_s} << user << refuse << QString()
        << u"--check-trail 不能和 --init-server、--import-to-server 或 --restore 一起用"_s;
    QTest::newRow("value on --check-trail")
        << QStringList{u"--check-trail=yes"_s} << user << refuse << QString() << u"选项 --check-trail 不带值"_s;
    // An empty user folder stands for a missing home. The options are then refused; there is no
    // falling back to the current folder, which would put the data somewhere the user did not ask
    // for.
    QTest::newRow("no home") << QStringList{u"--user-data"_s} << QString() << refuse << QString()
                             << u"找不到本用户的数据文件夹：没有主文件夹（HOME）"_s;
}

void TestCommandLine::reading()
{
    QFETCH(QStringList, options);
    QFETCH(QString, userFolder);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, root);
    QFETCH(QString, error);
    // The program's name comes first, as it does in the real argument list. The current folder is
    // passed in as /ward, so the expected paths do not depend on where the test runs.
    const CommandLine line = app::readCommandLine(QStringList{u"xiuhe-birthcert"_s} + options, u"/ward"_s, userFolder);
    QCOMPARE(line.action, action);
    QCOMPARE(line.root, root);
    QCOMPARE(line.error, error);
    // A message must fit on one line, because the program prints it after its own name and sets it
    // off from the usage with a blank line.
    QVERIFY(!line.error.contains(u'\n'));
}

void TestCommandLine::userFolderFollowsXdgDataHome()
{
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // A failing QCOMPARE returns from the function at once; the guard still runs then, so the
    // temporary folder's path does not leak into later tests.
    const auto restore = qScopeGuard([&saved] { qputenv("XDG_DATA_HOME", saved); });
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QCOMPARE(app::userDataFolder(), data.path() + u"/xiuhe-birthcert"_s);
    // With the variable gone the function has to fall back to .local/share under the home folder.
    qunsetenv("XDG_DATA_HOME");
    QCOMPARE(app::userDataFolder(), QDir::homePath() + u"/.local/share/xiuhe-birthcert"_s);
}

void TestCommandLine::helpAndVersionWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--help") << QStringList{u"--help"_s} << app::usageText();
    QTest::newRow("-h") << QStringList{u"-h"_s} << app::usageText();
    QTest::newRow("--version") << QStringList{u"--version"_s} << app::versionText();
    QTest::newRow("-v") << QStringList{u"-v"_s} << app::versionText();
    // Even with the option that chooses a data folder present, help must not create that folder;
    // leftNothing() looks into the home for it.
    QTest::newRow("help with the menu entry's option")
        << QStringList{u"--user-data"_s, u"--help"_s} << app::usageText();
}

void TestCommandLine::helpAndVersionWithoutDisplay()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);
    Console console;
    QVERIFY(console.run(options));
    QCOMPARE(console.exitCode, 0);
    QCOMPARE(console.out, expected);
    QCOMPARE(console.err, QString());
    QVERIFY(console.leftNothing());
}

void TestCommandLine::wrongOptionsWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("errorLine");
    QTest::newRow("unknown") << QStringList{u"--bogus"_s} << u"xiuhe-birthcert：未知选项：--bogus"_s;
    // The folder "." exists and is a valid value, so the unknown option is the only thing to
    // complain about.
    QTest::newRow("unknown with a folder")
        << QStringList{u"--data-dir"_s, u"."_s, u"--colour"_s} << u"xiuhe-birthcert：未知选项：--colour"_s;
    QTest::newRow("folder missing") << QStringList{u"--data-dir"_s}
                                    << u"xiuhe-birthcert：选项 --data-dir 后面要写数据所在的文件夹"_s;
}

void TestCommandLine::wrongOptionsWithoutDisplay()
{
    QFETCH(QStringList, options);
    QFETCH(QString, errorLine);
    Console console;
    QVERIFY(console.run(options));
    QCOMPARE(console.exitCode, 2);
    // Standard output stays empty on a refusal, so a script that captures it does not mistake the
    // message for a result.
    QCOMPARE(console.out, QString());
    // One line saying what is wrong, a blank line, then the usage.
    QCOMPARE(console.err, errorLine + u"\n\n"_s + app::usageText());
    QVERIFY(console.leftNothing());
}

void TestCommandLine::startingWithoutDisplayExplainsWhy()
{
    Console console;
    // The folder "register" does not exist yet. The run must fail for want of a display before
    // making it, which leftNothing() checks below.
    QVERIFY(console.run({u"--data-dir"_s, u"register"_s}));
    QCOMPARE(console.exitCode, 2);
    QCOMPARE(console.out, QString());
    QVERIFY2(console.err.contains(u"xvfb-run"_s), qPrintable(console.err));
    QVERIFY(console.leftNothing());
}

void TestCommandLine::readingRestore_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QString>("error");
    QTest::newRow("archive here") << QStringList{u"--restore"_s, u"备份.cssj"_s} << u"/ward"_s << u"/ward/备份.cssj"_s
                                  << QString();
    QTest::newRow("archive with =") << QStringList{u"--restore=/media/usb/2026.cssj"_s} << u"/ward"_s
                                    << u"/media/usb/2026.cssj"_s << QString();
    // The archive is resolved against the current folder, not against --data-dir: ../usb/2026.cssj
    // from /ward gives /usb/2026.cssj, where /srv/register would have given /srv/usb/2026.cssj.
    QTest::newRow("beside a folder") << QStringList{u"--data-dir"_s, u"/srv/register"_s, u"--restore"_s,
                                                    u"../usb/2026.cssj"_s}
                                     << u"/srv/register"_s << u"/usb/2026.cssj"_s << QString();
    QTest::newRow("archive missing") << QStringList{u"--restore"_s} << QString() << QString()
                                     << u"选项 --restore 后面要写数据备份文件（.cssj）"_s;
    QTest::newRow("archive empty") << QStringList{u"--restore="_s} << QString() << QString()
                                   << u"选项 --restore 后面要写数据备份文件（.cssj）"_s;
    QTest::newRow("two archives") << QStringList{u"--restore"_s, u"a.cssj"_s, u"--restore"_s, u"b.cssj"_s} << QString()
                                  << QString() << u"--restore 只能给一次"_s;
}

void TestCommandLine::readingRestore()
{
    QFETCH(QStringList, options);
    QFETCH(QString, root);
    QFETCH(QString, archive);
    QFETCH(QString, error);
    const CommandLine line = app::readCommandLine(QStringList{u"xiuhe-birthcert"_s} + options, u"/ward"_s, QString());
    // Restoring has no action of its own: the action stays Run, and a filled restoreArchive is
    // what asks for the restore.
    QCOMPARE(line.action, error.isEmpty() ? CommandLine::Action::Run : CommandLine::Action::Refuse);
    QCOMPARE(line.root, root);
    QCOMPARE(line.restoreArchive, archive);
    QCOMPARE(line.error, error);
}

void TestCommandLine::damagedRegisterWithoutDisplayNamesTheWayBack()
{
    Console console;
    const QString root = console.folder.filePath(u"register"_s);
    QVERIFY(QDir().mkpath(store::dataDir(root)));
    const QString sj = store::dataFile(root, u"sj.kx"_s);
    {
        QFile file(sj);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Plain text where a database file is expected, so the register cannot be opened. The
        // enclosing block closes the file, so the bytes are on disk before the program starts.
        file.write("the register, damaged");
    }
    QVERIFY(console.run({u"--data-dir"_s, u"register"_s}));
    QCOMPARE(console.exitCode, 2);
    QCOMPARE(console.out, QString());
    // Empty parts are skipped so that the final line break does not count as a third line.
    const QStringList lines = console.err.split(u'\n', Qt::SkipEmptyParts);
    // Both troubles are reported in one run: the damaged register first, with the command that
    // restores it, then the missing display.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).contains(QDir::toNativeSeparators(sj)), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).endsWith(app::restoreCommandHint(root)), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(0).contains(u"--restore"_s), qPrintable(lines.at(0)));
    QVERIFY(lines.at(1).contains(u"xvfb-run"_s));
    // Looked at, not touched: nothing made beside it either.
    QCOMPARE(QDir(store::dataDir(root)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"sj.kx"_s});
    QFile file(sj);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("the register, damaged"));
}

void TestCommandLine::restoreRefusedWhenTheRegisterIsOnAServer()
{
    Console console;
    const QString root = console.folder.filePath(u"ward"_s);
    QVERIFY(QDir().mkpath(store::dataDir(root)));
    {
        QFile settings(store::AppSettings::filePath(root));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // The address holds a user name, clerk, before the server. The message expected below
        // opens its quotation directly with db.ward.example, so the user name is left out of what
        // is shown.
        settings.write("[server]\naddress=postgresql://clerk@db.ward.example/birth_register\n");
    }
    // This archive is never created, yet the message has to speak of the server and not of a
    // missing file.
    const QString archive = console.folder.filePath(u"any.cssj"_s);
    QVERIFY(console.run({u"--data-dir"_s, u"ward"_s, u"--restore"_s, archive}));
    QCOMPARE(console.exitCode, 1);
    QVERIFY2(console.err.contains(u"登记册在服务器“db.ward.example/birth_register”上"_s), qPrintable(console.err));
    QVERIFY2(console.err.contains(u"工具 → 数据恢复"_s), qPrintable(console.err));
    // Nothing of the data folder was touched: no lock left, no files made.
    QCOMPARE(QDir(store::dataDir(root)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
}

void TestCommandLine::verifyBackupSaysWhetherItRestores_data()
{
    QTest::addColumn<QString>("passphrase"); // empty: a plain archive
    QTest::addColumn<QString>("given");      // in the environment; null: not set
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("verdict");
    // The two records the test adds to sj.kx join the one that openDataFiles leaves there, which
    // makes 3. The other three files hold what openDataFiles put in them, so a change in the
    // starting data changes this line.
    const QString good = u"可以恢复：data\\id.kx 1条，data\\mr.kx 1条，data\\sj.kx 3条，data\\yh.kx 2条，共4个文件。"_s;
    QTest::newRow("plain") << QString() << QString() << QString() << 0 << good;
    QTest::newRow("encrypted") << u"kite-2025-Ward!"_s << u"kite-2025-Ward!"_s << QString() << 0 << good;
    QTest::newRow("wrong passphrase") << u"kite-2025-Ward!"_s << u"kite-2024"_s << QString() << 1 << u"口令不对"_s;
    QTest::newRow("plain, flipped byte") << QString() << QString() << u"flip"_s << 1 << u"读取文件"_s;
    // The passphrase given is the right one, so the failure comes from the seven missing bytes and
    // must read differently from a wrong passphrase.
    QTest::newRow("encrypted, cut tail") << u"kite-2025-Ward!"_s << u"kite-2025-Ward!"_s << u"cut"_s << 1
                                         << u"读取文件"_s;
    QTest::newRow("no such archive") << QString() << QString() << u"missing"_s << 1 << u"没有这个文件"_s;
}

// Run without a display, as a nightly job would: one line, exit 0 or 1, and
// nothing written beside the archive.
void TestCommandLine::verifyBackupSaysWhetherItRestores()
{
    QFETCH(QString, passphrase);
    QFETCH(QString, given);
    QFETCH(QString, damage);
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    QTemporaryDir backup;
    QVERIFY(backup.isValid());
    {
        store::RecordEngine engine;
        // The engine lives only in this block, so the files are closed before they are packed.
        QVERIFY(store::openDataFiles(engine, backup.path(), QDate(2026, 11, 30), u"kite"_s).ok);
        QVERIFY(engine.file(u"sj"_s).add({u"二号"_s}));
        QVERIFY(engine.file(u"sj"_s).add({u"三号"_s}));
    }
    Console console;
    const QString archive = console.folder.filePath(u"nightly.cssj"_s);
    // Built in every row but handed over only when the passphrase is not empty; a null pointer
    // asks for a plain archive.
    const platform::口令 key = platform::口令::从文字(passphrase);
    if (damage != u"missing"_s) {
        QCOMPARE(maintenance::数据备份(backup.path(), store::dataDir(backup.path()), archive,
                                       passphrase.isEmpty() ? nullptr : &key),
                 QString());
    }
    if (damage == u"flip"_s || damage == u"cut"_s) {
        QFile file(archive);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Flipping a single bit in the middle byte keeps the length the same, so a check of the
        // size alone would not notice the damage.
        if (damage == u"flip"_s)
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        else
            bytes.chop(7);
        QVERIFY(file.resize(0));
        // Reading moved the position to the end and shrinking the file does not move it back;
        // without the seek the new bytes would start after a gap of zeros.
        QVERIFY(file.seek(0));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // Null means the variable is not set at all, which differs from setting it to an empty text.
    // The passphrase reaches the program through the environment, not as an argument.
    if (!given.isNull())
        console.extraEnvironment.insert(u"XIUHE_BACKUP_PASSPHRASE"_s, given);

    QVERIFY(console.run({u"--verify-backup"_s, u"nightly.cssj"_s}));
    QCOMPARE(console.exitCode, exitCode);
    // The verdict goes to standard output on success and to standard error otherwise; the other
    // stream must then be empty.
    const QString line = exitCode == 0 ? console.out : console.err;
    QCOMPARE(line.count(u'\n'), 1);
    QVERIFY2(line.startsWith(u"备份“%1”"_s.arg(archive)), qPrintable(line));
    QVERIFY2(line.contains(verdict), qPrintable(line));
    // The passphrase must not be echoed. Every text contains the empty string, so rows without a
    // passphrase search for a control character that the line does not hold.
    QVERIFY(!line.contains(given.isEmpty() ? u"\x01"_s : given));
    QCOMPARE(exitCode == 0 ? console.err : console.out, QString());
    const QStringList left =
        QDir(console.folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QCOMPARE(left, damage == u"missing"_s ? QStringList() : QStringList{u"nightly.cssj"_s});
}

void TestCommandLine::restoreWithoutDisplay_data()
{
    QTest::addColumn<bool>("archiveThere");
    QTest::newRow("restored") << true;
    QTest::newRow("no such archive") << false;
}

void TestCommandLine::restoreWithoutDisplay()
{
    QFETCH(bool, archiveThere);
    // Gives empty bytes when the file cannot be opened, so a missing file fails the comparison
    // with the damaged register's text.
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QTemporaryDir backup;
    QVERIFY(backup.isValid());
    {
        store::RecordEngine engine;
        const store::DataFilesResult made = store::openDataFiles(engine, backup.path(), QDate(2026, 11, 30), u"kite"_s);
        QVERIFY2(made.ok, qPrintable(made.message));
        // Marks the backup's register, so that the restored file can be told from a freshly
        // created one.
        QVERIFY(engine.file(u"sj"_s).write(QVariantMap{{u"备注"_s, u"备份里的登记册"_s}}));
    }
    Console console;
    const QString archive = console.folder.filePath(u"2026-11-30.cssj"_s);
    if (archiveThere)
        QCOMPARE(maintenance::数据打包(store::dataDir(backup.path()), archive), QString());
    const QString root = console.folder.filePath(u"register"_s);
    QVERIFY(QDir().mkpath(store::dataDir(root)));
    const QString sj = store::dataFile(root, u"sj.kx"_s);
    {
        QFile file(sj);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the register, damaged");
    }

    // The target register is damaged on purpose: a restore has to work without opening it first,
    // and without a display.
    QVERIFY(console.run({u"--data-dir"_s, u"register"_s, u"--restore"_s, u"2026-11-30.cssj"_s}));
    if (archiveThere) {
        QCOMPARE(console.exitCode, 0);
        QCOMPARE(console.err, QString());
        const QString undo = maintenance::RestoreSwap(root).undoFolder();
        QCOMPARE(console.out, u"数据恢复成功！\n\n被替换的数据文件已保存在“%1”，下次恢复时才会删除。\n"_s.arg(
                                  QDir::toNativeSeparators(undo)));
        store::RecordEngine engine;
        QVERIFY2(engine.open(sj), qPrintable(engine.lastError()));
        // The backup's register, as marked before it was packed.
        QCOMPARE(engine.file(u"sj"_s).readText(u"备注"_s), u"备份里的登记册"_s);
        // The replaced file is kept byte for byte, damaged as it is, in the undo folder named in
        // the message.
        QCOMPARE(bytesOf(undo + u"/sj.kx"_s), QByteArray("the register, damaged"));
        const QList<store::AuditEntry> trail = testing_support::auditEntries(store::dataFile(root, u".audit.kx"_s));
        // The restore writes exactly one entry to the trail, telling how it was started and from
        // which archive, with the full path although a relative one was typed.
        QCOMPARE(trail.size(), 1);
        QCOMPARE(trail.first().event, u"数据恢复"_s);
        QCOMPARE(testing_support::auditDetail(trail.first(), u"方式"_s)->after, u"启动前用 --restore 恢复"_s);
        QCOMPARE(testing_support::auditDetail(trail.first(), u"备份文件"_s)->after, QDir::toNativeSeparators(archive));
    } else {
        QCOMPARE(console.exitCode, 1);
        QCOMPARE(console.out, QString());
        // Only the start and the end of the message are fixed; the reason between them may vary.
        QVERIFY2(console.err.startsWith(u"数据恢复失败，请检查备份目录!\n\n"_s), qPrintable(console.err));
        QVERIFY2(console.err.endsWith(u"\n数据文件没有改动。\n"_s), qPrintable(console.err));
        QCOMPARE(bytesOf(sj), QByteArray("the register, damaged"));
    }
}

void TestCommandLine::checkTrailSaysWhetherTheTrailIsWhole_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("tamper"); // empty: the file deleted
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("verdict");
    // SELECT 1 changes nothing, so this row takes the same path as the tampered ones. Five entries
    // are in the trail and one still waits in sj.kx.
    QTest::newRow("untouched") << u"sj.kx"_s << u"SELECT 1"_s << 0
                               << u"操作日志完整：共5条，每条都与校验值相符。另有1条待记入日志，也都相符。"_s;
    // The remaining four entries still agree with one another. The loss shows only because the
    // register keeps its own count of 5, so distrust starts at entry 5.
    QTest::newRow("cut tail") << u".audit.kx"_s << u"DELETE FROM audit_entries WHERE seq = 5"_s << 1
                              << u"操作日志被改动过：操作日志只有4条，登记册记有5条：最后的记录被删去了。"
                                 u"第5条起的记录不可信。"_s;
    QTest::newRow("deleted file") << u".audit.kx"_s << QString() << 1
                                  << u"操作日志被改动过：操作日志文件不见了或被换成了空的：登记册记有5条。"
                                     u"第1条起的记录不可信。"_s;
    // Entry 3 gets a fresh check value after the edit, so the break shows between it and its
    // successor. The verdict can therefore only name 3 or 4, and distrusts everything from 3 on.
    QTest::newRow("edited entry") << u".audit.kx"_s << u"UPDATE audit_entries SET operator = '别人' WHERE seq = 3"_s
                                  << 1 << u"操作日志被改动过：第3条或第4条的内容与校验值不符。第3条起的记录不可信。"_s;
    // The waiting entry would follow the five in the trail, so the first one that cannot be relied
    // on is number 6. The update needs no WHERE because only one entry waits.
    QTest::newRow("forged waiting entry")
        << u"sj.kx"_s << u"UPDATE kx_audit_outbox SET operator = '别人'"_s << 1
        << u"操作日志被改动过：sj.kx中待记的第1条与校验值不符。第6条起的记录不可信。"_s;
}

// Run as a nightly job would: no display, no login, one line, exit 0 or 1,
// and not a byte of the data folder changed.
void TestCommandLine::checkTrailSaysWhetherTheTrailIsWhole()
{
    QFETCH(QString, file);
    QFETCH(QString, tamper);
    QFETCH(int, exitCode);
    QFETCH(QString, verdict);
    Console console;
    const QString root = console.folder.filePath(u"ward"_s);
    const QString trail = store::dataFile(root, u".audit.kx"_s);
    {
        store::RecordEngine engine;
        QVERIFY(store::openDataFiles(engine, root, QDate(2026, 11, 30), u"kite"_s).ok);
        // Five entries, from 08:00 to 08:04, go straight into the trail file; the verdicts count
        // on this number.
        for (int n = 0; n < 5; ++n) {
            store::AuditEntry login;
            login.time = QDateTime(QDate(2026, 11, 30), QTime(8, n));
            login.operatorName = u"管理员"_s;
            login.event = u"登录成功"_s;
            QVERIFY(store::audit::append(trail, &login, nullptr));
        }
        store::AuditEntry change;
        change.time = QDateTime(QDate(2026, 11, 30), QTime(9, 0));
        change.operatorName = u"管理员"_s;
        change.event = u"修改记录"_s;
        store::RecordHandle sj = engine.file(u"sj"_s);
        sj.first();
        // The entry travels with the write to sj and is stored in that file's outbox. It is the
        // one counted as waiting, and the one the last row forges.
        const audit::写入随改动 companion(trail, change);
        QVERIFY(sj.write(QVariantMap{{u"新生儿姓名"_s, u"改名"_s}}, &companion));
    }
    const QString target = store::dataFile(root, file);
    if (tamper.isEmpty()) {
        QVERIFY(QFile::remove(target));
    } else {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(target.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, tamper.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Only the edited entry is given a new check value; the other rows must keep the mismatch
        // or the gap that their statement made.
        if (tamper.contains(u"seq = 3"_s))
            QVERIFY(testing_support::rehashEntry(trail, 3));
    }
    // Taken after the tampering, so the comparison at the end concerns the program's run alone. It
    // also shows that a deleted trail file is not created again by the check.
    const QMap<QString, QByteArray> before = testing_support::snapshotFolder(root);

    QVERIFY(console.run({u"--check-trail"_s, u"--data-dir"_s, u"ward"_s}));
    QCOMPARE(console.exitCode, exitCode);
    const QString line = exitCode == 0 ? console.out : console.err;
    QCOMPARE(exitCode == 0 ? console.err : console.out, QString());
    const QString where = u"“%1”中的"_s.arg(QDir::toNativeSeparators(store::dataDir(root)));
    QCOMPARE(line, where + verdict + u'\n');
    QCOMPARE(testing_support::snapshotFolder(root), before);
}

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header; without it the class would not link.
QTEST_MAIN(TestCommandLine)
#include "test_command_line.moc"
