#include "server/server_schema.h"

#include "server/register_indexes.h"
#include "server/server_audit.h"
#include "server/server_auto_backup.h"
#include "server/server_ledger.h"
#include "server/server_values.h"
#include "store/aliases.h"
#include "store/field_value.h"
#include "store/schema.h"

using namespace Qt::StringLiterals;

namespace server::schema {

namespace {

constexpr int formatVersion = 1;

// Only the program's own constant names reach these statements.
QByteArray createTable(const Table &table)
{
    // The server hands out the ids, and a plain INSERT that names its own id is refused. The
    // version starts at 1, and a writer who leaves out changed_by is recorded as the session's
    // user.
    QByteArrayList columns{"id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY", "version integer NOT NULL DEFAULT 1",
                           "changed_by text NOT NULL DEFAULT session_user",
                           "changed_at timestamptz NOT NULL DEFAULT now()"};
    for (const store::字段定义 &field : table.fields)
        columns << values::quoted(field.name) + ' ' + values::columnType(field);
    return "CREATE TABLE " + table.name + " (" + columns.join(", ") + ")";
}

// Every change raises the version and stamps the time, whoever writes: a save
// that checks the version it read cannot miss a change made by other means.
const QByteArray versionFunction = R"(
CREATE FUNCTION xiuhe_next_version() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.version := OLD.version + 1;
    NEW.changed_at := now();
    RETURN NEW;
END $$)";

// Who changed a row: the clerk the program names, but for a change made by
// any other means (psql, a script) the database role that made it, so a
// script's change is never put down to the clerk who saved last.
const QByteArray changedByFunction = R"(
CREATE FUNCTION xiuhe_changed_by() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    IF current_setting('application_name') IS DISTINCT FROM 'xiuhe-birthcert' THEN
        NEW.changed_by := session_user;
    END IF;
    RETURN NEW;
END $$)";

// pg_notify inside the transaction is delivered when it commits, and not at
// all when it rolls back.
const QByteArray notifyFunction = R"(
CREATE FUNCTION xiuhe_announce_change() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
    changed bigint := CASE TG_OP WHEN 'DELETE' THEN OLD.id ELSE NEW.id END;
BEGIN
    PERFORM pg_notify('xiuhe_changes', TG_ARGV[0] || ':' || left(TG_OP, 1) || ':' || changed);
    RETURN NULL;
END $$)";

QList<QByteArray> triggers(const Table &table)
{
    const QByteArray alias = table.alias.toUtf8();
    return {"CREATE TRIGGER next_version BEFORE UPDATE ON " + table.name +
                " FOR EACH ROW EXECUTE FUNCTION xiuhe_next_version()",
            "CREATE TRIGGER changed_by BEFORE INSERT OR UPDATE ON " + table.name +
                " FOR EACH ROW EXECUTE FUNCTION xiuhe_changed_by()",
            "CREATE TRIGGER announce_change AFTER INSERT OR UPDATE OR DELETE ON " + table.name +
                " FOR EACH ROW EXECUTE FUNCTION xiuhe_announce_change('" + alias + "')"};
}

// Each value is converted before anything is sent, so an unsuitable one fails with the converter's
// message and no statement. Placeholders, parameters and columns all follow the order of
// table.fields.
bool insertRecord(PgConnection &connection, const Table &table, const QVariantList &record, QString *error)
{
    QList<PgParam> params;
    QByteArrayList placeholders;
    for (qsizetype i = 0; i < table.fields.size(); ++i) {
        const auto stored = store::values::toStored(table.fields.at(i), record.value(i), error);
        if (!stored)
            return false;
        params << values::toParam(*stored);
        placeholders << '$' + QByteArray::number(i + 1);
    }
    QByteArrayList columns;
    for (const store::字段定义 &field : table.fields)
        columns << values::quoted(field.name);
    return connection.run("INSERT INTO " + table.name + " (" + columns.join(", ") + ") VALUES (" +
                              placeholders.join(", ") + ")",
                          params, u"写入首次使用时的内容"_s, error);
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The workstations' role: whatever the records need, on the trail and the
// ledger only reading and adding, nothing on the trail's head but reading,
// and (not owning the tables) no trigger, no ALTER, no DROP. The owner runs
// the set-up; a role that is the owner itself keeps the owner's rights.
bool grantClerks(PgConnection &connection, const QString &clerksRole, const QString &action, QString *error)
{
    const QString role = clerksRole.isEmpty() ? QString::fromLatin1(defaultClerksRole) : clerksRole;
    if (clerksRole.isEmpty()) {
        // Other databases of the cluster may have made it already, even now.
        if (!connection.run("DO $$ BEGIN CREATE ROLE xiuhe_clerks NOLOGIN; EXCEPTION WHEN duplicate_object OR "
                            "unique_violation THEN NULL; END $$",
                            {}, action, error))
            return false;
    }
    const PgResult found = connection.exec(
        "SELECT quote_ident(rolname), rolname = current_user FROM pg_catalog.pg_roles WHERE rolname = $1",
        {role.toUtf8()});
    if (!found.ok())
        return fail(error, connection.failure(action, found));
    if (found.rows() != 1)
        return fail(error, u"%1失败（服务器“%2”）：数据库中没有角色“%3”。"_s.arg(action, connection.address(), role));
    if (found.value(0, 1)[0] == 't')
        return true;
    // quote_ident: the server's own quoting of the name, which is all of it that reaches the SQL.
    const QByteArray grantee = QByteArray(found.value(0, 0), found.length(0, 0));
    QByteArrayList records;
    for (const Table &table : tables())
        records << table.name;
    const QList<QByteArray> grants{
        "GRANT SELECT, INSERT, UPDATE, DELETE, TRUNCATE ON " + records.join(", ") + " TO " + grantee,
        "GRANT SELECT ON xiuhe_schema, audit_head TO " + grantee,
        "GRANT SELECT, INSERT ON audit_entries, ledger_batches, ledger_issues, ledger_spoiled TO " + grantee,
        QByteArray("GRANT SELECT, INSERT, UPDATE, DELETE ON ") + auto_backup::tableNames + " TO " + grantee,
    };
    for (const QByteArray &grant : grants) {
        if (!connection.run(grant, {}, action, error))
            return false;
    }
    return true;
}

} // namespace

