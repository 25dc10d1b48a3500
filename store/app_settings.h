#pragma once

#include <QString>

namespace store {

// The program's own small settings file (INI, beside the data folder), written
// with its defaults when missing so an administrator can see and change them.
struct AppSettings
{
    QString 初始密码 = QStringLiteral("kite");
    QString homePage = QStringLiteral("https://www.xiuhe-soft.cn/");
    QString suggestionMail = QStringLiteral("mailto:jianyi@xiuhe-soft.cn?subject=%E5%BB%BA%E8%AE%AE");

    // Reads <root>/xiuhe-birthcert.ini; missing keys keep their defaults, and a
    // missing file is written with the defaults (a write failure is ignored).
    static AppSettings load(const QString &root);
    static QString filePath(const QString &root);
};

} // namespace store
