#include "store/app_settings.h"

#include "store/gbk_text.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace store {

namespace {

// ASCII keys keep the file readable in any editor; the values may be Chinese (UTF-8).
const QString keyInitialPassword = u"users/initialPassword"_s;
const QString keyHomePage = u"help/homePage"_s;
const QString keySuggestionMail = u"help/suggestionMail"_s;

// The initial password is also the first users' hint question, a text(8) field.
constexpr int hintQuestionWidth = 8;

// A value INI splits at commas comes back as a list; that and a blank value
// count as unreadable, so the default stays.
QString readText(const QSettings &settings, const QString &key, const QString &fallback)
{
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString)
        return fallback;
    const QString text = value.toString();
    return text.trimmed().isEmpty() ? fallback : text;
}

} // namespace

QString AppSettings::filePath(const QString &root)
{
    return QDir(root).filePath(u"xiuhe-birthcert.ini"_s);
}

AppSettings AppSettings::load(const QString &root)
{
    AppSettings result;
    const QString path = filePath(root);
    if (!QFileInfo::exists(path)) {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(keyInitialPassword, result.初始密码);
        settings.setValue(keyHomePage, result.homePage);
        settings.setValue(keySuggestionMail, result.suggestionMail);
        settings.sync();
        return result;
    }

    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return result;
    const QString password = readText(settings, keyInitialPassword, result.初始密码);
    const int width = gbk::byteLength(password);
    if (width > 0 && width <= hintQuestionWidth)
        result.初始密码 = password;
    result.homePage = readText(settings, keyHomePage, result.homePage);
    result.suggestionMail = readText(settings, keySuggestionMail, result.suggestionMail);
    return result;
}

} // namespace store
