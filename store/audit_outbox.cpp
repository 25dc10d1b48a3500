#include "store/audit_outbox.h"

#include "store/audit_file.h"
#include "store/audit_head.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>

using namespace Qt::StringLiterals;

namespace store::audit {

const char *const outboxSql =
    "CREATE TABLE kx_audit_outbox (stamp INTEGER PRIMARY KEY, time TEXT NOT NULL, "
    "operator TEXT NOT NULL, workstation TEXT NOT NULL, event TEXT NOT NULL, "
    "certificate TEXT NOT NULL, baby_name TEXT NOT NULL, details TEXT NOT NULL, hash TEXT NOT NULL)";

namespace {

constexpr int busyTimeoutMs = 2000;

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

bool isBusy(int code)
{
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// The order of the entries across files: microseconds of the system clock,
// never twice the same and never going back within one run of the program
// (and, within one file, above every stamp it holds). Entries a crash left
// waiting are drained at the next start, before new ones are written.
std::atomic<qint64> lastStamp{0};

qint64 nextStamp()
{
    const qint64 now =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    qint64 previous = lastStamp.load();
    qint64 next = 0;
    do {
        next = std::max(now, previous + 1);
    } while (!lastStamp.compare_exchange_weak(previous, next));
    return next;
}

void noteStamp(qint64 used)
{
    qint64 previous = lastStamp.load();
    while (previous < used && !lastStamp.compare_exchange_weak(previous, used)) {
    }
}

const QByteArray &createIfMissing()
{
    // "CREATE TABLE" is twelve characters: SQLite keeps the statement without
    // the IF NOT EXISTS, so the schema holds outboxSql word for word.
    static const QByteArray sql = QByteArrayLiteral("CREATE TABLE IF NOT EXISTS") + QByteArray(outboxSql).mid(12);
    return sql;
}

using Waiting = WaitingEntry;

// Attaches the record file at path as `name` when it is one of the program's
// and has an outbox (or, with always, when it is the register, which keeps
// the trail's head whether or not entries wait in it). False only for a
// failure that must stop the drain (a busy file); *attached says whether it
// joined, *hasOutbox whether entries wait in it. A file with a journal beside
// it was cut short by a crash: it is left as it is, for start-up to settle
// (see store/data_files.h) or for a restore to move aside with its journal,
// its waiting entries with the changes they tell of.
bool attachOutbox(SqliteDatabase &db, const QString &path, const QString &name, bool always, bool *attached,
                  bool *hasOutbox, QString *error)
{
    *attached = false;
    *hasOutbox = false;
    if (QFileInfo::exists(path + u"-journal"_s))
        return true;
    // mode=rw: a file that went away meanwhile is not made anew.
    SqliteStatement attach(db.handle(), u"ATTACH DATABASE ?1 AS %1"_s.arg(name));
    attach.bindText(1, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                           u"?mode=rw"_s);
    const int rc = attach.isValid() ? attach.step() : attach.prepareResult();
    attach = SqliteStatement();
    if (rc != SQLITE_DONE) {
        if (isBusy(db.errorCode()))
            return fail(error, u"无法把待记的操作日志移入日志：“%1”正被使用。"_s.arg(native(path)));
        return true; // not a database: it holds no entry the program wrote
    }
    const auto detach = [&] { db.exec(u"DETACH DATABASE %1"_s.arg(name).toLatin1().constData()); };
    int read = SQLITE_OK;
    bool recordFile = false;
    {
        SqliteStatement application(db.handle(), u"PRAGMA %1.application_id"_s.arg(name));
        read = application.isValid() ? application.step() : application.prepareResult();
        recordFile = read == SQLITE_ROW && qint32(application.columnInt64(0)) == kx::applicationId;
    }
    if (recordFile) {
        SqliteStatement table(db.handle(), u"SELECT EXISTS (SELECT 1 FROM %1.sqlite_schema WHERE type = 'table' "
                                           u"AND name = '%2')"_s.arg(name, QString::fromLatin1(outboxTable)));
        read = table.isValid() ? table.step() : table.prepareResult();
        *hasOutbox = read == SQLITE_ROW && table.columnInt64(0) != 0;
    }
    if (read != SQLITE_ROW && isBusy(db.errorCode())) {
        detach();
        return fail(error, u"无法把待记的操作日志移入日志：“%1”正被使用。"_s.arg(native(path)));
    }
    if (!*hasOutbox && !(always && recordFile)) {
        detach();
        return true;
    }
    db.exec(u"PRAGMA %1.synchronous = FULL"_s.arg(name).toLatin1().constData());
    *attached = true;
    return true;
}

// Whether the outbox in that schema chains its entries (one written before
// outboxes were chained has no hash column; its entries are moved as they are).
bool isChained(SqliteDatabase &db, const QString &name)
{
    SqliteStatement column(db.handle(), u"SELECT count(*) FROM pragma_table_info('%1', '%2') WHERE name = 'hash'"_s.arg(
                                            QString::fromLatin1(outboxTable), name));
    return column.isValid() && column.step() == SQLITE_ROW && column.columnInt64(0) != 0;
}

bool readWaiting(SqliteDatabase &db, const QString &name, int file, bool chained, std::vector<Waiting> *waiting,
                 QString *error)
{
    SqliteStatement rows(db.handle(), u"SELECT stamp, time, operator, workstation, event, certificate, baby_name, "
                                      u"details, %3 FROM %1.%2 WHERE stamp > 0 ORDER BY stamp"_s.arg(
                                          name, QString::fromLatin1(outboxTable), chained ? u"hash"_s : u"''"_s));
    if (!rows.isValid())
        return fail(error, u"待记的操作日志无法读取：%1"_s.arg(db.errorMessage()));
    int rc = SQLITE_OK;
    while ((rc = rows.step()) == SQLITE_ROW) {
        Waiting one;
        one.stamp = rows.columnInt64(0);
        one.file = file;
        one.time = rows.columnText(1);
        one.entry.operatorName = rows.columnText(2);
        one.entry.workstation = rows.columnText(3);
        one.entry.event = rows.columnText(4);
        one.entry.certificate = rows.columnText(5);
        one.entry.babyName = rows.columnText(6);
        one.details = rows.columnText(7);
        one.hash = rows.columnText(8);
        waiting->push_back(std::move(one));
    }
    rows.reset();
    if (rc != SQLITE_DONE)
        return fail(error, u"待记的操作日志无法读取：%1"_s.arg(db.errorMessage()));
    return true;
}

// The outbox's head: its row numbered 0, which holds the count of entries
// in `details` and the last one's hash; nullopt when there is none.
bool readOutboxHead(SqliteDatabase &db, const QString &schema, std::optional<Head> *head, QString *error)
{
    head->reset();
    SqliteStatement row(db.handle(), u"SELECT details, hash FROM %1.%2 WHERE stamp = 0"_s.arg(
                                         schema, QString::fromLatin1(outboxTable)));
    if (!row.isValid())
        return fail(error, u"待记的操作日志无法读取：%1"_s.arg(db.errorMessage()));
    const int rc = row.step();
    if (rc == SQLITE_ROW)
        *head = Head{row.columnText(0).toLongLong(), row.columnText(1)};
    else if (rc != SQLITE_DONE)
        return fail(error, u"待记的操作日志无法读取：%1"_s.arg(db.errorMessage()));
    return true;
}

// An outbox as the judgement needs it: its name, whether it is chained and the head beside it.
bool readOutbox(SqliteDatabase &db, const QString &schema, const QString &path, int file, std::vector<Waiting> *waiting,
                Outbox *outbox, QString *error)
{
    outbox->name = QFileInfo(path).fileName();
    outbox->chained = isChained(db, schema);
    return (!outbox->chained || readOutboxHead(db, schema, &outbox->head, error)) &&
           readWaiting(db, schema, file, outbox->chained, waiting, error);
}

} // namespace

bool deposit(SqliteDatabase &db, const AuditEntry &entry, QString *error)
{
    if (db.exec(createIfMissing().constData()) != SQLITE_OK)
        return fail(error, u"操作日志无法写入：%1"_s.arg(db.errorMessage()));
    // The entry is chained onto the last one waiting here, and the outbox's
    // count and last hash are noted in its row 0 in the same transaction
    // (in the same page as the entries: no page more to write).
    SqliteStatement last(db.handle(), u"SELECT coalesce((SELECT max(stamp) FROM main.kx_audit_outbox), 0), "
                                      u"(SELECT details FROM main.kx_audit_outbox WHERE stamp = 0), "
                                      u"(SELECT hash FROM main.kx_audit_outbox WHERE stamp = 0)"_s);
    if (!last.isValid() || last.step() != SQLITE_ROW)
        return fail(error, u"操作日志无法写入：%1"_s.arg(db.errorMessage()));
    const qint64 stamp = std::max(nextStamp(), last.columnInt64(0) + 1);
    Head head{last.columnText(1).toLongLong(), last.columnText(2)};
    last.reset();
    const QString time = timeText(entry.time);
    const QString details = detailsText(entry.details);
    const QByteArray hash = waitingHash(QByteArray::fromHex(head.hash.toLatin1()), stamp, time, entry, details);
    SqliteStatement insert(db.handle(),
                           u"INSERT INTO main.kx_audit_outbox (stamp, time, operator, workstation, event, certificate, "
                           u"baby_name, details, hash) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"_s);
    if (!insert.isValid())
        return fail(error, u"操作日志无法写入：%1"_s.arg(db.errorMessage()));
    insert.bindInt64(1, stamp);
    const QString texts[] = {time,
                             entry.operatorName,
                             entry.workstation,
                             entry.event,
                             entry.certificate,
                             entry.babyName,
                             details,
                             QString::fromLatin1(hash.toHex())};
    for (int i = 0; i < 8; ++i)
        insert.bindText(i + 2, texts[i]);
    const int rc = insert.step();
    insert.reset();
    if (rc != SQLITE_DONE)
        return fail(error, u"操作日志无法写入：%1"_s.arg(db.errorMessage()));
    noteStamp(stamp);
    SqliteStatement noted(db.handle(),
                          u"INSERT INTO main.kx_audit_outbox (stamp, time, operator, workstation, event, "
                          u"certificate, baby_name, details, hash) VALUES (0, '', '', '', '', '', '', ?1, ?2) "
                          u"ON CONFLICT (stamp) DO UPDATE SET details = excluded.details, "
                          u"hash = excluded.hash"_s);
    if (!noted.isValid())
        return fail(error, u"操作日志无法写入：%1"_s.arg(db.errorMessage()));
    noted.bindText(1, QString::number(head.entries + 1));
    noted.bindText(2, QString::fromLatin1(hash.toHex()));
    if (noted.step() != SQLITE_DONE)
        return fail(error, u"操作日志无法写入：%1"_s.arg(db.errorMessage()));
    return true;
}

QStringList outboxFiles(const QString &trailPath)
{
    const QDir folder = QFileInfo(trailPath).absoluteDir();
    QStringList files;
    for (const QString &name : schema::standingFileNames())
        files << folder.filePath(name);
    // Missing until a ward records its first batch; a drain passes it by then.
    files << folder.filePath(schema::ledgerFileName());
    return files;
}

qint64 pendingCount(const QString &trailPath)
{
    qint64 count = 0;
    for (const QString &path : outboxFiles(trailPath)) {
        // A file cut short by a crash is not drained either (see attachOutbox).
        if (!QFileInfo::exists(path) || QFileInfo::exists(path + u"-journal"_s))
            continue;
        SqliteDatabase db;
        // Read-write without create: a hot journal is played back first.
        if (db.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK)
            return -1;
        sqlite3_busy_timeout(db.handle(), busyTimeoutMs);
        SqliteStatement has(db.handle(), u"SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = 'table' AND "
                                         u"name = '%1')"_s.arg(QString::fromLatin1(outboxTable)));
        if (!has.isValid() || has.step() != SQLITE_ROW)
            return -1;
        const bool exists = has.columnInt64(0) != 0;
        has.reset();
        if (!exists)
            continue;
        SqliteStatement rows(db.handle(),
                             u"SELECT count(*) FROM %1 WHERE stamp > 0"_s.arg(QString::fromLatin1(outboxTable)));
        if (!rows.isValid() || rows.step() != SQLITE_ROW)
            return -1;
        count += rows.columnInt64(0);
        rows.reset();
    }
    return count;
}

bool drain(const QString &trailPath, QString *error, qint64 *moved)
{
    return drainThen(trailPath, nullptr, moved, error);
}

namespace {

// The trail's last entry in the drain's own connection: its number and hash.
bool trailEnd(SqliteDatabase &db, Head *end, QString *error)
{
    SqliteStatement last(db.handle(), u"SELECT seq, hash FROM main.audit_entries ORDER BY seq DESC LIMIT 1"_s);
    if (!last.isValid())
        return fail(error, u"操作日志无法读取：%1"_s.arg(db.errorMessage()));
    const int rc = last.step();
    if (rc == SQLITE_ROW)
        *end = Head{last.columnInt64(0), last.columnText(1)};
    else if (rc != SQLITE_DONE)
        return fail(error, u"操作日志无法读取：%1"_s.arg(db.errorMessage()));
    return true;
}

QString storedHashOf(SqliteDatabase &db, const QString &schema, qint64 seq)
{
    SqliteStatement row(db.handle(), u"SELECT hash FROM %1.audit_entries WHERE seq = ?1"_s.arg(schema));
    if (!row.isValid())
        return {};
    row.bindInt64(1, seq);
    return row.step() == SQLITE_ROW ? row.columnText(0) : QString();
}

bool drainAll(const QString &trailPath, const QList<AuditEntry *> &thenEntries, const JoinedWrite *joined,
              qint64 *moved, QString *error)
{
    // Something to write besides what waits: the trail is opened even when nothing does.
    const bool writes = !thenEntries.isEmpty() || joined;
    if (moved)
        *moved = 0;
    QStringList files;
    for (const QString &path : outboxFiles(trailPath)) {
        if (QFileInfo::exists(path))
            files << path;
    }
    // Nothing to move and nothing to write: the trail is left alone (and
    // not made, when there is none yet).
    if (!writes && (files.isEmpty() || (!QFileInfo::exists(trailPath) && pendingCount(trailPath) == 0)))
        return true;
    const bool trailExisted = QFileInfo::exists(trailPath);
    if (!ensureFile(trailPath, error))
        return false;
    SqliteDatabase db;
    if (!openTrail(db, trailPath, error))
        return false;
    sqlite3_busy_timeout(db.handle(), busyTimeoutMs);
    db.exec("PRAGMA synchronous = FULL");

    QStringList schemas; // those with entries waiting
    QList<int> fileOf;
    QString registerSchema; // the register's, which keeps the trail's head
    QString joinedSchema;
    const QString joinedPath = joined ? QFileInfo(joined->path).absoluteFilePath() : QString();
    const QString registerPath = QFileInfo(registerFile(trailPath)).absoluteFilePath();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = u"kx_outbox%1"_s.arg(i);
        const bool isRegister = QFileInfo(files.at(i)).absoluteFilePath() == registerPath;
        bool attached = false;
        bool hasOutbox = false;
        if (!attachOutbox(db, files.at(i), name, isRegister, &attached, &hasOutbox, error))
            return false;
        if (!attached)
            continue;
        if (isRegister)
            registerSchema = name;
        if (hasOutbox) {
            schemas << name;
            fileOf << int(i);
        }
        if (QFileInfo(files.at(i)).absoluteFilePath() == joinedPath)
            joinedSchema = name;
    }
    if (joined && joinedSchema.isEmpty()) {
        // A file with no entries waiting joins all the same, for its change.
        joinedSchema = u"kx_joined"_s;
        SqliteStatement attach(db.handle(), u"ATTACH DATABASE ?1 AS kx_joined"_s);
        attach.bindText(1, QUrl::fromLocalFile(joinedPath).toString(QUrl::FullyEncoded) + u"?mode=rw"_s);
        const int rc = attach.isValid() ? attach.step() : attach.prepareResult();
        if (rc != SQLITE_DONE)
            return fail(error, u"无法打开“%1”：%2"_s.arg(native(joined->path), db.errorMessage()));
        db.exec("PRAGMA kx_joined.synchronous = FULL");
    }
    if (!writes && schemas.isEmpty())
        return true;

    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return fail(error, u"无法写入操作日志“%1”：%2"_s.arg(native(trailPath), db.errorMessage()));
    std::vector<Waiting> waiting;
    QList<Outbox> outboxes;
    for (qsizetype i = 0; i < schemas.size(); ++i) {
        Outbox outbox;
        if (!readOutbox(db, schemas.at(i), files.at(fileOf.at(i)), int(i), &waiting, &outbox, error))
            return false;
        outboxes << outbox;
    }
    if (!writes && waiting.empty())
        return true; // an empty outbox stays until the next drain with entries

