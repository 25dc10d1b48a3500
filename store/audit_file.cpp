/*
 * Keeps the audit trail in an SQLite file of numbered entries, where each hash also covers the
 * hash before it, so a change to a stored entry breaks the chain. Writers go through openTrail and
 * appendIn or appendStored; Reader serves the viewer with pages and single entries. verifyChain
 * recomputes the chain with a ChainFollower, then compares it with the head and break noted in the
 * register file and with the entries still waiting. The trail is opened through openConnection,
 * which refuses a file without the right marks.
 */
#include "store/audit_file.h"

#include "store/audit_head.h"
#include "store/audit_outbox.h"
#include "store/scratch_file.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace store::audit {

namespace {

// "XHAT": tells the trail apart from the record files and any other database.
constexpr int applicationId = 0x58484154;
// Must equal user_version in schemaSql, as applicationId must equal the decimal number there
// (0x58484154 is 1481130324). If they differ, openConnection refuses the files ensureFile has just
// made.
constexpr int formatVersion = 1;
// How long SQLite keeps retrying a locked file, in milliseconds, before a statement fails as busy.
constexpr int busyTimeoutMs = 2000;
// Rows followChain reads per query. Between two windows it holds no read lock and can report
// progress or be stopped.
constexpr int checkWindow = 4096;

// The text indexes match the conditions Reader::page can set. seq is the table's own row key, so
// it needs no index, and a second entry with the same number is refused.
const char *const schemaSql = "PRAGMA application_id = 1481130324; PRAGMA user_version = 1;"
                              "CREATE TABLE audit_entries (seq INTEGER PRIMARY KEY, time TEXT NOT NULL, "
                              "operator TEXT NOT NULL, workstation TEXT NOT NULL, event TEXT NOT NULL, "
                              "certificate TEXT NOT NULL, baby_name TEXT NOT NULL, details TEXT NOT NULL, "
                              "hash TEXT NOT NULL);"
                              "CREATE INDEX audit_by_time ON audit_entries (time);"
                              "CREATE INDEX audit_by_operator ON audit_entries (operator);"
                              "CREATE INDEX audit_by_event ON audit_entries (event);"
                              "CREATE INDEX audit_by_certificate ON audit_entries (certificate);";

// The order matters: entryFrom and followChain read by position and appendStored binds by it.
// listColumns must stay a prefix of this, as both row readers use the same numbers for columns 0
// to 6.
const QString columns = u"seq, time, operator, workstation, event, certificate, baby_name, details, hash"_s;
// What a page of the viewer's list shows: no details, no hash.
const QString listColumns = u"seq, time, operator, workstation, event, certificate, baby_name"_s;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Returns false so that a caller can report and leave in one statement. A null error is allowed,
// as storedHashAt passes.
bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The flags passed in this file never include SQLITE_OPEN_CREATE, so a missing trail is an error
// here and not a new empty database; ensureFile does the making.
bool openConnection(SqliteDatabase &db, const QString &path, int flags, QString *error)
{
    if (db.open(path, flags) != SQLITE_OK)
        return fail(error, u"无法打开操作日志“%1”。"_s.arg(native(path)));
    // Set before the first query, so that reading the marks also waits for a writer instead of
    // failing at once.
    sqlite3_busy_timeout(db.handle(), busyTimeoutMs);
    // Both marks in one statement: the viewer opens the trail every time it shows.
    SqliteStatement marks(
        db.handle(),
        u"SELECT a.application_id, v.user_version FROM pragma_application_id() a, pragma_user_version() v"_s);
    const bool ours =
        marks.step() == SQLITE_ROW && marks.columnInt64(0) == applicationId && marks.columnInt64(1) == formatVersion;
    // Ends the read, so the connection does not keep a lock on the trail after the check.
    marks.reset();
    if (!ours)
        return fail(error, u"文件“%1”不是本程序的操作日志。"_s.arg(native(path)));
    return true;
}

// Needs a row selected with the full column list when withDetails is set. The hash is stored as
// hex and turned back into bytes here.
AuditEntry entryFrom(const SqliteStatement &row, bool withDetails)
{
    AuditEntry entry;
    entry.seq = row.columnInt64(0);
    entry.storedTime = row.columnText(1);
    if (withDetails)
        entry.time = timeFromText(entry.storedTime);
    entry.operatorName = row.columnText(2);
    entry.workstation = row.columnText(3);
    entry.event = row.columnText(4);
    entry.certificate = row.columnText(5);
    entry.babyName = row.columnText(6);
    if (withDetails) {
        entry.details = detailsFromText(row.columnText(7));
        entry.hash = QByteArray::fromHex(row.columnText(8).toLatin1());
    }
    return entry;
}

// The operator, workstation and event of a page's rows are mostly those of
// the row before: the text is shared rather than made again for each row,
// which is most of what showing a page costs.
struct Repeated
{
    // The bytes of the last value and the text made from them; the two change together.
    struct Column
    {
        QByteArray bytes;
        QString text;
    };
    Column operatorName, workstation, event;

