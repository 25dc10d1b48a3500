/*
 * Brings an archive's ledger into the local one in three steps that share m_rows: 检查 compares the
 * two files, 附加 attaches both to the register's connection, and 并入 copies the rows there. The
 * later two do nothing and return empty while m_rows is false, so 检查 has to run first on the same
 * object. The transaction is the caller's: 并入 neither commits nor rolls back.
 */
#include "ledger/core/ledger_merge.h"

#include "ledger/core/ledger_file.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

constexpr int 最多列出 = 20;

// SQLite reads the mode only from a file: URI. Percent-encoding keeps a ? or # in a folder name
// from being taken for the end of the path.
QString uriOf(const QString &path, const char *mode)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) + u"?mode="_s +
           QString::fromLatin1(mode);
}

bool attach(store::SqliteDatabase &db, const QString &path, const char *mode, const QString &name)
{
    store::SqliteStatement statement(db.handle(), u"ATTACH DATABASE ?1 AS %1"_s.arg(name));
    statement.bindText(1, uriOf(path, mode));
    return statement.isValid() && statement.step() == SQLITE_DONE;
}

QString live(const QString &schema)
{
    // The inner IS NOT NULL is needed because NOT IN over a list holding a NULL is never true: one
    // batch that replaces nothing would empty the whole result.
    return u"(SELECT * FROM %1.batches WHERE id NOT IN (SELECT replaces FROM %1.batches WHERE replaces IS NOT NULL))"_s
        .arg(schema);
}

QStringList column(store::SqliteDatabase &db, const QString &sql)
{
    QStringList texts;
    store::SqliteStatement statement(db.handle(), sql);
    while (statement.step() == SQLITE_ROW)
        texts << statement.columnText(0);
    return texts;
}

// With 25 serials this gives the first 20 joined by 、 and then 等25张: the number is the total, not
// the remainder.
QString 列举(const QStringList &serials)
{
    QString text = serials.mid(0, 最多列出).join(u'、');
    if (serials.size() > 最多列出)
        text += u"等%1张"_s.arg(serials.size());
    return text;
}

} // namespace

QString 台账合并::检查()
{
    LedgerFile archived;
    QString error;
    if (!archived.open(m_archived, false, &error))
        return error;
    // Issues or spoiled forms count as content even without a batch. An archive ledger with none
    // of the three returns before a local file is created.
    m_rows = archived.已启用() || !archived.签发页(0, 1).isEmpty() || !archived.废证().isEmpty();
    if (!m_rows)
        return {};
    if (!QFileInfo::exists(m_here)) {
        LedgerFile made;
        if (!made.open(m_here, true, &error))
            return error;
        m_made = true;
    }
    LedgerFile here;
    if (!here.open(m_here, false, &error))
        return error;
    store::SqliteDatabase &db = here.database();
    if (!attach(db, m_archived, "ro", u"archived"_s))
        return u"备份中的空白证件台账不能读取：%1"_s.arg(db.errorMessage());
    QStringList problems;
    // main is the local ledger, as the archive is attached to its connection. The same issue
    // present in both files is a conflict too, while 并入 passes over an identical batch.
    if (const QStringList twice = column(db, u"SELECT a.serial FROM archived.issues a JOIN main.issues m "
                                             u"ON m.serial = a.serial ORDER BY a.serial"_s);
        !twice.isEmpty())
        problems << u"证件%1在本机已经签发，合并后将签发两次。"_s.arg(列举(twice));
    if (const QStringList twice = column(db, u"SELECT a.serial FROM archived.spoiled a JOIN main.spoiled m "
                                             u"ON m.serial = a.serial ORDER BY a.serial"_s);
        !twice.isEmpty())
        problems << u"证件%1在本机已登记为废证。"_s.arg(列举(twice));
    // The same batch in both (an archive of this ward) is the same stock;
    // any other overlap would count forms twice.
    if (const QStringList overlaps = column(
            db, u"SELECT a.prefix || printf('%0*d', a.width, a.first_no) || '–' || a.prefix || "
                u"printf('%0*d', a.width, a.last_no) FROM %1 a JOIN %2 m ON m.prefix = a.prefix AND m.width = "
                u"a.width AND m.first_no <= a.last_no AND m.last_no >= a.first_no WHERE NOT (m.first_no = "
                u"a.first_no AND m.last_no = a.last_no) ORDER BY a.id"_s.arg(live(u"archived"_s), live(u"main"_s)));
        !overlaps.isEmpty())
        problems << u"备份中入库的号段%1与本机的号段重叠。"_s.arg(列举(overlaps));
    db.exec("DETACH DATABASE archived");
    if (problems.isEmpty())
        return {};
    return u"备份中的空白证件台账与本机的台账冲突，没有合并任何记录：\n"_s + problems.join(u'\n');
}

