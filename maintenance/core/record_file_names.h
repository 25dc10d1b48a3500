#pragma once

#include <QStringList>

namespace maintenance {

// The files the program opens as record files, by their names in data: the
// standing four, the query results and a merge's source.
const QStringList &记录文件名();

} // namespace maintenance
