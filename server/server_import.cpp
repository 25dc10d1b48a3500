#include "server/server_import.h"

#include "ledger/core/ledger_file.h"
#include "server/server_ledger.h"

#include "server/server_register.h"
#include "server/server_schema.h"
#include "store/aliases.h"
#include "store/audit_file.h"
#include "store/record_feed.h"
#include "store/record_file_import.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

#include <QDir>
#include <QHash>

#include <QFileInfo>
#include <tuple>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace server {

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The records in a record file, counted by SQLite itself: the figure the
// copy is checked against comes from outside the copy.
qint64 recordsIn(const QString &path, QString *error)
{
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK) {
        fail(error, u"无法打开“%1”：%2"_s.arg(QDir::toNativeSeparators(path), db.errorMessage()));
        return -1;
    }
    store::SqliteStatement count(db.handle(), u"SELECT count(*) FROM kx_records"_s);
    if (!count.isValid() || count.step() != SQLITE_ROW) {
        fail(error, u"无法读取“%1”：%2"_s.arg(QDir::toNativeSeparators(path), db.errorMessage()));
        return -1;
    }
    return count.columnInt64(0);
}

// Inside the caller's transaction: the record file's records into the
// table, made or emptied just before, which must then hold as many as the
// file (counted by SQLite, outside the copy); one line for the report.
bool copyCounted(const std::shared_ptr<PgConnection> &connection, const schema::Table &table, const QString &path,
                 const QString &action, QStringList *lines, QString *error,
                 const ServerRegister::AlongWith &within = {})
{
    const qint64 expected = recordsIn(path, error);
    if (expected < 0)
        return false;
    std::unique_ptr<ServerRegister> target = ServerRegister::open(connection, table.alias, error);
    if (!target)
        return false;
    const std::unique_ptr<store::RecordFeed> records = store::kx::readFromElsewhere(path, table.fields, error);
    if (!records || !target->appendRecords(*records, error, within))
        return fail(error, u"无法从“%1”追加记录：%2"_s.arg(QDir::toNativeSeparators(path), *error));
    const PgResult counted = connection->exec("SELECT count(*) FROM " + table.name);
    if (!counted.ok() || counted.rows() != 1)
        return fail(error, connection->failure(action, counted));
    if (counted.int64(0, 0) != expected)
        return fail(error,
                    u"%1失败：“%2”有%3条记录，服务器上却是%4条，已全部撤销。"_s.arg(action, QFileInfo(path).fileName())
                        .arg(expected)
                        .arg(counted.int64(0, 0)));
    *lines << u"%1：%2条记录"_s.arg(QFileInfo(path).fileName()).arg(expected);
    return true;
}

// The ward's trail goes with its register, entry for entry: the numbers and
// hashes as they stand, so the chain checks on the server as it did here.
bool importTrail(PgConnection &connection, const QString &trailPath, QStringList *lines, QString *error)
{
    // On the server the chain would check whole again where the register
    // here knows it is not (a cut tail leaves no gap): such a trail stays.
    if (const store::audit::ChainCheck check = store::audit::verifyChain(trailPath); !check.intact)
        return fail(error,
                    check.firstBad > 0
                        ? u"没有导入：操作日志被改动过：%1第%2条起的记录不可信。请先查明原因。"_s.arg(check.why).arg(
                              check.firstBad)
                        : u"没有导入：操作日志无法校验：%1"_s.arg(check.why));
    if (!QFileInfo(trailPath).isFile())
        return true;
    store::SqliteDatabase db;
    if (db.open(trailPath, SQLITE_OPEN_READONLY) != SQLITE_OK)
        return fail(error, u"无法打开操作日志“%1”：%2"_s.arg(QDir::toNativeSeparators(trailPath), db.errorMessage()));
    store::SqliteStatement rows(db.handle(), u"SELECT seq, time, operator, workstation, event, certificate, "
                                             u"baby_name, details, hash FROM audit_entries ORDER BY seq"_s);
    if (!rows.isValid())
        return fail(error, u"无法读取操作日志“%1”：%2"_s.arg(QDir::toNativeSeparators(trailPath), db.errorMessage()));
    qint64 count = 0;
    int step = SQLITE_ROW;
    while ((step = rows.step()) == SQLITE_ROW) {
        QList<PgParam> params{QByteArray::number(rows.columnInt64(0))};
        for (int column = 1; column < 9; ++column)
            params << rows.columnText(column).toUtf8();
        if (!connection.run("INSERT INTO audit_entries (seq, time, operator, workstation, event, certificate, "
                            "baby_name, details, hash) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
                            params, u"导入操作日志"_s, error))
            return false;
        ++count;
    }
    if (step != SQLITE_DONE)
        return fail(error, u"无法读取操作日志“%1”：%2"_s.arg(QDir::toNativeSeparators(trailPath), db.errorMessage()));
    *lines << u".audit.kx：%1条操作记录"_s.arg(count);
    return true;
}

} // namespace