    static QString text(const SqliteStatement &row, int column, Column &last)
    {
        const QByteArrayView bytes = row.columnUtf8(column);
        // Compares the raw UTF-8, so equal neighbours need no decoding: operators A, A, B in three
        // rows decode twice. An empty value in the first row equals the empty start state and
        // gives an empty text.
        if (bytes != QByteArrayView(last.bytes)) {
            // Copied, because the row's own bytes are gone after the next step.
            last.bytes = bytes.toByteArray();
            last.text = QString::fromUtf8(bytes);
        }
        return last.text;
    }
};

// A row of the viewer's list: what its columns show, no details or hash.
AuditEntry listEntryFrom(const SqliteStatement &row, Repeated &repeated)
{
    AuditEntry entry;
    entry.seq = row.columnInt64(0);
    entry.storedTime = row.columnText(1);
    entry.operatorName = Repeated::text(row, 2, repeated.operatorName);
    entry.workstation = Repeated::text(row, 3, repeated.workstation);
    entry.event = Repeated::text(row, 4, repeated.event);
    entry.certificate = row.columnText(5);
    entry.babyName = row.columnText(6);
    return entry;
}

} // namespace

// A file already there is accepted unread; whether it is a trail is judged when it is opened. The
// parent path must allow a scratch file beside it.
bool ensureFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (info.exists())
        return true;
    // Made beside its place and moved in complete, so a crash never leaves a
    // trail file without its table.
    ScratchFile scratch(path);
    if (!scratch.isValid())
        return fail(error, u"无法建立操作日志“%1”。"_s.arg(native(path)));
    {
        // The inner block destroys the database object before the move, so the finished file is
        // not moved while still open here.
        SqliteDatabase db;
        if (db.open(scratch.path(), SQLITE_OPEN_READWRITE) != SQLITE_OK || db.exec(schemaSql) != SQLITE_OK)
            return fail(error, u"无法建立操作日志“%1”：%2"_s.arg(native(path), db.errorMessage()));
    }
    QString moveError;
    if (!scratch.moveIntoPlace(false, &moveError))
        return fail(error, moveError);
    return true;
}

// With SQLITE_OPEN_URI, names beginning with file: are read as URIs, also in a later ATTACH on
// this connection.
bool openTrail(SqliteDatabase &db, const QString &path, QString *error)
{
    return openConnection(db, path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, error);
}

// Turns time and details into their stored text once; that same text is then both hashed and
// written, so verification can repeat the hash from the columns.
bool appendIn(SqliteDatabase &db, const char *schema, AuditEntry *entry, QString *error)
{
    return appendStored(db, schema, timeText(entry->time), detailsText(entry->details), entry, error);
}

