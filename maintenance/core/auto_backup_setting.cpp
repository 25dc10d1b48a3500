/*
 * Reads and saves the automatic-backup setting in one of two places, chosen by whether the session
 * has a server: the server's database or the settings file under root. Both functions must choose
 * alike, or a saved setting would not be the one read back.
 */
#include "maintenance/core/auto_backup_setting.h"

#include "server/server_auto_backup.h"
#include "session/session.h"
#include "store/app_settings.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace maintenance {

store::自动备份设置 自动备份设置之(session::Session &session)
{
    if (!session.服务器)
        return store::自动备份设置::load(session.root);
    store::自动备份设置 settings;
    QString why;
    const auto connection = session.服务器->connection();
    // A failed read is not reported: why is dropped and a fresh default is returned in place of
    // settings.
    if (!connection || !session.服务器->isConnected() || !server::auto_backup::读取设置(*connection, &settings, &why))
        return {};
    return settings;
}

QString 保存自动备份设置(session::Session &session, const store::自动备份设置 &settings)
{
    if (session.服务器) {
        QString why;
        const auto connection = session.服务器->connection();
        // Saving does report a lost connection, since the clerk would otherwise take the change as
        // kept.
        if (!connection || !session.服务器->isConnected())
            return u"与服务器“%1”的连接已断开，自动备份的设置没有保存。"_s.arg(session.服务器->address());
        if (!server::auto_backup::保存设置(*connection, settings, &why))
            return u"自动备份的设置没有保存到服务器上：%1"_s.arg(why);
        return {};
    }
    if (!settings.save(session.root))
        return u"设置文件“%1”写不进去，自动备份的设置没有保存。"_s.arg(
            QDir::toNativeSeparators(store::AppSettings::filePath(session.root)));
    return {};
}

} // namespace maintenance