// Inside the caller's transaction: the folder's blank-form ledger, when it
// has one, row for row into the server's ledger tables. The server numbers
// the register's records 1, 2, 3 … in the file's order, so a form issued to
// the k-th record of the file goes to record k; a batch's correction names
// the corrected batch by its new id.
bool importLedger(PgConnection &connection, const QString &dataFolder, QStringList *lines, QString *error)
{
    const QString path = QDir(dataFolder).filePath(ledger::LedgerFile::fileName());
    if (!QFileInfo(path).isFile())
        return true;
    const QString action = u"把空白证件台账导入服务器"_s;
    ledger::LedgerFile file;
    if (!file.open(path, false, error))
        return false;
    QHash<qint64, qint64> recordIds;
    {
        store::SqliteDatabase sj;
        if (sj.open(QDir(dataFolder).filePath(store::别名::文件名(store::别名::sj)), SQLITE_OPEN_READONLY) != SQLITE_OK)
            return fail(error, u"%1失败：%2"_s.arg(action, sj.errorMessage()));
        store::SqliteStatement ids(sj.handle(), u"SELECT kx_id FROM kx_records ORDER BY kx_id"_s);
        qint64 k = 0;
        while (ids.step() == SQLITE_ROW)
            recordIds.insert(ids.columnInt64(0), ++k);
    }
    const auto number = [](qint64 value) -> PgParam { return QByteArray::number(value); };
    const auto text = [](const QString &value) -> PgParam { return value.toUtf8(); };
    QHash<qint64, qint64> batchIds;
    const QList<ledger::入库批次> batches = file.批次();
    for (const ledger::入库批次 &b : batches) {
        const PgResult added = connection.exec(
            "INSERT INTO ledger_batches (received_on, supplier, prefix, width, first_no, last_no, count, replaces, "
            "note, operator, entered_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11) RETURNING id",
            {text(b.日期.toString(Qt::ISODate)), text(b.来源), text(b.前缀), number(b.位数), number(b.起号),
             number(b.止号), number(b.张数), b.更正 ? number(batchIds.value(b.更正)) : PgParam(), text(b.说明),
             text(b.操作员), text(ledger::时间文字(b.时间))});
        if (!added.ok() || added.rows() != 1)
            return fail(error, connection.failure(action, added));
        batchIds.insert(b.id, added.int64(0, 0));
    }
    // The rows as stored, parts of the serial included, straight from the file.
    qint64 issues = 0;
    qint64 spoiled = 0;
    for (const auto &[sql, insert, counter, columns] :
         {std::tuple{"SELECT serial, prefix, width, number, record_id, kind, reason, operator, issued_at, printed "
                     "FROM issues ORDER BY id",
                     QByteArray("INSERT INTO ledger_issues (serial, prefix, width, number, record_id, kind, reason, "
                                "operator, issued_at, printed) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)"),
                     &issues, 10},
          std::tuple{"SELECT serial, prefix, width, number, record_id, reason, note, operator, spoiled_at "
                     "FROM spoiled ORDER BY id",
                     QByteArray("INSERT INTO ledger_spoiled (serial, prefix, width, number, record_id, reason, note, "
                                "operator, spoiled_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)"),
                     &spoiled, 9}}) {
        store::SqliteStatement rows(file.database().handle(), QString::fromLatin1(sql));
        while (rows.step() == SQLITE_ROW) {
            QList<PgParam> params;
            for (int c = 0; c < columns; ++c)
                params << (c == 4 ? number(recordIds.value(rows.columnInt64(4), 0)) : text(rows.columnText(c)));
            if (!connection.run(insert, params, action, error))
                return false;
            ++*counter;
        }
    }
    *lines << u"%1：%2批入库，%3张签发，%4张废证"_s.arg(ledger::LedgerFile::fileName())
                  .arg(batches.size())
                  .arg(issues)
                  .arg(spoiled);
    return true;
}

