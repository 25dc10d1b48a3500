#pragma once

#include <QString>

// The texts the archive operations return on failure. Paths appear with their
// ASCII letters in upper case and nothing around them.
namespace maintenance {

QString 大写路径(const QString &path);

QString 创建文件夹失败(const QString &folder);
QString 创建文件失败(const QString &file);
QString 写出文件失败(const QString &file);
QString 读取文件失败(const QString &file);

} // namespace maintenance