const QList<Table> &tables()
{
    static const QList<Table> all{
        {store::别名::sj, "register_records", store::schema::证明字段()},
        {store::别名::mr, "template_record", store::schema::模板字段()},
        {store::别名::id, "settings_record", store::schema::设置字段()},
        {store::别名::yh, "users", store::schema::用户字段()},
    };
    return all;
}

const Table *tableFor(const QString &alias)
{
    for (const Table &table : tables()) {
        if (table.alias == alias)
            return &table;
    }
    // Null for an unknown alias; the comparison is exact, including case.
    return nullptr;
}

bool isInitialised(PgConnection &connection, bool *initialised, QString *error)
{
    // to_regclass gives NULL for a name that does not exist instead of raising an error, so an
    // empty database answers false here and an error means a real failure. In that case
    // *initialised is left unset.
    const PgResult result = connection.exec("SELECT to_regclass('xiuhe_schema') IS NOT NULL");
    if (!result.ok() || result.rows() != 1)
        return fail(error, connection.failure(u"读取数据库结构"_s, result));
    *initialised = result.value(0, 0)[0] == 't';
    return true;
}

bool createTables(PgConnection &connection, const QString &action, QString *error, const QString &clerksRole)
{
    // Two programs initialising at once: the second waits here, then sees the tables.
    if (!connection.run("SELECT pg_advisory_xact_lock(7271001)", {}, action, error))
        return false;
    const PgResult existing = connection.exec(
        "SELECT count(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND n.nspname <> 'information_schema' "
        "AND n.nspname NOT LIKE 'pg\\_%'");
    if (!existing.ok() || existing.rows() != 1)
        return fail(error, connection.failure(action, existing));
    if (existing.int64(0, 0) != 0)
        return fail(error, u"%1失败（服务器“%2”）：数据库中已经有表，只能在空的数据库中建立。"_s.arg(
                               action, connection.address()));

    QList<QByteArray> statements{"CREATE TABLE xiuhe_schema (format integer NOT NULL)",
                                 "INSERT INTO xiuhe_schema (format) VALUES (" + QByteArray::number(formatVersion) + ")",
                                 versionFunction, changedByFunction, notifyFunction};
    for (const Table &table : tables()) {
        statements << createTable(table);
        statements << triggers(table);
        statements << indexes::createStatements(table);
    }
    statements << trail::createStatements();
    statements << ServerLedger::createStatements();
    statements << auto_backup::createStatements();
    for (const QByteArray &statement : std::as_const(statements)) {
        if (!connection.run(statement, {}, action, error))
            return false;
    }
    return grantClerks(connection, clerksRole, action, error);
}

bool initialise(PgConnection &connection, const QString &初始密码, QString *error, const QString &clerksRole)
{
    const QString action = u"在服务器上建立登记册"_s;
    PgTransaction transaction(connection);
    if (!transaction.isActive())
        return fail(error, connection.failure(action));
    if (!createTables(connection, action, error, clerksRole))
        return false;

    QList<std::pair<const Table *, QVariantList>> firstRun{
        {tableFor(store::别名::sj), store::schema::示范记录()},
        {tableFor(store::别名::mr), store::schema::首次模板记录()},
        {tableFor(store::别名::id), store::schema::首次设置记录()},
    };
    for (const QVariantList &user : store::schema::首次用户记录(初始密码))
        firstRun.append({tableFor(store::别名::yh), user});
    for (const auto &[table, record] : std::as_const(firstRun)) {
        if (!insertRecord(connection, *table, record, error))
            return false;
    }
    if (!transaction.commit())
        return fail(error, connection.failure(action));
    return true;
}

} // namespace server::schema
