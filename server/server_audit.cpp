/*
 * Keeps the audit trail as a hash chain in a table: builds its tables and triggers, appends
 * entries, checks the chain and reads entries back for display. An append takes an advisory lock,
 * reads the last number and hash, works out the next hash and inserts; the insert trigger moves
 * audit_head on in the same transaction. verifyChain replays the rows through a ChainFollower and,
 * if they hold together, compares their end with audit_head. append brings its own transaction,
 * while appendIn relies on the caller's.
 */
#include "server/server_audit.h"

#include "server/pg_connection.h"
#include "server/pg_result.h"
#include "store/audit_head.h"

using namespace Qt::StringLiterals;

namespace server::trail {

namespace {

// Only this lock's holder reads the last hash and appends after it.
constexpr const char *takeTurn = "SELECT pg_advisory_xact_lock(7271002)";

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QList<QByteArray> createStatements()
{
    // To be run in this order. The audit_head row must exist before the first entry: without it
    // noted is NULL, so the trigger refuses any insert. Starting from 0 entries, it lets in seq 1,
    // then 2, and so on.
    return {
        "CREATE TABLE audit_entries (seq bigint PRIMARY KEY, time text NOT NULL, operator text NOT NULL, "
        "workstation text NOT NULL, event text NOT NULL, certificate text NOT NULL, baby_name text NOT NULL, "
        "details text NOT NULL, hash text NOT NULL)",
        "CREATE INDEX audit_entries_time ON audit_entries (time)",
        "CREATE INDEX audit_entries_certificate ON audit_entries (certificate)",
        // The program only ever appends; whoever else edits an entry through
        // SQL has to drop this first, and the chain check still finds it.
        R"(CREATE FUNCTION xiuhe_trail_append_only() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'audit entries are never changed or removed';
END $$)",
        "CREATE TRIGGER append_only BEFORE UPDATE OR DELETE ON audit_entries "
        "FOR EACH ROW EXECUTE FUNCTION xiuhe_trail_append_only()",
        // TRUNCATE passes row triggers by: it has a guard of its own.
        "CREATE TRIGGER no_truncate BEFORE TRUNCATE ON audit_entries "
        "FOR EACH STATEMENT EXECUTE FUNCTION xiuhe_trail_append_only()",
        // The trail's end, kept by the tables' owner: the workstations' role
        // may read it, and moves it only by appending the next entry.
        "CREATE TABLE audit_head (entries bigint NOT NULL, hash text NOT NULL)",
        "INSERT INTO audit_head (entries, hash) VALUES (0, '')",
        R"(CREATE FUNCTION xiuhe_trail_next() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER
SET search_path FROM CURRENT AS $$
DECLARE
    noted bigint;
BEGIN
    SELECT entries INTO noted FROM audit_head FOR UPDATE;
    IF NEW.seq IS DISTINCT FROM noted + 1 THEN
        RAISE EXCEPTION 'audit entry % does not follow entry %', NEW.seq, noted;
    END IF;
    UPDATE audit_head SET entries = NEW.seq, hash = NEW.hash;
    RETURN NEW;
END $$)",
        "CREATE TRIGGER next_entry BEFORE INSERT ON audit_entries "
        "FOR EACH ROW EXECUTE FUNCTION xiuhe_trail_next()",
        // As for the ledger: the owner keeps reading and adding, nothing more.
        "REVOKE UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON audit_entries FROM CURRENT_USER",
        "REVOKE ALL ON audit_entries, audit_head FROM PUBLIC",
    };
}

