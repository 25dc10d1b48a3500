#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include <QString>

// The record files by alias (the file's base name under data/). Code names a
// file through these, never through a literal of its own.
namespace store::别名 {

inline const QString sj = QStringLiteral("sj");   // the certificate register
inline const QString mr = QStringLiteral("mr");   // the template for new records
inline const QString yh = QStringLiteral("yh");   // users
inline const QString id = QStringLiteral("id");   // print and report settings
inline const QString cx = QStringLiteral("cx");   // result of a query's first condition
inline const QString cx1 = QStringLiteral("cx1"); // result of its second condition
inline const QString sj1 = QStringLiteral("sj1"); // a register being merged in

// The file under data/ that holds the records of that alias.
inline QString 文件名(const QString &alias)
{
    return alias + QStringLiteral(".kx");
}

} // namespace store::别名

#endif // Q_MOC_RUN
