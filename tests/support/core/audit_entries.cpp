/*
 * Gives tests the audit trail as a list, a line of text or a single detail, and can renew the hash
 * of one stored entry. auditEntries picks the source by path, a server or a trail file, and both
 * ways end in the same oldest-first list.
 */
#include "support/core/audit_entries.h"

#include "server/pg_connection.h"
#include "server/server_audit.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "support/core/server_roots.h"

#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace testing_support {

namespace {

// A register on a server keeps its trail there.
QList<store::AuditEntry> serverEntries(const QString &uri)
{
    QList<store::AuditEntry> all;
    const std::unique_ptr<server::PgConnection> connection = server::PgConnection::open(uri, nullptr);
    if (!connection)
        return all;
    // The page gives brief entries, newest first, so each is fetched whole by its seq and
    // prepended to turn the order round.
    for (const store::AuditEntry &brief : server::trail::page(*connection, {}, 0, 100000, nullptr))
        if (const std::optional<store::AuditEntry> whole = server::trail::entry(*connection, brief.seq))
            all.prepend(*whole);
    return all;
}

} // namespace

QList<store::AuditEntry> auditEntries(const QString &trailPath)
{
    if (const QString uri = serverForPath(trailPath); !uri.isEmpty())
        return serverEntries(uri);
    QList<store::AuditEntry> all;
    // What the program shows: the entries still waiting in the record files'
    // outboxes are drained first, as the viewer does.
    QString why;
    // A failed drain only warns: the entries already in the trail are still returned.
    if (!store::audit::drain(trailPath, &why))
        qWarning("drain before reading the trail failed: %s", qPrintable(why));
    store::audit::Reader reader;
    if (!QFileInfo::exists(trailPath) || !reader.open(trailPath, nullptr))
        return all;
    for (const store::AuditEntry &brief : reader.page({}, 0, 100000, nullptr))
        if (const std::optional<store::AuditEntry> whole = reader.entry(brief.seq))
            all.prepend(*whole);
    return all;
}

QString lastAuditLine(const QString &trailPath)
{
    const QList<store::AuditEntry> all = auditEntries(trailPath);
    if (all.isEmpty())
        return {};
    // A detail that changed 甲 to 乙 in 备注 is written 备注=甲→乙, and one without a before value 备注=乙.
    QStringList parts{all.last().event};
    for (const store::AuditDetail &detail : all.last().details)
        parts << (detail.hasBefore ? detail.item + u'=' + detail.before + QStringLiteral("→") + detail.after
                                   : detail.item + u'=' + detail.after);
    return parts.join(u'|');
}

std::optional<store::AuditDetail> auditDetail(const store::AuditEntry &entry, const QString &item)
{
    for (const store::AuditDetail &detail : entry.details)
        if (detail.item == item)
            return detail;
    return std::nullopt;
}

} // namespace testing_support

namespace testing_support {

// Renews only this entry's hash. The next entry's stored hash was made over the old one and is
// left as it is.
bool rehashEntry(const QString &trailPath, qint64 seq)
{
    store::SqliteDatabase db;
    if (db.open(trailPath, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        return false;
    // The join fetches the hash of the entry numbered one lower. The first entry has none, so
    // coalesce gives empty text and the hash is made over an empty predecessor.
    store::SqliteStatement row(db.handle(), u"SELECT e.time, e.operator, e.workstation, e.event, e.certificate, "
                                            u"e.baby_name, e.details, coalesce(p.hash, '') FROM audit_entries e "
                                            u"LEFT JOIN audit_entries p ON p.seq = e.seq - 1 WHERE e.seq = ?1"_s);
    row.bindInt64(1, seq);
    if (row.step() != SQLITE_ROW)
        return false;
    const QByteArray hash = store::audit::entryHash(
        QByteArray::fromHex(row.columnText(7).toLatin1()), seq, row.columnText(0), row.columnText(1), row.columnText(2),
        row.columnText(3), row.columnText(4), row.columnText(5), row.columnText(6));
    // Ends the read before the same table is updated; the column values have already gone into the
    // hash.
    row.reset();
    store::SqliteStatement update(db.handle(), u"UPDATE audit_entries SET hash = ?1 WHERE seq = ?2"_s);
    update.bindText(1, QString::fromLatin1(hash.toHex()));
    update.bindInt64(2, seq);
    return update.step() == SQLITE_DONE;
}

} // namespace testing_support