bool appendIn(PgConnection &connection, store::AuditEntry *entry, QString *error)
{
    const QString action = u"写入操作记录"_s;
    // Taken before the last entry is read and held until the transaction ends. Were the read
    // first, two workstations could both see entry 41 and both try to add 42.
    if (!connection.run(takeTurn, {}, action, error))
        return false;
    const PgResult last = connection.exec("SELECT seq, hash FROM audit_entries ORDER BY seq DESC LIMIT 1");
    if (!last.ok())
        return fail(error, connection.failure(action, last));
    // An empty table starts the chain with seq 1 and an empty previous hash; after entry 41 comes
    // 42, chained to 41's hash.
    qint64 seq = 1;
    QByteArray previous;
    if (last.rows() == 1) {
        seq = last.int64(0, 0) + 1;
        // The column holds the hash as hex, while entryHash is given the bytes.
        previous = QByteArray::fromHex(QByteArray(last.value(0, 1), last.length(0, 1)));
    }
    // The texts hashed are the very ones inserted below, because verifyChain works from the stored
    // columns; formatting them differently for either use would break the chain.
    const QString time = store::audit::timeText(entry->time);
    const QString details = store::audit::detailsText(entry->details);
    // Set before the insert, so after a failure the caller's entry still carries a number and hash
    // that have no row. They count only once the transaction has committed.
    entry->seq = seq;
    entry->hash = store::audit::entryHash(previous, seq, time, entry->operatorName, entry->workstation, entry->event,
                                          entry->certificate, entry->babyName, details);
    return connection.run("INSERT INTO audit_entries (seq, time, operator, workstation, event, certificate, "
                          "baby_name, details, hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                          {QByteArray::number(seq), time.toUtf8(), entry->operatorName.toUtf8(),
                           entry->workstation.toUtf8(), entry->event.toUtf8(), entry->certificate.toUtf8(),
                           entry->babyName.toUtf8(), details.toUtf8(), entry->hash.toHex()},
                          action, error);
}

bool append(PgConnection &connection, store::AuditEntry *entry, QString *error)
{
    // An early return below rolls back through the destructor, which also gives up the lock
    // appendIn took.
    PgTransaction transaction(connection);
    if (!transaction.isActive())
        return fail(error, connection.failure(u"写入操作记录"_s));
    if (!appendIn(connection, entry, error))
        return false;
    if (!transaction.commit())
        return fail(error, connection.failure(u"写入操作记录"_s));
    return true;
}

namespace {

constexpr int checkWindow = 5000;
// entryFrom and verifyChain read these by position, 0 for seq to 8 for hash, so a change of order
// here has to be made in both.
const QByteArray columns = "seq, time, operator, workstation, event, certificate, baby_name, details, hash";

// When whole is false, time, details and hash keep their defaults, and storedTime still carries
// the time as text.
store::AuditEntry entryFrom(const PgResult &result, int row, bool whole)
{
    store::AuditEntry entry;
    entry.seq = result.int64(row, 0);
    entry.storedTime = result.text(row, 1);
    entry.operatorName = result.text(row, 2);
    entry.workstation = result.text(row, 3);
    entry.event = result.text(row, 4);
    entry.certificate = result.text(row, 5);
    entry.babyName = result.text(row, 6);
    if (whole) {
        // Making a local time asks the C library for the zone: only for the one entry shown whole.
        entry.time = store::audit::timeFromText(entry.storedTime);
        entry.details = store::audit::detailsFromText(result.text(row, 7));
        entry.hash = QByteArray::fromHex(result.text(row, 8).toLatin1());
    }
    return entry;
}

} // namespace

namespace {

// The chain's end against the head the owner's trigger keeps (a database set
// up before there was one has none: nothing to compare).
store::audit::ChainCheck withHead(PgConnection &connection, const store::audit::ChainFollower &chain)
{
    store::audit::ChainCheck check = chain.check();
    // A break found in the rows themselves stands as reported; the head is asked about a chain
    // that is otherwise intact.
    if (!check.intact)
        return check;
    // to_regclass gives NULL for a table that does not exist, so its absence comes back as 'f' and
    // not as a failed statement.
    const PgResult kept = connection.exec("SELECT to_regclass('audit_head') IS NOT NULL");
    if (kept.ok() && kept.rows() == 1 && kept.value(0, 0)[0] == 'f')
        return check;
    // The LEFT JOIN keeps the head's row even when the entry it names is gone: with the head at 12
    // and entry 12 removed, the third column is ''. The same happens at 0 entries.
    const PgResult head =
        connection.exec("SELECT h.entries, h.hash, coalesce(e.hash, '') FROM audit_head h LEFT JOIN audit_entries e "
                        "ON e.seq = h.entries");
    // An unreadable head is reported as a broken chain, not passed over: after 10 entries read,
    // firstBad is 11, with the server's reason from whichever query failed first.
    if (!kept.ok() || !head.ok()) {
        check.intact = false;
        check.firstBad = check.entries + 1;
        check.why = connection.failure(u"读取操作记录"_s, kept.ok() ? head : kept);
        return check;
    }
    // Set-up inserts exactly one row, so none or several leaves no count to compare with, and the
    // trail is doubted from entry 1.
    if (head.rows() != 1) {
        check.intact = false;
        check.firstBad = 1;
        check.why = u"服务器上记下的操作日志条数不见了。"_s;
        return check;
    }
    const store::audit::Head noted{head.int64(0, 0), head.text(0, 1)};
    if (const auto broken = store::audit::judgeTrail(true, chain.lastSeq(), head.text(0, 2), noted, true)) {
        check.intact = false;
        check.firstBad = broken->firstBad;
        check.why = broken->why;
    }
    return check;
}

} // namespace

