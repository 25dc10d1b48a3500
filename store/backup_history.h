#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace store {

// What this workstation remembers of its backups, by hand and automatic,
// in the settings file beside the data folder: when the last good one was
// made, and what the clerk has already been told today.
struct 备份记录
{
    QDateTime 最近成功;     // by hand or automatic
    QDateTime 最近自动成功; // the daily rhythm counts these
    // When the program first found no good backup: a ward that never backs
    // up is warned seven days on, not at its very first start.
    QDateTime 开始留意;
    QDateTime 最近失败时间;
    QString 最近失败;
    QDate 失败告知日;
    QDate 未备份提醒日;

    static 备份记录 load(const QString &root);
    // False when the settings file could not be written.
    bool save(const QString &root) const;
};

} // namespace store
