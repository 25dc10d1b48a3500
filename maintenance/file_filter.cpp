/*
 * Walks the parts of a system-style filter two at a time and joins the resulting entries for Qt.
 */
#include "maintenance/file_filter.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace maintenance {

QString Qt文件过滤器(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // A last part without a partner is dropped, so an empty filter gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &description = parts.at(i);
        const QString patterns = QString(parts.at(i + 1)).replace(u';', u' ');
        entries << (description.endsWith(u'(' + patterns + u')') ? description
                                                                 : description + u" ("_s + patterns + u')');
    }
    return entries.join(u";;"_s);
}

} // namespace maintenance
