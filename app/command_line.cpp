/*
 * Turns the argument list into one CommandLine: an action with its folders and addresses, or a
 * refusal with a single line of text. QCommandLineParser splits the options; readCommandLine then
 * rules out bad combinations in a fixed order, and the first one found is the one reported. Only
 * after that are the fields filled in, so the last steps can rely on at most one server job being
 * present. The current and the per-user folder come in as parameters, which keeps the result
 * independent of the process's surroundings.
 */
#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QStandardPaths>

#include <utility>

using namespace Qt::StringLiterals;

namespace app {
namespace {

// Everything but action and error keeps its default, so root is empty in a refusal and callers
// must look at action first.
CommandLine refused(const QString &error)
{
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.error = error;
    return line;
}

// The option as it was typed, one dash or two, without its value.
QString shownOption(const QString &name, const QStringList &arguments)
{
    // The parser reports names without dashes, so the typed form is looked up again, past the
    // program name. For "-platform=x" the part before the equals sign is "-platform", which
    // matches the name "platform" and is returned with its one dash.
    for (const QString &argument : arguments.mid(1)) {
        const QString option = argument.section(u'=', 0, 0);
        if (option == u'-' + name || option == u"--"_s + name)
            return option;
    }
    return u"--"_s + name;
}

QString 服务器地址缺失(const QString &option)
{
    return u"选项 %1 后面要写数据库服务器的地址（如 postgresql://服务器/数据库）"_s.arg(option);
}

// QCommandLineParser says what went wrong only in an English sentence; the
// three ways it can fail here are told apart from what it parsed instead.
QString parseError(const QCommandLineParser &parser, const QStringList &arguments)
{
    // The long options that take no value, used below to recognise a value given to one of them. A
    // new option of this kind belongs here too, or its error falls through to the parser's English
    // text.
    static const QStringList flags{u"help"_s, u"version"_s, u"user-data"_s, u"check-trail"_s};
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        QStringList shown;
        for (const QString &name : unknown)
            shown.append(shownOption(name, arguments));
        return u"未知选项：%1"_s.arg(shown.join(u"、"_s));
    }
    // The parser takes whatever argument follows as the value, even one that starts with dashes,
    // so a value can be missing only when the option stands last. The size test keeps the program
    // name from being taken for an option.
    if (arguments.size() > 1 && arguments.last() == u"--data-dir"_s)
        return u"选项 --data-dir 后面要写数据所在的文件夹"_s;
    if (arguments.size() > 1 && arguments.last() == u"--restore"_s)
        return u"选项 --restore 后面要写数据备份文件（.cssj）"_s;
    if (arguments.size() > 1 && arguments.last() == u"--clerks-role"_s)
        return u"选项 --clerks-role 后面要写工作站所用的数据库角色"_s;
    if (arguments.size() > 1 && arguments.last() == u"--verify-backup"_s)
        return u"选项 --verify-backup 后面要写数据备份文件（.cssj）"_s;
    for (const QString &server : {u"--init-server"_s, u"--import-to-server"_s, u"--server"_s})
        if (arguments.size() > 1 && arguments.last() == server)
            return 服务器地址缺失(server);
    // Finds a flag written with a value. "--help=1" gives the option "--help", its dashes are
    // stripped to "help", that is in flags, and the message names the option as it was typed.
    for (const QString &argument : arguments.mid(1)) {
        const QString option = argument.section(u'=', 0, 0);
        QString name = option;
        while (name.startsWith(u'-'))
            name.remove(0, 1);
        if (argument.contains(u'=') && option.startsWith(u'-') && flags.contains(name))
            return u"选项 %1 不带值"_s.arg(option);
    }
    // Last resort for a failure that none of the cases above recognised: the parser's own sentence
    // is passed on.
    return u"选项有误：%1"_s.arg(parser.errorText());
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments, const QString &currentFolder, const QString &userDataFolder)
{
    // An option built with a value name as third argument expects a value; the others are plain
    // flags. The descriptions stay empty because the help text comes from usageText, not from the
    // parser.
    const QCommandLineOption help(QStringList{u"h"_s, u"help"_s});
    const QCommandLineOption version(QStringList{u"v"_s, u"version"_s});
    const QCommandLineOption dataDir(u"data-dir"_s, QString(), u"folder"_s);
    const QCommandLineOption userData(u"user-data"_s);
    const QCommandLineOption restore(u"restore"_s, QString(), u"archive"_s);
    const QCommandLineOption initServer(u"init-server"_s, QString(), u"address"_s);
    const QCommandLineOption importToServer(u"import-to-server"_s, QString(), u"address"_s);
    const QCommandLineOption serverOption(u"server"_s, QString(), u"address"_s);
    const QCommandLineOption verify(u"verify-backup"_s, QString(), u"archive"_s);
    const QCommandLineOption checkTrail(u"check-trail"_s);
    const QCommandLineOption clerksRole(u"clerks-role"_s, QString(), u"role"_s);
    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help, version, dataDir, userData, restore, initServer, importToServer, serverOption, verify,
                       checkTrail, clerksRole});

    // parse only returns false on an error, where process would print its own message and end the
    // program.
    if (!parser.parse(arguments))
        return refused(parseError(parser, arguments));
    if (!parser.positionalArguments().isEmpty())
        return refused(u"多余的参数：%1"_s.arg(parser.positionalArguments().join(u' ')));
    // Help and version win over the conflicts tested below, but not over unknown options or stray
    // arguments, which have been refused by now.
    if (parser.isSet(help))
        return {CommandLine::Action::Help, {}, {}};
    if (parser.isSet(version))
        return {CommandLine::Action::Version, {}, {}};

    // Two places for the register would leave one of them silently unused.
    if (parser.isSet(dataDir) && parser.isSet(userData))
        return refused(u"--data-dir 和 --user-data 只能用一个"_s);
    if (parser.values(dataDir).size() > 1)
        return refused(u"--data-dir 只能给一次"_s);
    if (parser.values(restore).size() > 1)
        return refused(u"--restore 只能给一次"_s);
    // One job a run: setting up a server is not a start of the program.
    const int serverJobs = int(parser.values(initServer).size() + parser.values(importToServer).size());
    // values holds one entry for each time an option was given, so the same option twice counts 2,
    // just as one of each does. A single server job is still refused when --restore is there too.
    if (serverJobs > 1 || (serverJobs == 1 && parser.isSet(restore)))
        return refused(u"--init-server、--import-to-server 和 --restore 只能用其中一个，且只能给一次"_s);
    // The register is either on the server or in the data folder.
    if (parser.isSet(serverOption) && (serverJobs > 0 || parser.isSet(restore)))
        return refused(u"--server 不能和 --init-server、--import-to-server 或 --restore 一起用"_s);
    if (parser.values(serverOption).size() > 1)
        return refused(u"--server 只能给一次"_s);

    // Checking an archive needs no register: it is one job on its own.
    if (parser.isSet(verify)) {
        if (parser.values(verify).size() > 1 || serverJobs > 0 || parser.isSet(restore) || parser.isSet(serverOption) ||
            parser.isSet(checkTrail))
            return refused(u"--verify-backup 只能单独使用，且只能给一次"_s);
        const QString archive = parser.value(verify);
        // The parser accepts "--verify-backup=" and hands over an empty value, so emptiness has to
        // be tested separately from a missing value.
        if (archive.isEmpty())
            return refused(u"选项 --verify-backup 后面要写数据备份文件（.cssj）"_s);
        CommandLine line;
        line.action = CommandLine::Action::VerifyBackup;
        // A relative name is taken from currentFolder and an absolute one is kept. With /home/a as
        // the current folder, "../b/x.cssj" becomes /home/b/x.cssj. The return below comes before
        // a data folder is chosen, so root stays empty for this action.
        line.verifyArchive = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(archive));
        return line;
    }

    // An empty role is refused here because an empty clerksRole field later means that no role was
    // named.
    if (parser.isSet(clerksRole) &&
        (serverJobs == 0 || parser.values(clerksRole).size() > 1 || parser.value(clerksRole).isEmpty()))
        return refused(u"--clerks-role 只能和 --init-server 或 --import-to-server 一起用，且只能给一个角色"_s);
    // Checking the trail reads the register where it is kept and starts nothing.
    if (parser.isSet(checkTrail) && (serverJobs > 0 || parser.isSet(restore)))
        return refused(u"--check-trail 不能和 --init-server、--import-to-server 或 --restore 一起用"_s);

    CommandLine line;
    // Only the action changes. The data folder and --server are read below just as for a normal
    // start, since they say where the trail is kept.
    if (parser.isSet(checkTrail))
        line.action = CommandLine::Action::CheckTrail;
    if (parser.isSet(dataDir)) {
        const QString folder = parser.value(dataDir);
        // An empty name would otherwise resolve to the current folder itself, and the register
        // would quietly be kept there.
        if (folder.isEmpty())
            return refused(u"选项 --data-dir 后面要写数据所在的文件夹"_s);
        line.root = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(folder));
    } else if (parser.isSet(userData)) {
        // root has to be an absolute folder, and an empty userDataFolder cannot give one.
        if (userDataFolder.isEmpty())
            return refused(u"找不到本用户的数据文件夹：没有主文件夹（HOME）"_s);
        line.root = QDir::cleanPath(userDataFolder);
    } else {
        line.root = QDir::cleanPath(currentFolder);
    }
    // The action stays Run: a restoreArchive that is not empty is what tells the caller to restore
    // before starting.
    if (parser.isSet(restore)) {
        const QString archive = parser.value(restore);
        if (archive.isEmpty())
            return refused(u"选项 --restore 后面要写数据备份文件（.cssj）"_s);
        line.restoreArchive = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(archive));
    }
    if (parser.isSet(serverOption)) {
        // The server jobs below write the same field. The conflict test above refuses --server
        // together with them, so neither can overwrite the other's address.
        line.serverAddress = parser.value(serverOption);
        if (line.serverAddress.isEmpty())
            return refused(服务器地址缺失(u"--server"_s));
    }
    // At most one of the two options can be set by now, as more than one server job was refused
    // above, so the body gets past its first test at most once.
    for (const auto &[option, action] : {std::pair{&initServer, CommandLine::Action::InitServer},
                                         std::pair{&importToServer, CommandLine::Action::ImportToServer}}) {
        if (!parser.isSet(*option))
            continue;
        line.serverAddress = parser.value(*option);
        if (line.serverAddress.isEmpty())
            return refused(服务器地址缺失(u"--"_s + option->names().first()));
        line.action = action;
        // Gives an empty string when --clerks-role was not used.
        line.clerksRole = parser.value(clerksRole);
    }
    return line;
}

