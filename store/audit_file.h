#pragma once

#include "store/audit_entry.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace store {

class SqliteDatabase;

// The audit trail's file: a SQLite database of its own (rollback journal,
// synchronous FULL) holding one table of entries, numbered and chained. An
// entry about a record file's change waits in that file's outbox first (see
// audit_outbox.h) and reaches the trail when the outboxes are drained.
namespace audit {

// The trail's file under data/: hidden, so a backup leaves it out and a
// restore never replaces it.
inline const QString trailFileName = QStringLiteral(".audit.kx");

// Makes the file with its table when it does not exist yet.
bool ensureFile(const QString &path, QString *error);

// Opens the trail's own file (which must exist) on db and checks that it is
// one, with the trail's busy timeout; URI names may be attached to it.
bool openTrail(SqliteDatabase &db, const QString &path, QString *error);

// Inside a write transaction of db: appends the entry to the trail in that
// schema (the trail's own file is "main"), numbered after the last one and chained
// to its hash; entry->seq and entry->hash are set.
bool appendIn(SqliteDatabase &db, const char *schema, AuditEntry *entry, QString *error);
// The same with the time and the details given as stored (timeText,
// detailsText): an entry that waited in an outbox keeps the texts it was
// written with.
bool appendStored(SqliteDatabase &db, const char *schema, const QString &time, const QString &details,
                  AuditEntry *entry, QString *error);

struct Filter
{
    QDate from; // null: no bound
    QDate to;
    QString operatorName;
    QString event;
    QString certificate;
};

// Reads the trail for the viewer: pages of entries newest first, one entry
// whole. Each call holds its read lock only while it runs, so writers never
// wait for a reader.
class Reader
{
public:
    Reader();
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    bool open(const QString &path, QString *error);
    bool isOpen() const;
    // Entries the filter accepts with seq below `before` (0: from the newest),
    // newest first, at most `limit`; details and hash are left empty.
    QList<AuditEntry> page(const Filter &filter, qint64 before, int limit, QString *error) const;
    std::optional<AuditEntry> entry(qint64 seq) const;

private:
    std::unique_ptr<SqliteDatabase> m_db;
};

struct ChainCheck
{
    bool intact = true;
    qint64 entries = 0;  // entries read
    qint64 firstBad = 0; // seq of the first entry that cannot be trusted
    QString why;         // for the clerk; empty when intact
    qint64 waiting = 0;  // entries still waiting in the outboxes (a trail file's check)
};

// The chain followed entry by entry, in order, as stored (the hash in hex),
// wherever the entries are read from: the trail file or a server's table.
class ChainFollower
{
public:
    // False, with check() saying where and why, once an entry does not fit.
    bool next(qint64 seq, const QString &time, const QString &operatorName, const QString &workstation,
              const QString &event, const QString &certificate, const QString &babyName, const QString &details,
              const QString &storedHash);
    // The entries could not be read on from lastSeq() on.
    void unreadable(const QString &why) { fail(m_lastSeq + 1, why); }
    qint64 lastSeq() const { return m_lastSeq; }
    const ChainCheck &check() const { return m_check; }

private:
    bool fail(qint64 seq, const QString &why);

    ChainCheck m_check;
    QByteArray m_previous;
    qint64 m_lastSeq = 0;
};

// Reads every entry in order, in windows of a few thousand so writers are
// never kept waiting, and checks each hash against its content and the
// previous hash, and that no number is missing; then the trail's end against
// the head the register noted (store/audit_head.h), any break a drain kept
// there, and the entries waiting in the outboxes against theirs. It writes
// nothing. `progress` may stop the check by returning false (then intact
// tells nothing).
ChainCheck verifyChain(const QString &path, const std::function<bool(qint64 done)> &progress = {});

} // namespace audit

} // namespace store