QString 台账合并::附加(store::SqliteDatabase &db) const
{
    if (!m_rows)
        return {};
    if (!attach(db, m_here, "rw", u"kx_ledger"_s) || !attach(db, m_archived, "ro", u"kx_archived_ledger"_s))
        return u"空白证件台账不能打开：%1"_s.arg(db.errorMessage());
    // The setting belongs to this connection and this attached database, and SQLite refuses to
    // change it inside a transaction, so it cannot wait for 并入.
    db.exec("PRAGMA kx_ledger.synchronous = FULL");
    return {};
}

QString 台账合并::并入(store::SqliteDatabase &db, qint64 appended) const
{
    if (!m_rows)
        return {};
    // The archive's records went in in their order, one after another: the
    // k-th of them is the k-th of the rows just added.
    qint64 base = 0;
    {
        if (db.exec("CREATE TEMP TABLE kx_merge_ids (old INTEGER PRIMARY KEY, k INTEGER NOT NULL)") != SQLITE_OK ||
            db.exec("INSERT INTO temp.kx_merge_ids SELECT kx_id, row_number() OVER (ORDER BY kx_id) FROM "
                    "kx_source.kx_records") != SQLITE_OK)
            return u"备份中的空白证件台账不能合并：%1"_s.arg(db.errorMessage());
        store::SqliteStatement last(db.handle(), u"SELECT coalesce(max(kx_id), 0) FROM main.kx_records"_s);
        if (last.step() != SQLITE_ROW)
            return u"备份中的空白证件台账不能合并：%1"_s.arg(db.errorMessage());
        // With archive ids 5, 9 and 12, appended 3 and a highest id of 103, base is 100 and the
        // records map to 101, 102 and 103. This holds only while the added ids are consecutive and
        // the highest in the table.
        base = last.columnInt64(0) - appended;
    }
    // SQL text, so a statement using it must call its source x. A record_id with no row in the map
    // becomes 0.
    const QString newId = u"coalesce((SELECT %1 + k FROM temp.kx_merge_ids WHERE old = x.record_id), 0)"_s.arg(base);
    // Ids are left out so that the local ledger assigns its own; replaces is NULL because it would
    // hold an id from the archive's numbering, and replaced batches are not copied.
    const QString statements[] = {
        u"INSERT INTO kx_ledger.batches (received_on, supplier, prefix, width, first_no, last_no, count, replaces, "
        u"note, operator, entered_at) SELECT a.received_on, a.supplier, a.prefix, a.width, a.first_no, a.last_no, "
        u"a.count, NULL, a.note, a.operator, a.entered_at FROM %1 a WHERE NOT EXISTS (SELECT 1 FROM %2 m WHERE "
        u"m.prefix = a.prefix AND m.width = a.width AND m.first_no = a.first_no AND m.last_no = a.last_no) "
        u"ORDER BY a.id"_s.arg(live(u"kx_archived_ledger"_s), live(u"kx_ledger"_s)),
        u"INSERT INTO kx_ledger.issues (serial, prefix, width, number, record_id, kind, reason, operator, "
        u"issued_at, printed) SELECT x.serial, x.prefix, x.width, x.number, %1, x.kind, x.reason, x.operator, "
        u"x.issued_at, x.printed FROM kx_archived_ledger.issues x ORDER BY x.id"_s.arg(newId),
        u"INSERT INTO kx_ledger.spoiled (serial, prefix, width, number, reason, note, record_id, operator, "
        u"spoiled_at) SELECT x.serial, x.prefix, x.width, x.number, x.reason, x.note, %1, x.operator, "
        u"x.spoiled_at FROM kx_archived_ledger.spoiled x ORDER BY x.id"_s.arg(newId),
    };
    // Runs on each return below. The loop's statement is closed by then, so nothing still reads
    // the map when it is dropped.
    const auto dropMap = qScopeGuard([&db] { db.exec("DROP TABLE IF EXISTS temp.kx_merge_ids"); });
    for (const QString &sql : statements) {
        store::SqliteStatement statement(db.handle(), sql);
        // The mask reduces an extended result code to its primary one: 2067, a UNIQUE violation,
        // gives 19, SQLITE_CONSTRAINT.
        if (!statement.isValid() || statement.step() != SQLITE_DONE) {
            // A form another program issued meanwhile is still refused here.
            if ((db.errorCode() & 0xff) == SQLITE_CONSTRAINT)
                return u"备份中的空白证件台账与本机的台账冲突（同一张证件签发两次），没有合并任何记录。"_s;
            return u"备份中的空白证件台账不能合并：%1"_s.arg(db.errorMessage());
        }
    }
    return {};
}

} // namespace ledger
