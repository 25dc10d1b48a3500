/*
 * Keeps the backup record as text keys, one for each field, in the ini file that AppSettings
 * names. save writes the whole record, so a caller changing one field must load the others first
 * or their stored values are lost. A field that is not set has no key, and a missing key loads as
 * an unset field.
 */
#include "store/backup_history.h"

#include "store/app_settings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace store {

namespace {

const QString keyLastGood = u"backups/lastGood"_s;
const QString keyLastAutomatic = u"backups/lastAutomatic"_s;
const QString keyWatchingSince = u"backups/watchingSince"_s;
const QString keyLastFailureAt = u"backups/lastFailureAt"_s;
const QString keyLastFailure = u"backups/lastFailure"_s;
const QString keyFailureToldOn = u"backups/failureToldOn"_s;
const QString keyStaleWarnedOn = u"backups/staleWarnedOn"_s;

// ISO text: readable in the file and the same in every locale.
QDateTime readMoment(const QSettings &settings, const QString &key)
{
    // A missing key gives empty text, which parses to an invalid QDateTime, so callers cannot tell
    // it from text that is no date.
    return QDateTime::fromString(settings.value(key).toString(), Qt::ISODate);
}

QDate readDay(const QSettings &settings, const QString &key)
{
    return QDate::fromString(settings.value(key).toString(), Qt::ISODate);
}

// An invalid date or moment turns into empty text, so saving one removes its key and no old value
// stays behind.
void write(QSettings &settings, const QString &key, const QString &text)
{
    if (text.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, text);
}

} // namespace

备份记录 备份记录::load(const QString &root)
{
    备份记录 result;
    const QSettings settings(AppSettings::filePath(root), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return result;
    result.最近成功 = readMoment(settings, keyLastGood);
    result.最近自动成功 = readMoment(settings, keyLastAutomatic);
    result.开始留意 = readMoment(settings, keyWatchingSince);
    result.最近失败时间 = readMoment(settings, keyLastFailureAt);
    result.最近失败 = settings.value(keyLastFailure).toString();
    result.失败告知日 = readDay(settings, keyFailureToldOn);
    result.未备份提醒日 = readDay(settings, keyStaleWarnedOn);
    return result;
}

bool 备份记录::save(const QString &root) const
{
    QSettings settings(AppSettings::filePath(root), QSettings::IniFormat);
    // ISODate keeps whole seconds: 08:30:15.250 loads again as 08:30:15.
    write(settings, keyLastGood, 最近成功.toString(Qt::ISODate));
    write(settings, keyLastAutomatic, 最近自动成功.toString(Qt::ISODate));
    write(settings, keyWatchingSince, 开始留意.toString(Qt::ISODate));
    write(settings, keyLastFailureAt, 最近失败时间.toString(Qt::ISODate));
    write(settings, keyLastFailure, 最近失败);
    write(settings, keyFailureToldOn, 失败告知日.toString(Qt::ISODate));
    write(settings, keyStaleWarnedOn, 未备份提醒日.toString(Qt::ISODate));
    // Writes the pending changes out now, so the status read next covers the write itself.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace store
