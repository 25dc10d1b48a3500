/*
 * Keeps the blank-form ledger in one SQLite file: opening it creates or upgrades the schema,
 * writes only add rows, and reads give back batches, issues, spoils and the state of a serial.
 * Each public write hands a lambda to 写入, which runs it in the audit trail's transaction or in one
 * of its own, so that rows and audit entries are kept or dropped together. Writes report by text,
 * and an empty text means success. The file must have been opened before it is read or written,
 * since both work on the shared m_db.
 */
#include "ledger/core/ledger_file.h"

#include "ledger/core/form_serial.h"
#include "ledger/core/ledger_checks.h"
#include "store/audit_companion.h"
#include "store/audit_outbox.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"

#include <QFileInfo>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// Stored in kx_meta and compared on opening, so that another kind of file with the same
// application id is not taken for a ledger.
constexpr const char *kind = "blank-form-ledger";

// UNIQUE on replaces lets a batch be replaced only once, while NULL may repeat. UNIQUE on serial
// makes a second issue, or a second spoil, of one form fail at the insert; one issue and one spoil
// may stand side by side because they are in separate tables. The triggers also bind this program:
// an upgrade that had to change existing rows would be aborted by them.
const char *const schemaStatements[] = {
    "CREATE TABLE kx_meta (key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE batches (id INTEGER PRIMARY KEY, received_on TEXT NOT NULL, supplier TEXT NOT NULL, "
    "prefix TEXT NOT NULL, width INTEGER NOT NULL, first_no INTEGER NOT NULL, last_no INTEGER NOT NULL, "
    "count INTEGER NOT NULL, replaces INTEGER UNIQUE REFERENCES batches (id), note TEXT NOT NULL, "
    "operator TEXT NOT NULL, entered_at TEXT NOT NULL, "
    "CHECK (last_no >= first_no AND count = last_no - first_no + 1))",
    "CREATE TABLE issues (id INTEGER PRIMARY KEY, serial TEXT NOT NULL UNIQUE, prefix TEXT NOT NULL, "
    "width INTEGER NOT NULL, number INTEGER NOT NULL, record_id INTEGER NOT NULL, kind TEXT NOT NULL, "
    "reason TEXT NOT NULL, operator TEXT NOT NULL, issued_at TEXT NOT NULL, printed TEXT NOT NULL)",
    "CREATE TABLE spoiled (id INTEGER PRIMARY KEY, serial TEXT NOT NULL UNIQUE, prefix TEXT NOT NULL, "
    "width INTEGER NOT NULL, number INTEGER NOT NULL, reason TEXT NOT NULL, note TEXT NOT NULL, "
    "record_id INTEGER NOT NULL, operator TEXT NOT NULL, spoiled_at TEXT NOT NULL)",
    "CREATE INDEX issues_by_record ON issues (record_id)",
    "CREATE INDEX issues_by_time ON issues (issued_at)",
    "CREATE INDEX spoiled_by_record ON spoiled (record_id)",
    "CREATE INDEX spoiled_by_time ON spoiled (spoiled_at)",
    // The ledger is what an inspector reads: nothing in it is ever rewritten.
    "CREATE TRIGGER batches_kept_u BEFORE UPDATE ON batches BEGIN SELECT RAISE(ABORT, 'ledger rows are kept'); END",
    "CREATE TRIGGER batches_kept_d BEFORE DELETE ON batches BEGIN SELECT RAISE(ABORT, 'ledger rows are kept'); END",
    "CREATE TRIGGER issues_kept_u BEFORE UPDATE ON issues BEGIN SELECT RAISE(ABORT, 'ledger rows are kept'); END",
    "CREATE TRIGGER issues_kept_d BEFORE DELETE ON issues BEGIN SELECT RAISE(ABORT, 'ledger rows are kept'); END",
    "CREATE TRIGGER spoiled_kept_u BEFORE UPDATE ON spoiled BEGIN SELECT RAISE(ABORT, 'ledger rows are kept'); END",
    "CREATE TRIGGER spoiled_kept_d BEFORE DELETE ON spoiled BEGIN SELECT RAISE(ABORT, 'ledger rows are kept'); END",
};