    // Before anything is appended: the trail against the head the register
    // noted, and each outbox against its own. What does not fit is kept in
    // the register (the first break only) and the entries go in all the
    // same, so the ward's work never stops at a tampered trail.
    Head end;
    if (!trailEnd(db, &end, error))
        return false;
    std::optional<Break> broken;
    if (!registerSchema.isEmpty()) {
        std::optional<Head> noted;
        if (!readHead(db, registerSchema, "trail", &noted, error))
            return false;
        if (noted) {
            const QString atHead =
                noted->entries <= end.entries ? storedHashOf(db, u"main"_s, noted->entries) : QString();
            broken = judgeTrail(trailExisted, end.entries, atHead, *noted);
        }
    }
    // judgeWaiting also puts the entries in the order they were written.
    if (const std::optional<Break> forged = judgeWaiting(&waiting, outboxes, end.entries);
        forged && (!broken || forged->firstBad < broken->firstBad))
        broken = forged;
    if (broken && !registerSchema.isEmpty() && !noteBreak(db, registerSchema, *broken, error))
        return false;

    for (Waiting &one : waiting) {
        if (!appendStored(db, "main", one.time, one.details, &one.entry, error))
            return false;
    }
    for (const QString &name : std::as_const(schemas)) {
        const QByteArray drop = u"DROP TABLE %1.%2"_s.arg(name, QString::fromLatin1(outboxTable)).toLatin1();
        if (db.exec(drop.constData()) != SQLITE_OK)
            return fail(error, u"待记的操作日志无法移出：%1"_s.arg(db.errorMessage()));
    }
    if (joined && !joined->write(db, joinedSchema, error))
        return false;
    for (AuditEntry *entry : thenEntries)
        if (!appendIn(db, "main", entry, error))
            return false;
    if (!registerSchema.isEmpty()) {
        Head last;
        if (!trailEnd(db, &last, error) || !writeHead(db, registerSchema, "trail", last, error))
            return false;
    }
    if (!transaction.commit())
        return fail(error, u"无法写入操作日志“%1”：%2"_s.arg(native(trailPath), db.errorMessage()));
    if (moved)
        *moved = qint64(waiting.size());
    return true;
}

} // namespace

bool append(const QString &trailPath, AuditEntry *entry, QString *error)
{
    return drainThen(trailPath, entry, nullptr, error);
}

bool drainThen(const QString &trailPath, AuditEntry *then, qint64 *moved, QString *error)
{
    return drainAll(trailPath, then ? QList<AuditEntry *>{then} : QList<AuditEntry *>{}, nullptr, moved, error);
}

bool drainWith(const QString &trailPath, const JoinedWrite &joined, const QList<AuditEntry *> &then, QString *error)
{
    return drainAll(trailPath, then, &joined, nullptr, error);
}

} // namespace store::audit

