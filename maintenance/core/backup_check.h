#pragma once

#include "maintenance/core/work_feedback.h"

#include <QList>
#include <QString>

namespace maintenance {

struct 记录文件记录数
{
    QString 文件; // as in the archive: data\sj.kx
    int 记录数 = 0;

    friend bool operator==(const 记录文件记录数 &, const 记录文件记录数 &) = default;
};

// The record count of every record file directly in a data folder, in name
// order; why not in *why when one does not open.
QList<记录文件记录数> 数记录(const QString &dataFolder, QString *why);

// Reads a plain archive just written back, as a restore would: every file
// decoded into scratchFolder (each frame's checksum checked), the same files
// as sourceData holds, and every record file opening in the engine with as
// many records as the source. Empty when the archive holds what was packed,
// else what is wrong, for the clerk.
QString 核对备份(const QString &archivePath, const QString &sourceData, const QString &scratchFolder,
                 const 保持响应 &respond = {});

// The source's record counts as 数记录 gives them, taken while the archive
// was packed (the files are closed and only read): the same check, with the
// source's side already done.
struct 源记录数
{
    QList<记录文件记录数> 记录数;
    QString 原因; // why a source file did not open
};
源记录数 数源记录(const QString &sourceData);
QString 核对备份(const QString &archivePath, const QString &sourceData, const QString &scratchFolder,
                 const 源记录数 &source, const 保持响应 &respond = {});

} // namespace maintenance
