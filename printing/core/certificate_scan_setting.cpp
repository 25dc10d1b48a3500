/*
 * Keeps the scan's path under one key in the ini file found from root, so reading and storing must
 * be given the same root.
 */
#include "printing/core/certificate_scan_setting.h"

#include "store/app_settings.h"

#include <QSettings>

using namespace Qt::StringLiterals;

namespace printing {

namespace {

const QString key = u"printing/certificateScan"_s;

} // namespace

QString 读表格底图(const QString &root)
{
    const QSettings settings(store::AppSettings::filePath(root), QSettings::IniFormat);
    const QVariant value = settings.value(key);
    // QSettings loads an unquoted value with commas as a string list; that, like a missing key,
    // counts as no scan chosen.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool 存表格底图(const QString &root, const QString &path)
{
    QSettings settings(store::AppSettings::filePath(root), QSettings::IniFormat);
    if (path.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, path);
    // Writes the change out now, so that status() can report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace printing
