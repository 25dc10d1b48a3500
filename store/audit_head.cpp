/*
 * Keeps the trail's head and the first break in a small table of the register, and judges a trail
 * or a set of outboxes against the heads noted for them. The read and write functions work on a
 * connection the caller has opened, in the schema it names, and start no transaction of their own:
 * a drain calls them inside its own, so head, break and moved entries commit together. The two
 * judging functions touch no database. They take what the caller has read and return the earliest
 * break they find, which a drain then hands to noteBreak.
 */
#include "store/audit_head.h"

#include "store/aliases.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace store::audit {

// The primary key on part gives one row for each part; the ON CONFLICT in writeHead and the OR
// IGNORE in noteBreak both rest on it.
const char *const headSql = "CREATE TABLE kx_audit_head (part TEXT PRIMARY KEY, entries INTEGER NOT NULL, "
                            "hash TEXT NOT NULL, note TEXT NOT NULL)";

namespace {

// The row of this part holds a break in the head's columns: entries carries firstBad, note carries
// why, and hash stays empty.
constexpr char brokenPart[] = "broken";

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// A schema name cannot be bound as a parameter, so it is spliced into the SQL and must be a plain
// identifier chosen by the program.
bool hasHeadTable(SqliteDatabase &db, const QString &schema, bool *exists, QString *error)
{
    SqliteStatement table(db.handle(), u"SELECT EXISTS (SELECT 1 FROM %1.sqlite_schema WHERE type = 'table' AND "
                                       u"name = '%2')"_s.arg(schema, QString::fromLatin1(headTable)));
    if (!table.isValid() || table.step() != SQLITE_ROW)
        return fail(error, u"操作日志的头无法读取：%1"_s.arg(db.errorMessage()));
    *exists = table.columnInt64(0) != 0;
    return true;
}

// For schema kx_outbox0 the statement begins CREATE TABLE kx_outbox0.kx_audit_head; without the
// prefix the table would land in main, the trail's own file.
bool ensureHeadTable(SqliteDatabase &db, const QString &schema, QString *error)
{
    bool exists = false;
    if (!hasHeadTable(db, schema, &exists, error))
        return false;
    if (exists)
        return true;
    // headSql names no schema: the table is made in the one given.
    const QByteArray sql = QByteArray(headSql).replace("kx_audit_head", (schema + u".kx_audit_head"_s).toLatin1());
    if (db.exec(sql.constData()) != SQLITE_OK)
        return fail(error, u"操作日志的头无法写入：%1"_s.arg(db.errorMessage()));
    return true;
}

// A missing table or row is a success with head left null; false is kept for a failed read, so a
// caller never takes a busy file for one with no head noted.
bool readRow(SqliteDatabase &db, const QString &schema, const char *part, std::optional<Head> *head, QString *note,
             QString *error)
{
    head->reset();
    bool exists = false;
    if (!hasHeadTable(db, schema, &exists, error))
        return false;
    if (!exists)
        return true;
    SqliteStatement row(db.handle(), u"SELECT entries, hash, note FROM %1.kx_audit_head WHERE part = ?1"_s.arg(schema));
    if (!row.isValid())
        return fail(error, u"操作日志的头无法读取：%1"_s.arg(db.errorMessage()));
    row.bindText(1, QString::fromLatin1(part));
    const int rc = row.step();
    if (rc == SQLITE_ROW) {
        *head = Head{row.columnInt64(0), row.columnText(1)};
        if (note)
            *note = row.columnText(2);
    } else if (rc != SQLITE_DONE) {
        return fail(error, u"操作日志的头无法读取：%1"_s.arg(db.errorMessage()));
    }
    return true;
}

} // namespace

QString registerFile(const QString &trailPath)
{
    return QFileInfo(trailPath).absoluteDir().filePath(别名::文件名(别名::sj));
}

bool readHead(SqliteDatabase &db, const QString &schema, const char *part, std::optional<Head> *head, QString *error)
{
    return readRow(db, schema, part, head, nullptr, error);
}

