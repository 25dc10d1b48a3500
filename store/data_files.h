#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace store {

class RecordEngine;

// Opens the four standing files under <root>/data in order (sj, mr, id, yh),
// creating the folder and any missing file with its first-run records. A
// register or users file that exists but does not open is never touched: the
// result carries a message naming it and what to do, and start-up stops. The
// template and settings files hold nothing a backup would be needed for: one
// that is damaged is renamed aside in the same folder (named with now) and
// made afresh, one without a record gets its first-run record, and the
// result says so in a notice. A file another program holds, or one from a
// newer version, stops the start like the others. Before that, the scratch
// files a crash left in the folder are removed and SQLite's side files
// settled: a hot journal played back into its file, stale journals and
// super-journals removed (the caller holds the single-copy lock); after it, no password or hint answer is left in plain
// text.
struct DataFilesResult
{
    bool ok = false;
    QString message; // for the clerk (Chinese), empty when ok
    // Not ok because the register or the users file is damaged or not a
    // record file: restoring a backup is the way out.
    bool restorable = false;
    // What was put right on the way, one paragraph each, for the clerk once
    // (also when a later file stopped the start).
    QStringList notices;
};

DataFilesResult openDataFiles(RecordEngine &engine, const QString &root, const QDateTime &now, const QString &初始密码);
// For callers without a clock: a file set aside is named with the day only.
DataFilesResult openDataFiles(RecordEngine &engine, const QString &root, const QDate &today, const QString &初始密码);

// What openDataFiles would stop at in the register or users file, found
// without creating, setting aside or changing anything: for a console that
// cannot start the program. ok when both open or are missing.
DataFilesResult checkDataFiles(const QString &root);

QString dataDir(const QString &root);                       // <root>/data
QString dataFile(const QString &root, const QString &name); // <root>/data/<name>

} // namespace store