// Since format 2: a reconciliation reads each form's uses in this order,
// straight from the indexes, with nothing to sort.
const char *const formIndexes[] = {
    "CREATE INDEX IF NOT EXISTS issues_by_form ON issues (prefix, width, number, issued_at)",
    "CREATE INDEX IF NOT EXISTS spoiled_by_form ON spoiled (prefix, width, number, spoiled_at)",
};

// Batches no later batch replaces.
const QString 有效批次 = u"(SELECT * FROM batches WHERE id NOT IN (SELECT replaces FROM batches "
                         u"WHERE replaces IS NOT NULL))"_s;

// A run of more than 18 digits takes the fallback as well. Width 0 keeps it out of stock, because
// 批次问题 refuses a batch without digits.
证件编号 拆分(const QString &serial)
{
    // A serial without digits is kept as typed; it lies in no batch.
    return 证件编号::解析(serial).value_or(证件编号{serial.trimmed(), 0, -1});
}

// Reads the first column of the first row as a number. No row gives 0, just as a stored 0 does.
qint64 single(const store::SqliteDatabase &db, const QString &sql, const QString &text = {})
{
    store::SqliteStatement statement(db.handle(), sql);
    // Tests for null and not for empty, so an empty text can still be bound.
    if (!text.isNull())
        statement.bindText(1, text);
    return statement.step() == SQLITE_ROW ? statement.columnInt64(0) : 0;
}

// Reads by position and depends on the column order of the query in 批次, whose last column is
// computed and not stored.
入库批次 读批次(const store::SqliteStatement &row)
{
    入库批次 batch;
    batch.id = row.columnInt64(0);
    batch.日期 = QDate::fromString(row.columnText(1), Qt::ISODate);
    batch.来源 = row.columnText(2);
    batch.前缀 = row.columnText(3);
    batch.位数 = int(row.columnInt64(4));
    batch.起号 = row.columnInt64(5);
    batch.止号 = row.columnInt64(6);
    batch.张数 = row.columnInt64(7);
    // NULL in the file is 0 in memory; 入库 turns it back when it writes.
    batch.更正 = row.columnIsNull(8) ? 0 : row.columnInt64(8);
    batch.说明 = row.columnText(9);
    batch.操作员 = row.columnText(10);
    batch.时间 = 读时间(row.columnText(11));
    batch.已被更正 = row.columnInt64(12) != 0;
    return batch;
}

// 读签发 takes these columns by position, so the two have to change together.
const QString 签发列 = u"id, serial, record_id, kind, reason, operator, issued_at, printed"_s;

签发记录 读签发(const store::SqliteStatement &row)
{
    return {row.columnInt64(0), row.columnText(1), row.columnInt64(2),        row.columnText(3),
            row.columnText(4),  row.columnText(5), 读时间(row.columnText(6)), row.columnText(7)};
}

// Tied in the same way to the positions in 读废证.
const QString 废证列 = u"id, serial, reason, note, record_id, operator, spoiled_at"_s;

废证记录 读废证(const store::SqliteStatement &row)
{
    return {row.columnInt64(0), row.columnText(1), row.columnText(2),        row.columnText(3),
            row.columnInt64(4), row.columnText(5), 读时间(row.columnText(6))};
}

// Runs a query and turns each row into a value with read. An empty bind suits a query without
// parameters. The loop ends at the first step that yields no row.
template <typename Row, typename Read>
QList<Row> rows(const store::SqliteDatabase &db, const QString &sql,
                const std::function<void(store::SqliteStatement &)> &bind, Read read)
{
    QList<Row> result;
    store::SqliteStatement statement(db.handle(), sql);
    if (bind)
        bind(statement);
    while (statement.step() == SQLITE_ROW)
        result.append(read(statement));
    return result;
}

} // namespace