// A drain calls this after its last append, so the head describes the trail's final entry.
bool writeHead(SqliteDatabase &db, const QString &schema, const char *part, const Head &head, QString *error)
{
    if (!ensureHeadTable(db, schema, error))
        return false;
    SqliteStatement upsert(
        db.handle(),
        u"INSERT INTO %1.kx_audit_head (part, entries, hash, note) VALUES (?1, ?2, ?3, '') "
        u"ON CONFLICT (part) DO UPDATE SET entries = excluded.entries, hash = excluded.hash"_s.arg(schema));
    if (!upsert.isValid())
        return fail(error, u"操作日志的头无法写入：%1"_s.arg(db.errorMessage()));
    upsert.bindText(1, QString::fromLatin1(part));
    upsert.bindInt64(2, head.entries);
    upsert.bindText(3, head.hash);
    if (upsert.step() != SQLITE_DONE)
        return fail(error, u"操作日志的头无法写入：%1"_s.arg(db.errorMessage()));
    return true;
}

bool readBreak(SqliteDatabase &db, const QString &schema, std::optional<Break> *found, QString *error)
{
    found->reset();
    std::optional<Head> row;
    QString note;
    if (!readRow(db, schema, brokenPart, &row, &note, error))
        return false;
    if (row)
        *found = Break{row->entries, note};
    return true;
}

bool noteBreak(SqliteDatabase &db, const QString &schema, const Break &found, QString *error)
{
    if (!ensureHeadTable(db, schema, error))
        return false;
    // The first break stays: what came after it cannot make it whole again.
    SqliteStatement insert(db.handle(), u"INSERT OR IGNORE INTO %1.kx_audit_head (part, entries, hash, note) "
                                        u"VALUES (?1, ?2, '', ?3)"_s.arg(schema));
    if (!insert.isValid())
        return fail(error, u"操作日志的头无法写入：%1"_s.arg(db.errorMessage()));
    insert.bindText(1, QString::fromLatin1(brokenPart));
    insert.bindInt64(2, found.firstBad);
    insert.bindText(3, found.why);
    // A row skipped because a break is already kept also ends in SQLITE_DONE, so noting a second
    // one succeeds and changes nothing.
    if (insert.step() != SQLITE_DONE)
        return fail(error, u"操作日志的头无法写入：%1"_s.arg(db.errorMessage()));
    return true;
}

// A trail longer than the head is accepted as long as the entry numbered head.entries still has
// the noted hash. With 120 noted and 117 found, the break is at 118, the first number missing.
std::optional<Break> judgeTrail(bool trailExists, qint64 trailEntries, const QString &hashAtHead, const Head &head,
                                bool onServer)
{
    if (head.entries <= 0)
        return std::nullopt;
    const QString keeper = onServer ? u"服务器"_s : u"登记册"_s;
    if (!trailExists || trailEntries == 0)
        return Break{1, onServer ? u"操作日志被清空了：服务器记有%1条。"_s.arg(head.entries)
                                 : u"操作日志文件不见了或被换成了空的：登记册记有%1条。"_s.arg(head.entries)};
    if (trailEntries < head.entries)
        return Break{
            trailEntries + 1,
            u"操作日志只有%1条，%2记有%3条：最后的记录被删去了。"_s.arg(trailEntries).arg(keeper).arg(head.entries)};
    // An entry rewritten with every hash after it recomputed, or a trail put
    // back from another copy: any entry up to this one may be the changed one.
    if (hashAtHead != head.hash)
        return Break{1, u"第%1条与%2记下的校验值不符：操作日志被替换或改写过。"_s.arg(head.entries).arg(keeper)};
    return std::nullopt;
}

// deposit and judgeWaiting both hash through here, so they agree on the members covered. Time and
// details are taken as stored text, since formatting them again could change the bytes.
QByteArray waitingHash(const QByteArray &previous, qint64 stamp, const QString &time, const AuditEntry &entry,
                       const QString &details)
{
    return entryHash(previous, stamp, time, entry.operatorName, entry.workstation, entry.event, entry.certificate,
                     entry.babyName, details);
}

