/*
 * Rebuilds a ledger by copying its rows into a new file that has the program's own schema, then
 * puts that file in the old one's place. The old file is attached read-only to the new file's
 * connection, its identity and schema are compared, and the three tables are copied in one
 * transaction. The old file is not removed until the copy is committed and the connection closed.
 */
#include "ledger/core/ledger_restore.h"

#include "ledger/core/ledger_file.h"
#include "store/sqlite_statement.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// Tables and triggers: an index (format 1 lacked some) changes no row.
QStringList schemaOf(const store::SqliteDatabase &db, const QString &schema)
{
    QStringList entries;
    // Sorting makes the order of creation irrelevant. Views are listed too, so an extra view or
    // trigger makes the two lists differ and the ledger is refused.
    store::SqliteStatement read(
        db.handle(), u"SELECT type, name, coalesce(sql, '') FROM %1.sqlite_schema "
                     u"WHERE name NOT LIKE 'sqlite_%%' AND type <> 'index' ORDER BY type, name"_s.arg(schema));
    while (read.step() == SQLITE_ROW)
        entries << read.columnText(0) + u'|' + read.columnText(1) + u'|' + read.columnText(2);
    return entries;
}

} // namespace

QString 重建台账(const QString &path)
{
    const QString fresh = path + u".rebuild"_s;
    // An earlier run that returned early may have left its half-made file here.
    QFile::remove(fresh);
    {
        LedgerFile target;
        QString error;
        if (!target.open(fresh, true, &error))
            return error;
        store::SqliteDatabase &db = target.database();
        store::SqliteStatement attach(db.handle(), u"ATTACH DATABASE ?1 AS archived"_s);
        attach.bindText(1, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
                               u"?mode=ro"_s);
        if (attach.step() != SQLITE_DONE)
            return u"不能读取：%1"_s.arg(db.errorMessage());
        attach = store::SqliteStatement();
        const auto pragma = [&](const char *name) {
            store::SqliteStatement read(db.handle(), QString::fromLatin1(name));
            return read.step() == SQLITE_ROW ? read.columnInt64(0) : -1;
        };
        // An older format passes this test and then has to match on the schema; only a newer one
        // is refused by its number.
        if (pragma("PRAGMA archived.application_id") != pragma("PRAGMA main.application_id") ||
            pragma("PRAGMA archived.user_version") > LedgerFile::formatVersion)
            return u"这不是本系统的空白证件台账。"_s;
        if (schemaOf(db, u"archived"_s) != schemaOf(db, u"main"_s))
            return u"台账的结构与本程序的不同。"_s;
        // Ids are copied as they stand, so that replaces still names the right batch. The inserts
        // list no target columns, so each SELECT must follow the column order of its table.
        const char *copies[] = {
            "INSERT INTO main.batches SELECT id, received_on, supplier, prefix, width, first_no, last_no, count, "
            "replaces, note, operator, entered_at FROM archived.batches ORDER BY id",
            "INSERT INTO main.issues SELECT id, serial, prefix, width, number, record_id, kind, reason, operator, "
            "issued_at, printed FROM archived.issues ORDER BY id",
            "INSERT INTO main.spoiled SELECT id, serial, prefix, width, number, reason, note, record_id, operator, "
            "spoiled_at FROM archived.spoiled ORDER BY id",
        };
        if (db.exec("BEGIN IMMEDIATE") != SQLITE_OK)
            return db.errorMessage();
        for (const char *sql : copies)
            if (db.exec(sql) != SQLITE_OK) {
                // Taken before the ROLLBACK, which would overwrite the connection's message.
                const QString why = db.errorMessage();
                db.exec("ROLLBACK");
                return u"台账的内容有误：%1"_s.arg(why);
            }
        if (db.exec("COMMIT") != SQLITE_OK)
            return db.errorMessage();
        db.exec("DETACH DATABASE archived");
    }
    // The block above has ended, so neither file is still open here; Windows would refuse to
    // remove or rename an open one.
    if (!QFile::remove(path) || !QFile::rename(fresh, path))
        return u"不能写入重建的台账。"_s;
    return {};
}

} // namespace ledger
