/*
 * Reads a server address from the command line or an ini file, and checks or displays it by way of
 * libpq's own connection string parser, so URI and key=value forms are treated alike. Display and
 * check share one parsing step, which reduces the string to host, port, database and a flag for a
 * password, leaving the password's text behind.
 */
#include "server/server_address.h"

#include <QSettings>

#include <libpq-fe.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace server {

namespace {

const QString keyServer = u"server/address"_s;

struct Options
{
    bool readable = false;
    QString host;
    QString port;
    QString database;
    bool hasPassword = false;
};

Options parse(const QString &uri)
{
    Options options;
    char *message = nullptr;
    const QByteArray text = uri.toUtf8();
    std::unique_ptr<PQconninfoOption, decltype(&PQconninfoFree)> parsed(PQconninfoParse(text.constData(), &message),
                                                                        PQconninfoFree);
    PQfreemem(message);
    if (!parsed)
        return options;
    options.readable = true;
    for (const PQconninfoOption *option = parsed.get(); option->keyword; ++option) {
        // libpq returns an entry for each keyword it knows, ended by a null keyword; those the
        // string leaves out have a null val.
        if (!option->val)
            continue;
        const QByteArray keyword(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        // A host wins over a hostaddr in either order: hostaddr fills in only while host is empty,
        // and a later host overwrites it.
        if (keyword == "host" || (keyword == "hostaddr" && options.host.isEmpty()))
            options.host = value;
        else if (keyword == "port")
            options.port = value;
        else if (keyword == "dbname")
            options.database = value;
        else if (keyword == "password")
            options.hasPassword = !value.isEmpty();
    }
    return options;
}

} // namespace

QString displayAddress(const QString &uri)
{
    const Options options = parse(uri);
    if (!options.readable)
        return u"（无法识别的服务器地址）"_s;
    const QString host = options.host.isEmpty() ? u"localhost"_s : options.host;
    const QString port = options.port.isEmpty() ? QString() : u":"_s + options.port;
    const QString database = options.database.isEmpty() ? QString() : u"/"_s + options.database;
    return host + port + database;
}

QString checkAddress(const QString &uri)
{
    if (uri.trimmed().isEmpty())
        return u"没有给出服务器地址。"_s;
    const Options options = parse(uri);
    if (!options.readable)
        return u"服务器地址无法识别，应写成 postgresql://主机/数据库。"_s;
    if (options.hasPassword)
        return u"服务器地址“%1”中含有密码。密码不能写在地址里，请写在数据库密码文件（~/.pgpass 或 PGPASSFILE "
               u"所指的文件）中。"_s.arg(displayAddress(uri));
    return {};
}

QString configuredAddress(const QStringList &arguments, const QString &settingsFile)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The first match wins. A trailing "--server" with nothing after it falls through to the
        // settings file, while "--server=" returns an empty address at once.
        if (argument == u"--server"_s && i + 1 < arguments.size())
            return arguments.at(i + 1);
        if (argument.startsWith(u"--server="_s))
            return argument.mid(9);
    }
    const QSettings settings(settingsFile, QSettings::IniFormat);
    const QVariant value = settings.value(keyServer);
    return value.typeId() == QMetaType::QString ? value.toString().trimmed() : QString();
}

} // namespace server
