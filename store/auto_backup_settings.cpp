/*
 * Loads and saves the automatic backup choices as three keys of the ini file that AppSettings
 * names. load starts from the defaults and replaces what it can read, and save writes all three
 * keys and leaves the file's other keys alone.
 */
#include "store/auto_backup_settings.h"

#include "store/app_settings.h"

#include <QSettings>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace store {

namespace {

const QString keyFolder = u"autoBackup/folder"_s;
const QString keyRhythm = u"autoBackup/rhythm"_s;
const QString keyKeep = u"autoBackup/keep"_s;

// Words, not numbers, so an administrator reading the file sees what is set.
QString rhythmWord(自动备份节奏 rhythm)
{
    switch (rhythm) {
    case 自动备份节奏::每次退出时:
        return u"exit"_s;
    case 自动备份节奏::每天首次登录时:
        return u"daily"_s;
    case 自动备份节奏::不自动:
        break;
    }
    return u"off"_s;
}

} // namespace

自动备份设置 自动备份设置::load(const QString &root)
{
    自动备份设置 result;
    const QSettings settings(AppSettings::filePath(root), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return result;
    result.文件夹 = settings.value(keyFolder).toString();
    const QString rhythm = settings.value(keyRhythm).toString();
    // The off word is not looked for: it, a missing key and an unknown word all leave the default
    // 不自动.
    for (自动备份节奏 each : {自动备份节奏::每次退出时, 自动备份节奏::每天首次登录时})
        if (rhythm == rhythmWord(each))
            result.节奏 = each;
    bool number = false;
    const int keep = settings.value(keyKeep).toInt(&number);
    // A number out of range moves to the nearer limit, 0 to 1 and 5000 to 999; a missing or
    // non-numeric value leaves 30.
    if (number)
        result.保留份数 = std::clamp(keep, 最少保留, 最多保留);
    return result;
}

bool 自动备份设置::save(const QString &root) const
{
    QSettings settings(AppSettings::filePath(root), QSettings::IniFormat);
    settings.setValue(keyFolder, 文件夹);
    settings.setValue(keyRhythm, rhythmWord(节奏));
    settings.setValue(keyKeep, 保留份数);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace store
