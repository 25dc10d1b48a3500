#pragma once

#include <QString>

namespace maintenance {

// Creates the folder and every missing parent; true when the folder exists at
// the end (a file of that name counts as failure).
bool 创建目录路径(const QString &folder);

} // namespace maintenance
