#pragma once

#include "maintenance/core/readable_archive.h"
#include "maintenance/core/work_feedback.h"

#include <QString>

namespace maintenance {

struct 恢复结果
{
    bool 成功 = false;
    QString 原因;       // why it failed, for the clerk; empty on success
    QString 恢复前数据; // the folder keeping the files the restore replaced; empty when none was
    // The new files were half in and could not be taken out again: the next
    // start finishes the restore, so the clerk must restart now.
    bool 需要重新启动 = false;
};

// Restores the data files below root from an archive. The record files must
// be closed. The whole archive is unpacked into a scratch folder beside data,
// made afresh and the owner's alone, and checked there: every file decodes,
// and no SQLite file of the archive is put in place. Each record file is read
// as data (its schema word for word the program's own, every value one the
// engine would write) and written afresh by the program, and must then open
// in the engine; any other database, a journal beside a record file, or a
// record file that fails is refused with the file named. Only a complete set
// replaces the old files, and a failure at any point leaves data as it was.
// The audit entries waiting in the outboxes of data's record files move into
// the trail just before the files are replaced (refused when they cannot);
// those that come in with the archive's files are dropped with their outbox.
// Files in data that the archive does not hold stay; the replaced ones are
// kept until the next restore. A link or file where the scratch or the undo
// folder goes, or a link among the folders of data, is refused, never followed.
// An archive beyond the bounds of archive_layout.h is refused unread. respond
// hears how far the restore has come. An encrypted archive is decrypted first
// with the passphrase ask gives (beside data, never in it); a wrong one, or
// an archive that does not authenticate to its end, changes nothing.
恢复结果 恢复数据文件(const QString &root, const QString &archivePath, const 保持响应 &respond = {},
                      const 口令来源 &ask = {});

// The first half of a restore, for a register kept elsewhere (a database
// server): the archive unpacked into scratchFolder (made afresh and private
// by the caller) and every file of its data folder checked and its record
// files written afresh, exactly as a restore does before it replaces
// anything. Empty when <scratchFolder>/data holds a set fit to restore,
// else why not.
// An encrypted archive is decrypted beside scratchFolder first.
QString 解开并检查备份(const QString &archivePath, const QString &scratchFolder, const 保持响应 &respond = {},
                       const 口令来源 &ask = {});

// What the clerk is told after a restore, the same from the restore window,
// from a refused start and from the command line.
QString 恢复结果说明(const 恢复结果 &result);

enum class 中断的恢复 { 没有, 已完成, 已撤销, 未能完成, 外来的链接 };

// For start-up, before the record files open: a restore cut short by a crash
// or power cut is finished when its new set was complete, else thrown away.
// 外来的链接 when a link or file stands where its folders go: nothing is
// followed, emptied or changed, and why holds the whole message for the clerk.
中断的恢复 完成中断的恢复(const QString &root, QString *why = nullptr);

} // namespace maintenance
