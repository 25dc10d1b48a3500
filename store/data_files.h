#pragma once

#include <QDate>
#include <QString>

namespace store {

class RecordEngine;

// Opens the four standing files under <root>/data in order (sj, mr, id, yh),
// creating the folder and any missing file with its first-run records. A file
// that exists but does not open is never touched: the result carries a message
// naming it and what to do, and start-up stops. Before that, the scratch files
// a crash left in the folder are removed (the caller holds the single-copy
// lock); after it, no password or hint answer is left in plain text.
struct DataFilesResult
{
    bool ok = false;
    QString message; // for the clerk (Chinese), empty when ok
};

DataFilesResult openDataFiles(RecordEngine &engine, const QString &root, const QDate &today,
                              const QString &初始密码);

QString dataDir(const QString &root);                       // <root>/data
QString dataFile(const QString &root, const QString &name); // <root>/data/<name>

} // namespace store