// Each entry's file must be its outbox's index in outboxes. The sorted order is left in waiting,
// and a drain appends in that order, which is why a position here foretells a number in the trail.
std::optional<Break> judgeWaiting(std::vector<WaitingEntry> *waiting, const QList<Outbox> &outboxes,
                                  qint64 trailEntries)
{
    std::stable_sort(waiting->begin(), waiting->end(), [](const WaitingEntry &a, const WaitingEntry &b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.file < b.file;
    });
    std::optional<Break> first;
    // Outboxes are checked one after another though their entries interleave, so a later outbox
    // may hold the earlier break; the smallest number wins. With 100 entries in the trail,
    // position 2 becomes 103.
    const auto found = [&](qsizetype position, const QString &why) {
        const qint64 seq = trailEntries + position + 1;
        if (!first || seq < first->firstBad)
            first = Break{seq, why};
    };
    for (qsizetype file = 0; file < outboxes.size(); ++file) {
        const Outbox &outbox = outboxes.at(file);
        if (!outbox.chained)
            continue; // written before outboxes were chained: nothing to hold it against
        // Positions of this outbox's entries in the merged order, ascending, so its own chain can
        // be followed: for example 0 and 2 when another file's entry sits at 1.
        QList<qsizetype> rows;
        for (qsizetype i = 0; i < qsizetype(waiting->size()); ++i)
            if (waiting->at(i).file == file)
                rows << i;
        const qint64 noted = outbox.head ? outbox.head->entries : 0;
        if (rows.isEmpty() && noted == 0)
            continue;
        if (!outbox.head) {
            found(rows.first(), u"%1中待记的操作日志没有记下的条数和校验值。"_s.arg(outbox.name));
            continue;
        }
        // Empty for the first entry, as deposit has it when no head is noted yet.
        QByteArray previous;
        bool whole = true;
        for (qsizetype k = 0; k < rows.size() && whole; ++k) {
            const WaitingEntry &one = waiting->at(rows.at(k));
            if (k >= noted) {
                found(rows.at(k), u"%1中待记的第%2条不在记下的%3条之内。"_s.arg(outbox.name).arg(k + 1).arg(noted));
                whole = false;
                break;
            }
            const QByteArray hash = waitingHash(previous, one.stamp, one.time, one.entry, one.details);
            if (QString::fromLatin1(hash.toHex()) != one.hash) {
                // The one before may have been changed with its own hash made anew.
                const qsizetype from = k > 0 ? rows.at(k - 1) : rows.at(k);
                found(from, k > 0 ? u"%1中待记的第%2条或第%3条与校验值不符。"_s.arg(outbox.name).arg(k).arg(k + 1)
                                  : u"%1中待记的第1条与校验值不符。"_s.arg(outbox.name));
                whole = false;
                break;
            }
            previous = hash;
        }
        // One break is enough for an outbox, and previous no longer holds the hash of its last
        // entry.
        if (!whole)
            continue;
        // An entry taken from the middle would already have failed the hash of the one after it,
        // so here the loss is at the end. With 5 noted and rows at 0, 2 and 4, the break falls on
        // position 5 and two are reported missing.
        if (rows.size() < noted) {
            found(rows.isEmpty() ? 0 : rows.last() + 1,
                  u"%1中待记的操作日志少了%2条。"_s.arg(outbox.name).arg(noted - rows.size()));
        } else if (QString::fromLatin1(previous.toHex()) != outbox.head->hash) {
            // The count fits and the chain holds, yet the last hash is not the noted one: only the
            // head shows that the final entry was changed along with its own hash.
            found(rows.last(), u"%1中待记的第%2条与记下的校验值不符。"_s.arg(outbox.name).arg(rows.size()));
        }
    }
    return first;
}

} // namespace store::audit