QString userDataFolder()
{
    // The generic location, not the application's own: that one is named
    // after the program's Chinese display name, and a support person should
    // be able to type the folder's name.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The empty case is handed on as empty, because joining the name to an empty base would give a
    // relative path that depends on the current folder.
    return base.isEmpty() ? QString() : QDir(base).filePath(u"xiuhe-birthcert"_s);
}

QString usageText()
{
    // Written by hand, so an option added to or changed in readCommandLine needs its lines here as
    // well. The descriptions are lined up with spaces, and a Chinese character takes two columns
    // on a terminal.
    return u"用法：xiuhe-birthcert [选项]\n"
           u"\n"
           u"岫禾出生医学证明管理系统：出生医学证明的登记、查询、打印和数据备份。\n"
           u"不带选项时，数据（data 文件夹和设置文件 xiuhe-birthcert.ini）在当前文件夹中。\n"
           u"\n"
           u"选项：\n"
           u"  --data-dir 文件夹   数据放在这个文件夹中，没有时建立\n"
           u"  --user-data         数据放在本用户的文件夹中：$XDG_DATA_HOME/xiuhe-birthcert，\n"
           u"                      通常是 ~/.local/share/xiuhe-birthcert；桌面菜单项就这样启动\n"
           u"  --restore 备份文件  先用这个数据备份文件（.cssj）恢复数据文件（同 工具 → 数据恢复），再启动；\n"
           u"                      登记册或用户文件损坏、程序不能启动时用它。没有图形桌面时只做恢复\n"
           u"  --init-server 地址  在这个空的 PostgreSQL 数据库（如 postgresql://服务器/数据库）上建立\n"
           u"                      登记册和首次使用的内容，然后退出\n"
           u"  --import-to-server 地址\n"
           u"                      把数据文件夹中的登记册、模板、设置和用户一次导入这个空的数据库，\n"
           u"                      核对记录数，然后退出。密码不写在地址中，放在 ~/.pgpass\n"
           u"  --clerks-role 角色  与 --init-server 或 --import-to-server 同用：由表的所有者运行，把工作站\n"
           u"                      需要的权限授予这个已有的角色；不给时建立角色 xiuhe_clerks 并授予它\n"
           u"  --server 地址       登记册、用户、模板和设置放在这个 PostgreSQL 服务器上（多个工作站共用）；\n"
           u"                      也可写在设置文件的 [server] address= 中\n"
           u"  --verify-backup 备份文件\n"
           u"                      检验数据备份文件：在临时文件夹中按恢复的做法解开并检查，\n"
           u"                      用一行说明能否恢复及各数据文件的记录数；能恢复时退出码为 0，否则为 1。\n"
           u"                      不需要图形桌面，不改动任何数据文件\n"
           u"  --check-trail       校验操作日志（数据文件夹中的，或 --server 给出的服务器上的）：\n"
           u"                      用一行说明是否完整、从第几条起不可信；完整时退出码为 0，否则为 1。\n"
           u"                      不需要图形桌面，不用登录，不改动任何数据\n"
           u"  -h, --help          显示本说明\n"
           u"\n"
           u"加密的备份：--restore 和 --verify-backup 从环境变量 XIUHE_BACKUP_PASSPHRASE 取口令，\n"
           u"没有这个变量时在终端上询问（不回显）。口令不能写在命令行上。\n"
           u"  -v, --version       显示版本\n"_s;
}

QString versionText()
{
    return u"岫禾出生医学证明管理系统 2.05\n"_s;
}

} // namespace app