store::audit::ChainCheck verifyChain(PgConnection &connection, const std::function<bool(qint64 done)> &progress)
{
    store::audit::ChainFollower chain;
    for (;;) {
        // Each window goes on from the last number followed, so the primary key finds its start
        // and earlier rows are not read again.
        const PgResult rows = connection.exec("SELECT " + columns +
                                                  " FROM audit_entries WHERE seq > $1 ORDER BY seq "
                                                  "LIMIT " +
                                                  QByteArray::number(checkWindow),
                                              {QByteArray::number(chain.lastSeq())});
        if (!rows.ok()) {
            chain.unreadable(connection.failure(u"读取操作记录"_s, rows));
            return chain.check();
        }
        for (int row = 0; row < rows.rows(); ++row)
            if (!chain.next(rows.int64(row, 0), rows.text(row, 1), rows.text(row, 2), rows.text(row, 3),
                            rows.text(row, 4), rows.text(row, 5), rows.text(row, 6), rows.text(row, 7),
                            rows.text(row, 8)))
                return chain.check();
        // A short window is the end: 12000 entries come as 5000, 5000 and 2000. With exactly 5000,
        // a second, empty window ends the loop.
        if (rows.rows() < checkWindow)
            return withHead(connection, chain);
        // Asked after full windows only. Stopping here returns the result for the entries read so
        // far, without the comparison with audit_head.
        if (progress && !progress(chain.check().entries))
            return chain.check();
    }
}

QList<store::AuditEntry> page(PgConnection &connection, const store::audit::Filter &filter, qint64 before, int limit,
                              QString *error)
{
    // Only the conditions in use, each a fixed text with its value bound.
    QByteArrayList conditions;
    QList<PgParam> params;
    // The value is added first, so the list's size is its placeholder's number: with just from and
    // event set, they become $1 and $2, and before takes $3. An empty value adds neither text nor
    // parameter.
    const auto condition = [&](const QByteArray &text, const QString &value) {
        if (value.isEmpty())
            return;
        params << value.toUtf8();
        conditions << text + " $" + QByteArray::number(params.size());
    };
    condition("time >=", filter.from.isValid() ? filter.from.toString(u"yyyy-MM-dd"_s) : QString());
    // The last day counts in full: the bound is the day after it, exclusive, since a bare date
    // sorts before a text that goes on with a time of that day.
    condition("time <", filter.to.isValid() ? filter.to.addDays(1).toString(u"yyyy-MM-dd"_s) : QString());
    condition("operator =", filter.operatorName);
    condition("event =", filter.event);
    condition("certificate =", filter.certificate);
    // Exclusive, so passing the lowest seq of one page gives the next page without repeating a
    // row; zero or less starts from the newest entry.
    if (before > 0) {
        params << QByteArray::number(before);
        conditions << "seq < $" + QByteArray::number(params.size());
    }
    const QByteArray where = conditions.isEmpty() ? QByteArray() : " WHERE " + conditions.join(" AND ");
    // PostgreSQL refuses a negative LIMIT, so one is turned into 0 and gives an empty page.
    const PgResult rows = connection.exec("SELECT " + columns + " FROM audit_entries" + where +
                                              " ORDER BY seq DESC LIMIT " + QByteArray::number(std::max(limit, 0)),
                                          params);
    QList<store::AuditEntry> entries;
    if (!rows.ok()) {
        // The list is empty after a failure as well as when nothing matches; error is what tells
        // the two apart.
        fail(error, connection.failure(u"读取操作记录"_s, rows));
        return entries;
    }
    for (int row = 0; row < rows.rows(); ++row)
        entries.append(entryFrom(rows, row, false));
    return entries;
}

std::optional<store::AuditEntry> entry(PgConnection &connection, qint64 seq)
{
    const PgResult rows =
        connection.exec("SELECT " + columns + " FROM audit_entries WHERE seq = $1", {QByteArray::number(seq)});
    // A failed read and a number that has no entry both come back as nullopt.
    if (!rows.ok() || rows.rows() != 1)
        return std::nullopt;
    return entryFrom(rows, 0, true);
}

} // namespace server::trail
