/*
 * Brings an archived blank-form ledger into the server's tables, either refusing on a conflict or
 * keeping what the server already holds. Two entries differ in one flag and share one routine: it
 * reads the archive, collects the overlaps, then inserts batches, issues and spoiled forms.
 * Archived record ids are translated by pairing the archived register's ids, in order, with the
 * ids the caller passes in. No transaction is opened here and the batch lock ends with one, so the
 * caller must hold it open for the lock to cover the inserts and a failure half way to be undone.
 */
#include "server/server_ledger.h"
#include "server/server_ledger_sql.h"

#include "ledger/core/ledger_file.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

#include <QHash>
#include <QSet>

#include <sqlite3.h>

#include <tuple>

using namespace Qt::StringLiterals;

namespace server {

namespace {

// Messages name this many items and then give the total: 25 serials print as the first 20 followed
// by 等25张.
constexpr int 最多列出 = 20;

QString 列举(const QStringList &items)
{
    QString text = items.mid(0, 最多列出).join(u'、');
    if (items.size() > 最多列出)
        text += u"等%1张"_s.arg(items.size());
    return text;
}

// A text[] literal: every element quoted, its quotes and backslashes escaped.
PgParam textArray(const QStringList &items)
{
    QByteArrayList quoted;
    for (const QString &item : items) {
        QByteArray element = item.toUtf8();
        // Backslashes must be doubled first; done after the quotes, the ones that escape a quote
        // would be doubled too and the quote left bare.
        element.replace('\\', "\\\\").replace('"', "\\\"");
        quoted << '"' + element + '"';
    }
    return '{' + quoted.join(',') + '}';
}

QStringList serialsOf(const ledger::LedgerFile &file, const char *table)
{
    QStringList serials;
    store::SqliteStatement rows(file.database().handle(),
                                u"SELECT serial FROM %1 ORDER BY serial"_s.arg(QString::fromLatin1(table)));
    while (rows.step() == SQLITE_ROW)
        serials << rows.columnText(0);
    return serials;
}

} // namespace

// Merging: a single conflict refuses the archive before its first batch, issue or spoiled form is
// inserted.
QString ServerLedger::并入备份台账(const QString &archivedLedger, const QString &archivedRegister,
                                   const std::vector<qint64> &added)
{
    return 带入备份台账(archivedLedger, archivedRegister, added, false);
}

// Restoring: serials already on the server stay as they are, and the rest of the archive is added
// around them.
QString ServerLedger::恢复备份台账(const QString &archivedLedger, const QString &archivedRegister,
                                   const std::vector<qint64> &added)
{
    return 带入备份台账(archivedLedger, archivedRegister, added, true);
}

QString ServerLedger::带入备份台账(const QString &archivedLedger, const QString &archivedRegister,
                                   const std::vector<qint64> &added, bool keepWhatIsHere)
{
    const QString action = keepWhatIsHere ? u"恢复空白证件台账"_s : u"合并空白证件台账"_s;
    ledger::LedgerFile archived;
    QString error;
    if (!archived.open(archivedLedger, false, &error))
        return error;
    const QList<ledger::入库批次> batches = archived.批次();
    const QStringList issued = serialsOf(archived, "issues");
    const QStringList spoiled = serialsOf(archived, "spoiled");
    // An archive with nothing in its ledger succeeds here, before tables are created or the lock
    // is taken.
    if (batches.isEmpty() && issued.isEmpty() && spoiled.isEmpty())
        return {};
    // A register set up before the ledger: the tables come with it.
    if (!hasTables())
        if (error = 建表(action); !error.isEmpty())
            return error;
    // No batch is added beside the merge's while its overlaps are looked at.
    if (!m_connection->run(ledger_sql::batchTurn, {}, action, &error))
        return error;

    QStringList problems;
    // No value means the query failed; an empty list means no serial is in both ledgers.
    const auto both = [&](const QByteArray &table, const QStringList &serials) -> std::optional<QStringList> {
        if (serials.isEmpty())
            return QStringList();
        const PgResult r = m_connection->exec("SELECT serial FROM " + table +
                                                  " WHERE serial = ANY($1::text[]) "
                                                  "ORDER BY serial",
                                              {textArray(serials)});
        if (!r.ok())
            return std::nullopt;
        QStringList found;
        for (int row = 0; row < r.rows(); ++row)
            found << r.text(row, 0);
        return found;
    };
    const auto twiceIssued = both("ledger_issues", issued);
    const auto twiceSpoiled = both("ledger_spoiled", spoiled);
    if (!twiceIssued || !twiceSpoiled)
        return m_connection->failure(action);
    if (!twiceIssued->isEmpty())
        problems << u"证件%1在服务器上已经签发，合并后将签发两次。"_s.arg(列举(*twiceIssued));
    if (!twiceSpoiled->isEmpty())
        problems << u"证件%1在服务器上已登记为废证。"_s.arg(列举(*twiceSpoiled));
    // The same batch in both (an archive of this ward) is the same stock;
    // any other overlap would count forms twice.
    QStringList overlaps;
    QList<ledger::入库批次> newBatches;
    for (const ledger::入库批次 &b : batches) {
        // A corrected batch is neither compared nor carried over, so the batches inserted below
        // need no link to one they replace.
        if (b.已被更正)
            continue;
        // Two ranges overlap when each begins no later than the other ends. For an archived
        // 100–199, a server batch 100–199 gives true and false, one of 150–249 gives false and
        // true, and no overlap gives NULL for both, which makes the batch new.
        const PgResult r = m_connection->exec(
            "SELECT bool_or(first_no = $3 AND last_no = $4), bool_or(NOT (first_no = $3 AND last_no = $4)) FROM " +
                ledger_sql::liveBatches + " m WHERE prefix = $1 AND width = $2 AND first_no <= $4 AND last_no >= $3",
            {b.前缀.toUtf8(), QByteArray::number(b.位数), QByteArray::number(b.起号), QByteArray::number(b.止号)});
        if (!r.ok() || r.rows() != 1)
            return m_connection->failure(action, r);
        // A partial overlap outweighs an exact match: a range that equals one live batch and also
        // crosses another is still reported.
        if (r.value(0, 1)[0] == 't')
            overlaps << b.起始编号() + u'–' + b.终止编号();
        else if (r.value(0, 0)[0] != 't')
            newBatches << b;
    }
    if (!overlaps.isEmpty())
        problems << u"备份中入库的号段%1与服务器上的号段重叠。"_s.arg(列举(overlaps));
    // A restore goes on from here: an overlapping batch was left out of newBatches, and serials
    // the server holds are passed over in the last loop.
    if (!problems.isEmpty() && !keepWhatIsHere)
        return u"备份中的空白证件台账与服务器上的台账冲突，没有合并任何记录：\n"_s + problems.join(u'\n');
    const QSet<QString> issuedHere(twiceIssued->cbegin(), twiceIssued->cend());
    const QSet<QString> spoiledHere(twiceSpoiled->cbegin(), twiceSpoiled->cend());

    for (const ledger::入库批次 &b : std::as_const(newBatches))
        if (!m_connection->run(
                "INSERT INTO ledger_batches (received_on, supplier, prefix, width, first_no, last_no, count, "
                "replaces, note, operator, entered_at) VALUES ($1, $2, $3, $4, $5, $6, $7, NULL, $8, $9, $10)",
                {b.日期.toString(Qt::ISODate).toUtf8(), b.来源.toUtf8(), b.前缀.toUtf8(), QByteArray::number(b.位数),
                 QByteArray::number(b.起号), QByteArray::number(b.止号), QByteArray::number(b.张数), b.说明.toUtf8(),
                 b.操作员.toUtf8(), ledger::时间文字(b.时间).toUtf8()},
                action, &error))
            return error;
    // The k-th of the archive's records is the k-th of those just added.
    QHash<qint64, qint64> recordIds;
    {
        store::SqliteDatabase sj;
        if (sj.open(archivedRegister, SQLITE_OPEN_READONLY) != SQLITE_OK)
            return u"%1失败：%2"_s.arg(action, sj.errorMessage());
        // Both sides must be in entry order for the pairing to hold: archived ids 3, 7, 9 with
        // added ids 41, 42, 43 give 3→41, 7→42, 9→43. The shorter side ends it.
        store::SqliteStatement ids(sj.handle(), u"SELECT kx_id FROM kx_records ORDER BY kx_id"_s);
        for (size_t k = 0; k < added.size() && ids.step() == SQLITE_ROW; ++k)
            recordIds.insert(ids.columnInt64(0), added[k]);
    }
    // One loop serves both tables. The column count must match the query and the placeholders of
    // its insert, and both queries must keep serial in column 0 and record_id in column 4, since
    // the loop finds them by position.
    for (const auto &[sql, insert, columns, here] :
         {std::tuple{"SELECT serial, prefix, width, number, record_id, kind, reason, operator, issued_at, printed "
                     "FROM issues ORDER BY id",
                     QByteArray("INSERT INTO ledger_issues (serial, prefix, width, number, record_id, kind, reason, "
                                "operator, issued_at, printed) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"),
                     10, &issuedHere},
          std::tuple{"SELECT serial, prefix, width, number, record_id, reason, note, operator, spoiled_at "
                     "FROM spoiled ORDER BY id",
                     QByteArray("INSERT INTO ledger_spoiled (serial, prefix, width, number, record_id, reason, note, "
                                "operator, spoiled_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"),
                     9, &spoiledHere}}) {
        store::SqliteStatement rows(archived.database().handle(), QString::fromLatin1(sql));
        while (rows.step() == SQLITE_ROW) {
            // The server's ledger is a log: a form it already holds stays as it is.
            if (here->contains(rows.columnText(0)))
                continue;
            QList<PgParam> params;
            // A record id without a counterpart among the added records is written as 0.
            for (int c = 0; c < columns; ++c)
                params << (c == 4 ? QByteArray::number(recordIds.value(rows.columnInt64(4), 0))
                                  : rows.columnText(c).toUtf8());
            if (!m_connection->run(insert, params, action, &error))
                return error;
        }
    }
    m_tables = 1;
    return {};
}

} // namespace server
