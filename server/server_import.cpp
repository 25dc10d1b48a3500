#include "server/server_import.h"

#include "server/server_register.h"
#include "server/server_schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

bool importDataFolder(PgConnection &connection, const QString &dataFolder, QStringList *report, QString *error)
{
    const QString action = u"把数据文件导入服务器"_s;
    // Every file there before anything reaches the server.
    QList<std::pair<const schema::Table *, QString>> files;
    for (const schema::Table &table : schema::tables()) {
        const QString path = QDir(dataFolder).filePath(table.alias + u".kx"_s);
        if (!QFileInfo(path).isFile())
            return fail(error, u"%1失败：数据文件夹中没有“%2”。"_s.arg(action, QDir::toNativeSeparators(path)));
        files.append({&table, path});
    }
    PgTransaction transaction(connection);
    if (!transaction.isActive())
        return fail(error, connection.failure(action));
    if (!schema::createTables(connection, action, error))
        return false;
    QStringList lines;
    // The registers share the caller's connection, so every copy is part of
    // the one transaction and a failure anywhere leaves the server empty.
    std::shared_ptr<PgConnection> shared(&connection, [](PgConnection *) {});
    for (const auto &[table, path] : std::as_const(files)) {
        const qint64 expected = recordsIn(path, error);
        if (expected < 0)
            return false;
        std::unique_ptr<ServerRegister> target = ServerRegister::open(shared, table->alias, error);
        if (!target || !target->appendFrom(path, error))
            return false;
        const PgResult counted = connection.exec("SELECT count(*) FROM " + table->name);
        if (!counted.ok() || counted.rows() != 1)
            return fail(error, connection.failure(action, counted));
        if (counted.int64(0, 0) != expected)
            return fail(error, u"%1失败：“%2”有%3条记录，服务器上却是%4条，已全部撤销。"_s
                                   .arg(action, QFileInfo(path).fileName())
                                   .arg(expected)
                                   .arg(counted.int64(0, 0)));
        lines << u"%1：%2条记录"_s.arg(QFileInfo(path).fileName()).arg(expected);
    }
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
        const QString path = QDir(dataFolder).filePath(table.alias + u".kx"_s);
        if (QFileInfo(path).isFile())
            files.append({&table, path});
    }
    PgTransaction transaction(connection);
    if (!transaction.isActive())
        return fail(error, connection.failure(action));
    std::shared_ptr<PgConnection> shared(&connection, [](PgConnection *) {});
    QStringList lines;
    for (const auto &[table, path] : std::as_const(files)) {
        const qint64 expected = recordsIn(path, error);
        if (expected < 0)
            return false;
        // Other workstations wait on this lock and then read the new set
        // whole: never part of the old one beside part of the new.
        if (!connection.run("TRUNCATE " + table->name, {}, action, error))
            return false;
        std::unique_ptr<ServerRegister> target = ServerRegister::open(shared, table->alias, error);
        if (!target || !target->appendFrom(path, error))
            return false;
        const PgResult counted = connection.exec("SELECT count(*) FROM " + table->name);
        if (!counted.ok() || counted.rows() != 1)
            return fail(error, connection.failure(action, counted));
        if (counted.int64(0, 0) != expected)
            return fail(error, u"%1失败：“%2”有%3条记录，服务器上却是%4条，已全部撤销。"_s
                                   .arg(action, QFileInfo(path).fileName())
                                   .arg(expected)
                                   .arg(counted.int64(0, 0)));
        // Emptying announces nothing by itself; an empty file adds nothing either.
        if (!connection.run("SELECT pg_notify($1, $2)",
                            {QByteArray(schema::changeChannel), table->alias.toUtf8() + ":U:0"}, action, error))
            return false;
        lines << u"%1：%2条记录"_s.arg(QFileInfo(path).fileName()).arg(expected);
    }
    if (!transaction.commit())
        return fail(error, connection.failure(action));
    if (report)
        *report = lines;
    return true;
}

} // namespace server
