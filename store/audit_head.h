#pragma once

#include "store/audit_entry.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace store {

class SqliteDatabase;

// Where the trail's end is known besides the trail itself. A chain alone
// cannot show entries cut from its end, nor a trail file deleted or put back
// from an older copy, nor a waiting entry changed before it is moved in: so
// every move into the trail also notes the trail's count and last hash in
// the register (sj.kx), in the same transaction, and every entry put into an
// outbox is chained onto the one before it there, with the outbox's count
// and last hash in the outbox's row 0 (store/audit_outbox.h). A check compares the trail with what the register
// noted; a move that finds them apart keeps the first break it found in the
// register for good, so later entries cannot seal it.
namespace audit {

inline constexpr char headTable[] = "kx_audit_head";
// The statement that makes it, as a record file's schema holds it.
extern const char *const headSql;

// The register beside the trail: the file that keeps the trail's head.
QString registerFile(const QString &trailPath);

// A count of entries and the hash of the last one.
struct Head
{
    qint64 entries = 0;
    QString hash; // hex
};

// The first entry that cannot be trusted, and why.
struct Break
{
    qint64 firstBad = 0;
    QString why;
};

// In the attached schema (main, or a name of an ATTACH): the head noted as
// part ("trail", in the register); nullopt when none is noted. False on a
// failed read.
bool readHead(SqliteDatabase &db, const QString &schema, const char *part, std::optional<Head> *head, QString *error);
bool writeHead(SqliteDatabase &db, const QString &schema, const char *part, const Head &head, QString *error);
// The break the register keeps, if any; noteBreak keeps only the first.
bool readBreak(SqliteDatabase &db, const QString &schema, std::optional<Break> *found, QString *error);
bool noteBreak(SqliteDatabase &db, const QString &schema, const Break &found, QString *error);

// The trail as found against the head the register noted: trailEntries and
// the stored hash of the entry numbered head.entries (empty when there is
// none). nullopt when they agree. onServer: the trail is a server's table and
// its head the server's own (server/server_audit.h), not a file and sj.kx.
std::optional<Break> judgeTrail(bool trailExists, qint64 trailEntries, const QString &hashAtHead, const Head &head,
                                bool onServer = false);

// One entry waiting in an outbox, as stored there.
struct WaitingEntry
{
    qint64 stamp = 0;
    int file = 0; // which of the files read
    QString time;
    QString details;
    QString hash; // empty in an outbox written before outboxes were chained
    AuditEntry entry;
};

// The hash a waiting entry carries: chained onto the one before it in its
// outbox (nothing for the first), over its stamp and members as stored.
QByteArray waitingHash(const QByteArray &previous, qint64 stamp, const QString &time, const AuditEntry &entry,
                       const QString &details);

// An outbox as read: its file's name for the clerk, whether its entries are
// chained, and the head noted beside them.
struct Outbox
{
    QString name;
    bool chained = true;
    std::optional<Head> head;
};

// Puts the entries in the order a move gives them (by stamp, then file) and
// judges each outbox against its head: the number the first entry that
// cannot be trusted will take in the trail (or the place of one removed),
// counting on from trailEntries. nullopt when every outbox is whole.
std::optional<Break> judgeWaiting(std::vector<WaitingEntry> *waiting, const QList<Outbox> &outboxes,
                                  qint64 trailEntries);

} // namespace audit

} // namespace store
