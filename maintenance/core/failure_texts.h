#pragma once

#include <QString>

// The texts the archive operations return on failure. Paths appear as they
// are, with nothing around them.
namespace maintenance {

QString 显示路径(const QString &path);

QString 创建文件夹失败(const QString &folder);
QString 创建文件失败(const QString &file);
QString 写出文件失败(const QString &file);
QString 读取文件失败(const QString &file);

// An archive beyond the bounds of archive_layout.h, refused before anything
// is unpacked.
QString 文件太多(const QString &archive, qint64 count, qint64 limit);
QString 解开后太大(const QString &archive, qint64 bytes, qint64 limit);
QString 磁盘空间不足(const QString &archive, qint64 bytes, const QString &folder, qint64 available);

} // namespace maintenance