// Fixed-width fields, largest unit first, make text order equal to time order: "2024-03-09
// 23:05:00" sorts before "2024-03-10 07:00:00". The comparisons and ORDER BY clauses on the time
// columns rely on this. Fractions of a second are dropped.
QString 时间文字(const QDateTime &time)
{
    return time.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Must use the same pattern as 时间文字; a text in another form gives an invalid time.
QDateTime 读时间(const QString &text)
{
    return QDateTime::fromString(text, u"yyyy-MM-dd HH:mm:ss"_s);
}

QString LedgerFile::fileName()
{
    return store::schema::ledgerFileName();
}

// A file that is missing or cannot be opened counts as off. Asking does not create a ledger, but
// it may upgrade one in the older format, since open does that whatever create says.
bool LedgerFile::isOn(const QString &path)
{
    if (!QFileInfo::exists(path))
        return false;
    LedgerFile file;
    return file.open(path, false, nullptr) && file.已启用();
}

// One batch is enough, even one replaced since. A ledger that has its tables but no batch yet is
// not on.
bool LedgerFile::已启用() const
{
    return single(m_db, u"SELECT EXISTS (SELECT 1 FROM batches)"_s) != 0;
}

// An empty database gets the whole schema if create is set. Any other file has to prove itself by
// application id, version and kind, in that order, before it is upgraded or used.
bool LedgerFile::open(const QString &path, bool create, QString *error)
{
    // Each refusal closes the database, so a failed open does not leave it held. The error pointer
    // may be null, as in isOn.
    const auto fail = [&](const QString &why) {
        m_db.close();
        if (error)
            *error = u"空白证件台账“%1”不能打开：%2"_s.arg(QFileInfo(path).fileName(), why);
        return false;
    };
    const bool existed = QFileInfo::exists(path);
    if (!existed && !create)
        return fail(u"文件不存在。"_s);
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (m_db.open(path, flags) != SQLITE_OK)
        return fail(store::kx::openFailureText(store::kx::failureOf(m_db.errorCode()), m_db.errorMessage()));
    m_path = path;
    // Another connection's lock is waited for up to two seconds before a statement fails as busy.
    sqlite3_busy_timeout(m_db.handle(), 2000);
    // SQLite keeps this setting per connection and not in the file, so it is made at each opening.
    m_db.exec("PRAGMA synchronous = FULL");
    // No application id and no schema objects mean a new or empty database. One with id 0 that
    // already has tables falls through to the application id test below.
    if (single(m_db, u"PRAGMA application_id"_s) == 0 && single(m_db, u"SELECT count(*) FROM sqlite_schema"_s) == 0) {
        if (!create)
            return fail(u"这不是空白证件台账。"_s);
        // Tables, indexes, kind and header numbers are committed as one, so no half-built ledger
        // is left to be opened later.
        store::SqliteTransaction transaction(m_db);
        for (const char *sql : schemaStatements)
            if (m_db.exec(sql) != SQLITE_OK)
                return fail(m_db.errorMessage());
        for (const char *sql : formIndexes)
            if (m_db.exec(sql) != SQLITE_OK)
                return fail(m_db.errorMessage());
        store::SqliteStatement meta(m_db.handle(), u"INSERT INTO kx_meta (key, value) VALUES ('kind', ?1)"_s);
        meta.bindText(1, QString::fromLatin1(kind));
        if (meta.step() != SQLITE_DONE)
            return fail(m_db.errorMessage());
        // Lets go of the insert before the header is set and the transaction committed.
        meta = store::SqliteStatement();
        const QByteArray header = QByteArrayLiteral("PRAGMA application_id = ") +
                                  QByteArray::number(store::kx::applicationId) +
                                  QByteArrayLiteral("; PRAGMA user_version = ") + QByteArray::number(formatVersion);
        if (m_db.exec(header.constData()) != SQLITE_OK || !transaction.commit())
            return fail(m_db.errorMessage());
        return true;
    }
    if (qint32(single(m_db, u"PRAGMA application_id"_s)) != store::kx::applicationId)
        return fail(u"这不是本系统的数据文件。"_s);
    // Comes after the application id test because the version number of a foreign file says
    // nothing here. An older version passes and is upgraded below.
    if (single(m_db, u"PRAGMA user_version"_s) > formatVersion)
        return fail(u"文件由较新版本的程序建立，本程序无法读取。"_s);
    {
        // The inner block ends this statement before the upgrade starts its transaction.
        store::SqliteStatement meta(m_db.handle(), u"SELECT value FROM kx_meta WHERE key = 'kind'"_s);
        if (meta.step() != SQLITE_ROW || meta.columnText(0) != QString::fromLatin1(kind))
            return fail(u"这不是空白证件台账。"_s);
    }
    if (single(m_db, u"PRAGMA user_version"_s) < formatVersion) {
        // Format 1 lacked the indexes a reconciliation reads by; the rows are the same.
        store::SqliteTransaction transaction(m_db);
        for (const char *sql : formIndexes)
            if (m_db.exec(sql) != SQLITE_OK)
                return fail(m_db.errorMessage());
        // The version rises in the same transaction that adds the indexes, so a file marked with
        // the new version has them.
        const QByteArray version = QByteArrayLiteral("PRAGMA user_version = ") + QByteArray::number(formatVersion);
        if (m_db.exec(version.constData()) != SQLITE_OK || !transaction.commit())
            return fail(m_db.errorMessage());
    }
    return true;
}

// Runs write together with its audit entries. With m_trail set, both go through drainWith; without
// it, both go into a transaction on m_db. write returns an empty text to go ahead, or the reason
// to stop, which is passed on to the caller. Null audits are skipped, so a caller without one may
// pass nullptr.
QString LedgerFile::写入(const std::function<QString(store::SqliteDatabase &)> &write,
                         QList<const store::AuditCompanion *> audits)
{
    QString error;
    if (!m_trail.isEmpty()) {
        // The rows and their entries in the trail's own transaction, the
        // ledger attached to it: one durable write for both.
        QList<store::AuditEntry *> entries;
        for (const store::AuditCompanion *audit : audits)
            if (audit) {
                // Tested before anything is written: on this route a companion that has no entry
                // to give stops the whole write.
                if (!audit->auditEntry())
                    return u"操作日志不能写入，台账没有改动。"_s;
                entries.append(audit->auditEntry());
            }
        // Kept outside the lambda so that a refusal by write reaches the clerk in its own words.
        // If it is still empty after a failure, the cause lies elsewhere and error is told
        // instead.
        QString why;
        const store::audit::JoinedWrite joined{m_path, [&](store::SqliteDatabase &db, const QString &, QString *) {
                                                   why = write(db);
                                                   return why.isEmpty();
                                               }};
        if (store::audit::drainWith(m_trail, joined, entries, &error))
            return {};
        return why.isEmpty() ? u"空白证件台账不能写入：%1"_s.arg(error) : why;
    }
    // All companions are prepared before the transaction begins; their entries are written inside
    // it, after the rows.
    for (const store::AuditCompanion *audit : audits)
        if (audit && !audit->prepare(m_db, &error))
            return u"操作日志不能写入：%1"_s.arg(error);
    store::SqliteTransaction transaction(m_db);
    if (!transaction.isActive())
        return u"空白证件台账正被使用，请稍后再试（%1）。"_s.arg(m_db.errorMessage());
    if (const QString why = write(m_db); !why.isEmpty())
        return why;
    // A failed entry returns before the commit, so the ledger rows are not kept either.
    for (const store::AuditCompanion *audit : audits)
        if (audit && !audit->write(m_db, &error))
            return u"操作日志不能写入，台账没有改动：%1"_s.arg(error);
    if (!transaction.commit())
        return u"空白证件台账不能写入：%1"_s.arg(m_db.errorMessage());
    return {};
}

// The tests against other batches run inside the lambda, in the same transaction as the insert, so
// they judge the ledger the row is added to. 批次问题 needs no database and comes first.
QString LedgerFile::入库(const 入库批次 &batch, const store::AuditCompanion *audit)
{
    if (const QString why = 批次问题(batch); !why.isEmpty())
        return why;
    return 写入(
        [&](store::SqliteDatabase &db) -> QString {
            if (batch.更正 != 0) {
                // Looking in 有效批次 and not in the whole table refuses an unknown id and an already
                // replaced batch with one query.
                store::SqliteStatement replaced(db.handle(),
                                                u"SELECT EXISTS (SELECT 1 FROM %1 WHERE id = ?1)"_s.arg(有效批次));
                replaced.bindInt64(1, batch.更正);
                if (replaced.step() != SQLITE_ROW || replaced.columnInt64(0) == 0)
                    return u"要更正的第%1批已被更正或不存在，没有入库！"_s.arg(batch.更正);
            }
            // Two ranges meet when each begins no later than the other ends: 101–200 and 200–250
            // share 200, since 101 <= 250 and 200 >= 200. Batches replaced earlier are left out by
            // 有效批次, and ?5 exempts the one being replaced now, whose numbers the new batch may
            // well repeat. With ?5 NULL, "id IS NOT NULL" holds for each row, so no batch is
            // exempt; "<>" would match none.
            store::SqliteStatement overlap(
                db.handle(), u"SELECT id, first_no, last_no FROM %1 WHERE prefix = ?1 AND width = ?2 AND first_no "
                             u"<= ?4 AND last_no >= ?3 AND id IS NOT ?5 ORDER BY id LIMIT 1"_s.arg(有效批次));
            overlap.bindText(1, batch.前缀);
            overlap.bindInt64(2, batch.位数);
            overlap.bindInt64(3, batch.起号);
            overlap.bindInt64(4, batch.止号);
            if (batch.更正 != 0)
                overlap.bindInt64(5, batch.更正);
            else
                overlap.bindNull(5);
            if (overlap.step() == SQLITE_ROW)
                return u"号段%1–%2与第%3批（%4–%5）重叠，没有入库！"_s.arg(batch.起始编号(), batch.终止编号())
                    .arg(overlap.columnInt64(0))
                    .arg(证件编号{batch.前缀, batch.位数, overlap.columnInt64(1)}.文字(),
                         证件编号{batch.前缀, batch.位数, overlap.columnInt64(2)}.文字());
            overlap = store::SqliteStatement();
            store::SqliteStatement insert(
                db.handle(), u"INSERT INTO batches (received_on, supplier, prefix, width, first_no, last_no, count, "
                             u"replaces, note, operator, entered_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                             u"?10, ?11)"_s);
            insert.bindText(1, batch.日期.toString(Qt::ISODate));
            insert.bindText(2, batch.来源.trimmed());
            insert.bindText(3, batch.前缀);
            insert.bindInt64(4, batch.位数);
            insert.bindInt64(5, batch.起号);
            insert.bindInt64(6, batch.止号);
            insert.bindInt64(7, batch.张数);
            // NULL and not 0, because UNIQUE lets NULL repeat but would accept 0 only once.
            if (batch.更正 != 0)
                insert.bindInt64(8, batch.更正);
            else
                insert.bindNull(8);
            insert.bindText(9, batch.说明);
            insert.bindText(10, batch.操作员);
            insert.bindText(11, 时间文字(batch.时间));
            if (insert.step() != SQLITE_DONE)
                return u"入库没有记下：%1"_s.arg(db.errorMessage());
            return {};
        },
        {audit});
}

// Keeps the serial whole and in parts: the whole text carries the uniqueness rule and the
// look-ups, the parts let forms be read in number order. It opens no transaction itself and counts
// on being called through 写入.
QString LedgerFile::插入签发(store::SqliteDatabase &db, const 签发记录 &issue)
{
    if (const QString why = 签发问题(issue); !why.isEmpty())
        return why;
    const 证件编号 serial = 拆分(issue.编号);
    store::SqliteStatement insert(db.handle(),
                                  u"INSERT INTO issues (serial, prefix, width, number, record_id, kind, reason, "
                                  u"operator, issued_at, printed) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"_s);
    insert.bindText(1, issue.编号.trimmed());
    insert.bindText(2, serial.前缀);
    insert.bindInt64(3, serial.位数);
    insert.bindInt64(4, serial.号码);
    insert.bindInt64(5, issue.记录);
    insert.bindText(6, issue.方式);
    insert.bindText(7, issue.原因);
    insert.bindText(8, issue.操作员);
    insert.bindText(9, 时间文字(issue.时间));
    insert.bindText(10, issue.打印内容);
    if (insert.step() == SQLITE_DONE)
        return {};
    // The low byte is SQLite's primary result code, so extended codes match too:
    // SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
    if ((db.errorCode() & 0xff) == SQLITE_CONSTRAINT)
        return 重复签发文字(issue.编号);
    return u"签发没有记下：%1"_s.arg(db.errorMessage());
}

// Works as 插入签发 does, on the other table. It does not ask whether the form was issued or received,
// so a form in no batch can be spoiled too.
QString LedgerFile::插入废证(store::SqliteDatabase &db, const 废证记录 &spoiled)
{
    if (const QString why = 废证问题(spoiled); !why.isEmpty())
        return why;
    const 证件编号 serial = 拆分(spoiled.编号);
    store::SqliteStatement insert(db.handle(),
                                  u"INSERT INTO spoiled (serial, prefix, width, number, reason, note, record_id, "
                                  u"operator, spoiled_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"_s);
    insert.bindText(1, spoiled.编号.trimmed());
    insert.bindText(2, serial.前缀);
    insert.bindInt64(3, serial.位数);
    insert.bindInt64(4, serial.号码);
    insert.bindText(5, spoiled.原因);
    insert.bindText(6, spoiled.说明.trimmed());
    insert.bindInt64(7, spoiled.记录);
    insert.bindText(8, spoiled.操作员);
    insert.bindText(9, 时间文字(spoiled.时间));
    if (insert.step() == SQLITE_DONE)
        return {};
    // Masked to the primary code, as in 插入签发.
    if ((db.errorCode() & 0xff) == SQLITE_CONSTRAINT)
        return 重复作废文字(spoiled.编号);
    return u"废证没有记下：%1"_s.arg(db.errorMessage());
}

QString LedgerFile::签发(const 签发记录 &issue, QList<const store::AuditCompanion *> audits)
{
    return 写入([&](store::SqliteDatabase &db) { return 插入签发(db, issue); }, std::move(audits));
}

QString LedgerFile::作废(const 废证记录 &spoiled, const store::AuditCompanion *audit)
{
    return 写入([&](store::SqliteDatabase &db) { return 插入废证(db, spoiled); }, {audit});
}

// Spoils one form and issues another as a single write. If the new serial has been issued before,
// the refusal from 插入签发 undoes the spoil as well, and the old form keeps its state.
QString LedgerFile::换证(const 废证记录 &spoiled, const 签发记录 &issue, QList<const store::AuditCompanion *> audits)
{
    return 写入(
        [&](store::SqliteDatabase &db) {
            const QString why = 插入废证(db, spoiled);
            return why.isEmpty() ? 插入签发(db, issue) : why;
        },
        std::move(audits));
}

// Uses come before stock: the issue and the spoil are looked up first, and only a serial with
// neither is searched for in the batches.
证件状态 LedgerFile::状态(const QString &serial) const
{
    const QString text = serial.trimmed();
    // A form issued and then spoiled (a reprint) is spoiled; the reverse
    // order, a spoiled form used after all, leaves it issued.
    std::optional<证件状态> issuedState;
    QString issuedAt;
    {
        store::SqliteStatement issued(m_db.handle(),
                                      u"SELECT record_id, operator, issued_at FROM issues WHERE serial = ?1"_s);
        issued.bindText(1, text);
        if (issued.step() == SQLITE_ROW) {
            issuedAt = issued.columnText(2);
            issuedState = 证件状态{证件状况::已签发, issued.columnInt64(0), issued.columnText(1), 读时间(issuedAt)};
        }
    }
    {
        store::SqliteStatement spoiled(m_db.handle(),
                                       u"SELECT record_id, operator, spoiled_at FROM spoiled WHERE serial = ?1"_s);
        spoiled.bindText(1, text);
        // Times are compared as text. A tie goes to the spoil, so a form issued and spoiled within
        // the same second counts as spoiled.
        if (spoiled.step() == SQLITE_ROW && (!issuedState || spoiled.columnText(2) >= issuedAt))
            return {证件状况::已作废, spoiled.columnInt64(0), spoiled.columnText(1), 读时间(spoiled.columnText(2))};
    }
    if (issuedState)
        return *issuedState;
    // Text that cannot be split is in no batch, and the default state says 不在库存.
    const std::optional<证件编号> parsed = 证件编号::解析(text);
    if (!parsed)
        return {};
    // The width has to match as well as the prefix: Q000123 is not in a batch of nine-digit
    // numbers, even if 123 lies within its range.
    store::SqliteStatement stock(m_db.handle(), u"SELECT EXISTS (SELECT 1 FROM %1 WHERE prefix = ?1 AND width = ?2 "
                                                u"AND ?3 BETWEEN first_no AND last_no)"_s.arg(有效批次));
    stock.bindText(1, parsed->前缀);
    stock.bindInt64(2, parsed->位数);
    stock.bindInt64(3, parsed->号码);
    if (stock.step() == SQLITE_ROW && stock.columnInt64(0) != 0)
        return {证件状况::在库, 0, {}, {}};
    return {};
}

// Replaced batches are listed too; the last column tells them apart and fills 已被更正.
QList<入库批次> LedgerFile::批次() const
{
    return rows<入库批次>(
        m_db,
        u"SELECT id, received_on, supplier, prefix, width, first_no, last_no, count, replaces, note, operator, "
        u"entered_at, id IN (SELECT replaces FROM batches WHERE replaces IS NOT NULL) FROM batches ORDER BY id"_s,
        {}, 读批次);
}

// Pages run from the newest id down. beforeId 0 gives the first page, and the last id of a page
// leads to the next: with ids 1 to 50 and a limit of 20, the first page is 50 to 31, and beforeId
// 31 gives 30 to 11. Rows added meanwhile do not shift the later pages.
QList<签发记录> LedgerFile::签发页(qint64 beforeId, int limit) const
{
    return rows<签发记录>(
        m_db, u"SELECT %1 FROM issues WHERE ?1 = 0 OR id < ?1 ORDER BY id DESC LIMIT ?2"_s.arg(签发列),
        [&](store::SqliteStatement &s) {
            s.bindInt64(1, beforeId);
            s.bindInt64(2, limit);
        },
        读签发);
}

QList<废证记录> LedgerFile::废证() const
{
    return rows<废证记录>(m_db, u"SELECT %1 FROM spoiled ORDER BY id DESC"_s.arg(废证列), {}, 读废证);
}

// Oldest first; the id settles the order of issues within the same second.
QList<签发记录> LedgerFile::记录签发(qint64 recordId) const
{
    return rows<签发记录>(
        m_db, u"SELECT %1 FROM issues WHERE record_id = ?1 ORDER BY issued_at, id"_s.arg(签发列),
        [&](store::SqliteStatement &s) { s.bindInt64(1, recordId); }, 读签发);
}

QList<废证记录> LedgerFile::记录废证(qint64 recordId) const
{
    return rows<废证记录>(
        m_db, u"SELECT %1 FROM spoiled WHERE record_id = ?1 ORDER BY spoiled_at, id"_s.arg(废证列),
        [&](store::SqliteStatement &s) { s.bindInt64(1, recordId); }, 读废证);
}

// UNION drops repeats, so a record that was issued the form and also had it spoiled comes once.
// Record 0 stands for a blank form and is left out. Two ids at most come back, as a serial is
// unique in each table.
QList<qint64> LedgerFile::编号所属记录(const QString &serial) const
{
    return rows<qint64>(
        m_db,
        u"SELECT record_id FROM issues WHERE serial = ?1 AND record_id != 0 UNION SELECT record_id FROM spoiled "
        u"WHERE serial = ?1 AND record_id != 0"_s,
        [&](store::SqliteStatement &s) { s.bindText(1, serial.trimmed()); },
        [](const store::SqliteStatement &s) { return s.columnInt64(0); });
}

// Hands each use before end to visit as it is read, without building a list, so the uses of one
// form arrive together and in time order. end is exclusive and compared as text, so it has to be
// written as 时间文字 writes times, or as the leading part: "2024-05-01" leaves out that whole day.
QString LedgerFile::逐次用证(const QString &end, const std::function<void(const 用证 &)> &visit) const
{
    // Both halves come in index order, so SQLite merges them without sorting.
    store::SqliteStatement uses(
        m_db.handle(), u"SELECT prefix, width, number, issued_at AS at, 0 AS spoil FROM issues WHERE issued_at < ?1 "
                       u"UNION ALL SELECT prefix, width, number, spoiled_at, 1 FROM spoiled WHERE spoiled_at < ?1 "
                       u"ORDER BY prefix, width, number, at"_s);
    uses.bindText(1, end);
    int rc = SQLITE_ROW;
    while ((rc = uses.step()) == SQLITE_ROW)
        visit({uses.columnUtf8(0), int(uses.columnInt64(1)), uses.columnInt64(2), uses.columnUtf8(3),
               uses.columnInt64(4) != 0});
    // visit may already have been called when a read fails, so what it gathered is complete only
    // if the returned text is empty.
    if (rc != SQLITE_DONE)
        return u"空白证件台账不能读取：%1"_s.arg(m_db.errorMessage());
    return {};
}

} // namespace ledger