// Begins no transaction itself: the caller must hold one around it, or another writer could append
// between reading the last entry and inserting the next. time and details must already be in
// stored form. The schema name is put into the SQL because SQLite cannot bind a name, which lets
// the table be in an attached database; it must come from code, not from input.
bool appendStored(SqliteDatabase &db, const char *schema, const QString &time, const QString &details,
                  AuditEntry *entry, QString *error)
{
    const QString name = QString::fromLatin1(schema);
    SqliteStatement last(db.handle(), u"SELECT seq, hash FROM %1.audit_entries ORDER BY seq DESC LIMIT 1"_s.arg(name));
    if (!last.isValid())
        return fail(error, u"操作日志无法读取：%1"_s.arg(db.errorMessage()));
    // An empty trail starts at 1 with an empty previous hash. If the last entry is 41, the new one
    // becomes 42 and takes the hash of 41 as its previous one.
    qint64 seq = 1;
    QByteArray previous;
    if (const int rc = last.step(); rc == SQLITE_ROW) {
        seq = last.columnInt64(0) + 1;
        previous = QByteArray::fromHex(last.columnText(1).toLatin1());
    } else if (rc != SQLITE_DONE) {
        return fail(error, u"操作日志无法读取：%1"_s.arg(db.errorMessage()));
    }
    // Closes the read before the insert into the same table.
    last.reset();

    // Number and hash are handed back through the entry; they count as stored only when the
    // function returns true.
    entry->seq = seq;
    entry->hash = entryHash(previous, seq, time, entry->operatorName, entry->workstation, entry->event,
                            entry->certificate, entry->babyName, details);
    SqliteStatement insert(
        db.handle(),
        u"INSERT INTO %1.audit_entries (%2) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"_s.arg(name, columns));
    if (!insert.isValid())
        return fail(error, u"操作日志无法写入：%1"_s.arg(db.errorMessage()));
    insert.bindInt64(1, seq);
    // In the order of the columns after seq. The first text goes to parameter 2 and the eighth,
    // the hash as hex, to parameter 9.
    const QString texts[] = {time,
                             entry->operatorName,
                             entry->workstation,
                             entry->event,
                             entry->certificate,
                             entry->babyName,
                             details,
                             QString::fromLatin1(entry->hash.toHex())};
    for (int i = 0; i < 8; ++i)
        insert.bindText(i + 2, texts[i]);
    const int rc = insert.step();
    insert.reset();
    if (rc != SQLITE_DONE)
        return fail(error, u"操作日志无法写入：%1"_s.arg(db.errorMessage()));
    return true;
}

// ---------------------------------------------------------------- reading

Reader::Reader() = default;
Reader::~Reader() = default;

bool Reader::open(const QString &path, QString *error)
{
    // The old connection goes first, so after a failed open the reader is closed and not still on
    // the former trail.
    m_db.reset();
    if (!QFileInfo::exists(path) && !ensureFile(path, error))
        return false;
    auto db = std::make_unique<SqliteDatabase>();
    // Read-write though it only reads: after a crash the trail may carry a
    // hot journal, which only a connection that may write can play back.
    if (!openConnection(*db, path, SQLITE_OPEN_READWRITE, error))
        return false;
    // Kept only once the marks were found right, so an open reader is on a real trail.
    m_db = std::move(db);
    return true;
}

bool Reader::isOpen() const
{
    return m_db && m_db->isOpen();
}

// Pages by number, not by offset, so entries appended meanwhile do not shift the list. With 250
// entries and a limit of 100, the first page is 250 to 151, and before = 151 then gives 150 to 51;
// before = 0 starts at the newest. After a read error the rows got so far are returned and error
// is set, so a short list alone does not prove the end.
QList<AuditEntry> Reader::page(const Filter &filter, qint64 before, int limit, QString *error) const
{
    QList<AuditEntry> entries;
    if (!isOpen())
        return entries;
    // Only the conditions in use go into the statement, each a fixed text
    // with its value bound, so nothing typed is ever SQL and SQLite can walk
    // the one index that fits (or the table itself) newest first and stop
    // after a page.
    QStringList conditions;
    QStringList values;
    // Parameter 1 is kept for before, so values start at 2: with just an operator and an event
    // set, they become ?2 and ?3. An empty value adds no condition.
    const auto condition = [&](const QString &text, const QString &value) {
        if (value.isEmpty())
            return;
        values << value;
        conditions << text.arg(values.size() + 1);
    };
    condition(u"time >= ?%1"_s, filter.from.isValid() ? filter.from.toString(u"yyyy-MM-dd"_s) : QString());
    // The last day counts in full: for 2024-03-31 the test is time < "2024-04-01", which lets in
    // "2024-03-31 23:59:59.999". Comparing as text works because the stored form sorts by time.
    condition(u"time < ?%1"_s, filter.to.isValid() ? filter.to.addDays(1).toString(u"yyyy-MM-dd"_s) : QString());
    condition(u"operator = ?%1"_s, filter.operatorName);
    condition(u"event = ?%1"_s, filter.event);
    condition(u"certificate = ?%1"_s, filter.certificate);
    if (before > 0)
        conditions << u"seq < ?1"_s;
    const QString where = conditions.isEmpty() ? QString() : u" WHERE "_s + conditions.join(u" AND "_s);
    // A negative LIMIT means no limit to SQLite, so it is raised to 0.
    SqliteStatement select(
        m_db->handle(),
        u"SELECT %1 FROM audit_entries%2 ORDER BY seq DESC LIMIT %3"_s.arg(listColumns, where).arg(std::max(limit, 0)));
    if (!select.isValid()) {
        fail(error, m_db->errorMessage());
        return entries;
    }
    if (before > 0)
        select.bindInt64(1, before);
    // The same offset as in the condition texts: value 0 goes to parameter 2.
    for (qsizetype i = 0; i < values.size(); ++i)
        select.bindText(int(i) + 2, values.at(i));
    Repeated repeated;
    entries.reserve(std::max(limit, 0));
    int rc = SQLITE_OK;
    while ((rc = select.step()) == SQLITE_ROW)
        entries.append(listEntryFrom(select, repeated));
    // The loop also ends on an error, and SQLITE_DONE is what tells a complete page from a broken
    // read.
    if (rc != SQLITE_DONE)
        fail(error, m_db->errorMessage());
    select.reset();
    return entries;
}

