#pragma once

#include "store/audit_entry.h"
#include "store/audit_head.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace store {

class SqliteDatabase;

// An entry about a record file's change is first written into that file's
// own outbox, inside the change's own transaction: a commit of one file, as
// cheap as the change alone, and never a change without its entry or an
// entry without its change. Draining moves every waiting entry from the
// outboxes beside the trail into the trail in one transaction of the trail
// and those files, numbering and chaining them then, so after a crash each
// entry is in exactly one place. The program drains before anything reads
// the trail or takes the record files as a whole, and soon after a change.
namespace audit {

// The outbox's table in a record file. It exists only while entries wait: a
// change makes it, a drain drops it again, so a file with nothing waiting
// has the record file's plain layout. Its entries are chained, and its row
// with stamp 0 is no entry but its head: the count in `details`, the last
// entry's hash in `hash` (store/audit_head.h).
inline constexpr char outboxTable[] = "kx_audit_outbox";
// The statement that makes it, as a record file's schema holds it.
extern const char *const outboxSql;

// Inside a write transaction of a record file's own connection: puts the
// entry (its content and time; seq and hash come with the drain) into the
// file's outbox, making the table when the file has none.
bool deposit(SqliteDatabase &db, const AuditEntry &entry, QString *error);

// The record files whose outboxes a drain of that trail empties: the
// standing files of the trail's folder (sj.kx, mr.kx, id.kx, yh.kx) and
// the blank-form ledger (zj.kx).
QStringList outboxFiles(const QString &trailPath);

// Entries waiting in those outboxes (those a drain would move); -1 when one
// of them cannot be read.
qint64 pendingCount(const QString &trailPath);

// Moves every waiting entry into the trail, in the order the entries were
// written, all in one transaction or none; *moved (when given) says how
// many. True at once when none waits (the trail is then not even made).
// A file beside the trail that is not a readable record file is passed by
// (it can hold no entry the program wrote), and so is one with a journal
// beside it, which a crash cut short: start-up settles it first. A file that
// is busy, or a trail that refuses, makes the drain fail and leaves
// everything as it was.
bool drain(const QString &trailPath, QString *error, qint64 *moved = nullptr);

// The drain, followed in the same transaction by one more entry (then not
// null) written on its own: what append does.
bool drainThen(const QString &trailPath, AuditEntry *then, qint64 *moved, QString *error);

// An entry on a connection and a transaction of its own, for events that
// change no record file (appendIn of audit_file.h, after a drain): the
// entries waiting in the outboxes are moved in first, in the same
// transaction, so the trail keeps the order in which things happened.
bool append(const QString &trailPath, AuditEntry *entry, QString *error);

// A change of another of the program's files beside the trail, made inside
// the trail's own transaction: the file is attached (as schema) before it
// begins, and write runs once the waiting entries are moved. False from
// write (error set) leaves every file as it was.
struct JoinedWrite
{
    QString path;
    std::function<bool(SqliteDatabase &db, const QString &schema, QString *error)> write;
};

// The drain, then the joined change, then the entries (in that order) that
// tell of it, all one transaction: one durable write where the change and
// its entries would otherwise be two.
bool drainWith(const QString &trailPath, const JoinedWrite &joined, const QList<AuditEntry *> &then, QString *error);

// Reads every outbox beside the trail without moving anything (opened read
// only) and judges each against its head, as a drain would: the first
// entry that cannot be trusted, numbered as the drain would number it after
// trailEntries. *count (when given) says how many wait. nullopt with error
// set when one cannot be read.
std::optional<Break> checkWaiting(const QString &trailPath, qint64 trailEntries, qint64 *count, QString *error);

} // namespace audit

} // namespace store
