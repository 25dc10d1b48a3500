/*
 * Formats the failure sentences that archive operations hand back for the clerk, as pure string
 * building with no disk access. The short ones about one file or folder take its path through 显示路径
 * unchanged. The three that refuse a whole archive show paths with native separators, and those
 * that name sizes pass them through 大小.
 */
#include "maintenance/core/failure_texts.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace maintenance {

QString 显示路径(const QString &path)
{
    // File names on this system tell capitals from small letters: a path
    // shown in capitals names a file that is not there.
    return path;
}

QString 创建文件夹失败(const QString &folder)
{
    return u"创建文件夹"_s + 显示路径(folder) + u"失败！"_s;
}

QString 创建文件失败(const QString &file)
{
    return u"创建文件"_s + 显示路径(file) + u"失败！"_s;
}

QString 写出文件失败(const QString &file)
{
    return u"写出文件"_s + 显示路径(file) + u"失败！"_s;
}

QString 读取文件失败(const QString &file)
{
    return u"读取文件"_s + 显示路径(file) + u"失败！"_s;
}

namespace {

QString 大小(qint64 bytes)
{
    // Counts 1024 × 1024 bytes to the MB and keeps one decimal: 1572864 bytes becomes "1.5 MB",
    // and a few hundred bytes become "0.0 MB".
    return u"%1 MB"_s.arg(double(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

} // namespace

QString 文件太多(const QString &archive, qint64 count, qint64 limit)
{
    return u"备份文件“%1”中有%2个文件，本系统的数据文件夹不会有这么多文件（最多%3个）。"
           u"它不是本系统的数据备份，没有解开其中的任何文件。"_s.arg(QDir::toNativeSeparators(archive))
               .arg(count)
               .arg(limit);
}

QString 解开后太大(const QString &archive, qint64 bytes, qint64 limit)
{
    return u"备份文件“%1”解开后共有%2，超过了本系统数据备份的上限%3。"
           u"它不是本系统的数据备份，没有解开其中的任何文件。"_s.arg(QDir::toNativeSeparators(archive), 大小(bytes),
                                                                     大小(limit));
}

QString 磁盘空间不足(const QString &archive, qint64 bytes, const QString &folder, qint64 available)
{
    // All four values go in with one arg() call, which fills the places in a single pass, so a
    // "%2" inside a path stays text.
    return u"备份文件“%1”解开后共有%2，而“%3”所在的磁盘只剩%4，没有解开其中的任何文件。"
           u"请腾出磁盘空间后再试。"_s.arg(QDir::toNativeSeparators(archive), 大小(bytes),
                                           QDir::toNativeSeparators(folder), 大小(available));
}

} // namespace maintenance