// Fetches the whole entry, with its details and hash, which the list rows lack. Nothing comes back
// for a closed reader, an unknown number or a failed read alike.
std::optional<AuditEntry> Reader::entry(qint64 seq) const
{
    if (!isOpen())
        return std::nullopt;
    SqliteStatement select(m_db->handle(), u"SELECT %1 FROM audit_entries WHERE seq = ?1"_s.arg(columns));
    select.bindInt64(1, seq);
    std::optional<AuditEntry> found;
    if (select.step() == SQLITE_ROW)
        found = entryFrom(select, true);
    select.reset();
    return found;
}

// ---------------------------------------------------------------- the chain

bool ChainFollower::fail(qint64 seq, const QString &why)
{
    m_check.intact = false;
    m_check.firstBad = seq;
    m_check.why = why;
    return false;
}

// Takes the texts exactly as stored, since hashing re-made values could differ. The previous hash
// and last number move on only when the entry holds, so after a failure they still stand at the
// last good one.
bool ChainFollower::next(qint64 seq, const QString &time, const QString &operatorName, const QString &workstation,
                         const QString &event, const QString &certificate, const QString &babyName,
                         const QString &details, const QString &storedHash)
{
    // Counted before the checks, so a failing entry is included; verifyChain therefore works from
    // firstBad when the chain is broken.
    ++m_check.entries;
    // Numbers must follow without a gap, so a removed entry shows: after 7, a row numbered 9 is
    // reported as missing 8.
    if (seq != m_lastSeq + 1)
        return fail(seq, u"第%1条之前缺少第%2条。"_s.arg(seq).arg(m_lastSeq + 1));
    const QByteArray hash =
        entryHash(m_previous, seq, time, operatorName, workstation, event, certificate, babyName, details);
    if (QString::fromLatin1(hash.toHex()) != storedHash) {
        // The entry before may be the changed one, its own hash made anew:
        // then only this one's hash, taken over the old one, gives it away.
        if (seq == 1)
            return fail(seq, u"第1条的内容与校验值不符。"_s);
        // A mismatch at 5 is reported from 4, the earlier of the two suspects.
        return fail(seq - 1, u"第%1条或第%2条的内容与校验值不符。"_s.arg(seq - 1).arg(seq));
    }
    m_previous = hash;
    m_lastSeq = seq;
    return true;
}