bool importDataFolder(PgConnection &connection, const QString &dataFolder, QStringList *report, QString *error,
                      const QString &clerksRole)
{
    const QString action = u"把数据文件导入服务器"_s;
    // Every file there before anything reaches the server.
    QList<std::pair<const schema::Table *, QString>> files;
    for (const schema::Table &table : schema::tables()) {
        const QString path = QDir(dataFolder).filePath(store::别名::文件名(table.alias));
        if (!QFileInfo(path).isFile())
            return fail(error, u"%1失败：数据文件夹中没有“%2”。"_s.arg(action, QDir::toNativeSeparators(path)));
        files.append({&table, path});
    }
    PgTransaction transaction(connection);
    if (!transaction.isActive())
        return fail(error, connection.failure(action));
    if (!schema::createTables(connection, action, error, clerksRole))
        return false;
    QStringList lines;
    // The registers share the caller's connection, so every copy is part of
    // the one transaction and a failure anywhere leaves the server empty.
    std::shared_ptr<PgConnection> shared(&connection, [](PgConnection *) {});
    for (const auto &[table, path] : std::as_const(files)) {
        if (!copyCounted(shared, *table, path, action, &lines, error))
            return false;
    }
    if (!importLedger(connection, dataFolder, &lines, error))
        return false;
    if (!importTrail(connection, QDir(dataFolder).filePath(u".audit.kx"_s), &lines, error))
        return false;
    if (!transaction.commit())
        return fail(error, connection.failure(action));
    if (report)
        *report = lines;
    return true;
}

bool replaceFromDataFolder(PgConnection &connection, const QString &dataFolder, QStringList *report, QString *error)
{
    const QString action = u"用备份替换服务器上的登记册"_s;
    QList<std::pair<const schema::Table *, QString>> files;
    for (const schema::Table &table : schema::tables()) {
        const QString path = QDir(dataFolder).filePath(store::别名::文件名(table.alias));
        if (QFileInfo(path).isFile())
            files.append({&table, path});
    }
    PgTransaction transaction(connection);
    if (!transaction.isActive())
        return fail(error, connection.failure(action));
    std::shared_ptr<PgConnection> shared(&connection, [](PgConnection *) {});
    QStringList lines;
    for (const auto &[table, path] : std::as_const(files)) {
        // Other workstations wait on this lock and then read the new set
        // whole: never part of the old one beside part of the new.
        // The archive's blank-form ledger joins the server's, its forms
        // pointing at the records restored.
        const QString ledgerPath = QDir(dataFolder).filePath(ledger::LedgerFile::fileName());
        ServerRegister::AlongWith ledgerRows;
        if (table->alias == u"sj"_s && QFileInfo(ledgerPath).isFile())
            ledgerRows = [&ledgerPath, &path](const std::shared_ptr<PgConnection> &on,
                                              const std::vector<qint64> &added) {
                return ServerLedger(on).恢复备份台账(ledgerPath, path, added);
            };
        if (!connection.run("TRUNCATE " + table->name, {}, action, error) ||
            !copyCounted(shared, *table, path, action, &lines, error, ledgerRows))
            return false;
        // Emptying announces nothing by itself; an empty file adds nothing either.
        if (!connection.run("SELECT pg_notify($1, $2)",
                            {QByteArray(schema::changeChannel), table->alias.toUtf8() + ":U:0"}, action, error))
            return false;
    }
    if (!transaction.commit())
        return fail(error, connection.failure(action));
    if (report)
        *report = lines;
    return true;
}

} // namespace server
