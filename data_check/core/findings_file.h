#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include "data_check/core/register_check.h"

#include <QDate>

namespace data_check {

// Writes the findings (the columns of the window's list) as a spreadsheet,
// XLSX or CSV by the path's suffix, whole or not at all. False with a message
// naming the file and the reason.
bool 写入发现(const QList<发现> &findings, const QString &path, QString *error);

// "数据检查-2026-12-14.xlsx"
QString 默认文件名(const QDate &date);

} // namespace data_check

#endif // Q_MOC_RUN