namespace {

// The chain as stored in the trail file alone.
ChainCheck followChain(const QString &path, const std::function<bool(qint64 done)> &progress, QString *lastHash,
                       bool *stopped)
{
    ChainCheck check;
    SqliteDatabase db;
    QString error;
    if (!openConnection(db, path, SQLITE_OPEN_READWRITE, &error)) {
        // firstBad is not set here, which verifyChain takes to mean that the file is no trail or
        // cannot be read.
        check.intact = false;
        check.why = error;
        return check;
    }
    SqliteStatement select(db.handle(),
                           u"SELECT %1 FROM audit_entries WHERE seq > ?1 ORDER BY seq LIMIT ?2"_s.arg(columns), true);
    if (!select.isValid()) {
        check.intact = false;
        check.why = u"操作日志无法读取：%1"_s.arg(db.errorMessage());
        return check;
    }
    ChainFollower chain;
    for (;;) {
        // Each window starts after the last entry that held. With 10000 entries the windows hold
        // 4096, 4096 and 1808 rows; a short window ends the loop, and with exactly 8192 entries a
        // third, empty one does.
        select.bindInt64(1, chain.lastSeq());
        select.bindInt64(2, checkWindow);
        int rows = 0;
        int rc = SQLITE_OK;
        while ((rc = select.step()) == SQLITE_ROW) {
            ++rows;
            if (!chain.next(select.columnInt64(0), select.columnText(1), select.columnText(2), select.columnText(3),
                            select.columnText(4), select.columnText(5), select.columnText(6), select.columnText(7),
                            select.columnText(8))) {
                select.reset();
                return chain.check();
            }
            *lastHash = select.columnText(8);
        }
        // Releases the read lock before progress runs, so a long check does not keep writers out.
        select.reset();
        if (rc != SQLITE_DONE) {
            chain.unreadable(u"操作日志无法读取：%1"_s.arg(db.errorMessage()));
            return chain.check();
        }
        if (rows < checkWindow)
            return chain.check();
        // Asked after full windows only, so a trail shorter than one window is checked without a
        // call.
        if (progress && !progress(chain.check().entries)) {
            *stopped = true;
            return chain.check();
        }
    }
}

QString storedHashAt(const QString &path, qint64 seq)
{
    SqliteDatabase db;
    // The cause is dropped: an unreadable trail and a missing entry both give an empty hash.
    if (!openConnection(db, path, SQLITE_OPEN_READONLY, nullptr))
        return {};
    SqliteStatement row(db.handle(), u"SELECT hash FROM audit_entries WHERE seq = ?1"_s);
    row.bindInt64(1, seq);
    return row.isValid() && row.step() == SQLITE_ROW ? row.columnText(0) : QString();
}

// What the register noted of the trail: its head and any break a drain found.
bool readRegisterNotes(const QString &trailPath, std::optional<Head> *head, std::optional<Break> *broken,
                       QString *error)
{
    const QString path = registerFile(trailPath);
    // Without a register file there are no notes; head and broken stay empty and verifyChain skips
    // those comparisons.
    if (!QFileInfo::exists(path))
        return true;
    SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        return fail(error, u"无法打开“%1”：%2"_s.arg(native(path), db.errorMessage()));
    sqlite3_busy_timeout(db.handle(), busyTimeoutMs);
    return readHead(db, u"main"_s, "trail", head, error) && readBreak(db, u"main"_s, broken, error);
}

// Keeps the earliest break. With one at 12, a find at 30 or at 12 changes nothing, while one at 5
// replaces it.
void worst(ChainCheck *check, const Break &found)
{
    if (!check->intact && check->firstBad > 0 && check->firstBad <= found.firstBad)
        return;
    check->intact = false;
    check->firstBad = found.firstBad;
    check->why = found.why;
}

} // namespace

ChainCheck verifyChain(const QString &path, const std::function<bool(qint64 done)> &progress)
{
    // A missing trail is not yet a fault; judgeTrail is told of it and weighs it against the noted
    // head.
    const bool exists = QFileInfo::exists(path);
    ChainCheck check;
    QString lastHash;
    if (exists) {
        bool stopped = false;
        check = followChain(path, progress, &lastHash, &stopped);
        // A stopped check covers just part of the trail, so comparing its count with the head
        // would mean nothing.
        if (stopped)
            return check;
        if (!check.intact && check.firstBad == 0)
            return check; // not a trail, or unreadable: nothing more to compare
    }
    // The entries that can be relied on: all of them, or those before the first bad one, so a
    // break at 12 leaves 11.
    const qint64 entries = check.intact ? check.entries : check.firstBad - 1;
    std::optional<Head> head;
    std::optional<Break> broken;
    QString error;
    if (!readRegisterNotes(path, &head, &broken, &error)) {
        // An error here is placed just after the good entries. If the chain already broke at 12,
        // this is 12 too, and worst keeps the first finding.
        worst(&check, Break{entries + 1, error});
        return check;
    }
    if (head && check.intact) {
        // The trail's own hash at the entry the head names. For a head at 50: with 50 entries it
        // is the last hash read, with 53 the hash of entry 50 is fetched, and with 40 there is
        // none, so it stays empty.
        const QString atHead = head->entries == entries  ? lastHash
                               : head->entries < entries ? storedHashAt(path, head->entries)
                                                         : QString();
        if (const std::optional<Break> cut = judgeTrail(exists, entries, atHead, *head))
            worst(&check, *cut);
    }
    if (broken)
        worst(&check, *broken);
    // Also fills in the waiting count. Its error counts as a break of its own when no forged entry
    // was found.
    if (const std::optional<Break> forged = checkWaiting(path, entries, &check.waiting, &error))
        worst(&check, *forged);
    else if (!error.isEmpty())
        worst(&check, Break{entries + 1, error});
    return check;
}

} // namespace store::audit