namespace store::audit {

std::optional<Break> checkWaiting(const QString &trailPath, qint64 trailEntries, qint64 *count, QString *error)
{
    std::vector<Waiting> waiting;
    QList<Outbox> outboxes;
    for (const QString &path : outboxFiles(trailPath)) {
        // A file cut short by a crash is settled at start-up, as a drain leaves it.
        if (!QFileInfo::exists(path) || QFileInfo::exists(path + u"-journal"_s))
            continue;
        SqliteDatabase db;
        if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK) {
            fail(error, u"无法打开“%1”：%2"_s.arg(native(path), db.errorMessage()));
            return std::nullopt;
        }
        sqlite3_busy_timeout(db.handle(), busyTimeoutMs);
        SqliteStatement application(db.handle(), u"PRAGMA application_id"_s);
        if (!application.isValid() || application.step() != SQLITE_ROW ||
            qint32(application.columnInt64(0)) != kx::applicationId)
            continue; // not a record file: it holds no entry the program wrote
        application.reset();
        SqliteStatement table(db.handle(), u"SELECT EXISTS (SELECT 1 FROM sqlite_schema WHERE type = 'table' AND "
                                           u"name = '%1')"_s.arg(QString::fromLatin1(outboxTable)));
        if (!table.isValid() || table.step() != SQLITE_ROW) {
            fail(error, u"待记的操作日志无法读取：%1"_s.arg(db.errorMessage()));
            return std::nullopt;
        }
        const bool hasOutbox = table.columnInt64(0) != 0;
        table.reset();
        if (!hasOutbox)
            continue;
        Outbox outbox;
        QString readError;
        if (!readOutbox(db, u"main"_s, path, int(outboxes.size()), &waiting, &outbox, &readError)) {
            fail(error, readError);
            return std::nullopt;
        }
        outboxes << outbox;
    }
    if (count)
        *count = qint64(waiting.size());
    return judgeWaiting(&waiting, outboxes, trailEntries);
}

} // namespace store::audit
