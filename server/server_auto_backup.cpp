/*
 * Stores the automatic-backup setting in a one-row table and hands out each period through a
 * second table, whose primary key lets a single claim win. Saving and claiming each open a
 * transaction and make missing tables inside it; reading makes nothing and falls back to the
 * defaults. A claim comes before the backup, and 放弃 deletes it again.
 */
#include "server/server_auto_backup.h"

#include "server/pg_result.h"

using namespace Qt::StringLiterals;

namespace server::auto_backup {

namespace {

// The same set-up turn the ledger's late tables take.
constexpr const char *setUpTurn = "SELECT pg_advisory_xact_lock(7271001)";

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

bool hasTables(PgConnection &connection, bool *there, QString *error)
{
    // Looking for the claims table is enough: createStatements makes it last, so where it stands
    // the settings table was made too.
    const PgResult r = connection.exec("SELECT to_regclass('xiuhe_auto_backup_claims') IS NOT NULL");
    if (!r.ok() || r.rows() != 1)
        return fail(error, connection.failure(u"读取自动备份设置"_s, r));
    *there = r.value(0, 0)[0] == 't';
    return true;
}

// Inside a transaction of the caller's.
bool makeTables(PgConnection &connection, const QString &action, QString *error)
{
    bool there = false;
    if (!hasTables(connection, &there, error))
        return false;
    // Returns before the lock and the CREATE statements, so a role that may not make tables gets
    // through once they exist.
    if (there)
        return true;
    // Two workstations that both found no tables take turns here, and the second one's IF NOT
    // EXISTS then passes over them. The lock lasts as long as the caller's transaction; outside
    // one it would be gone after this statement.
    if (!connection.run(setUpTurn, {}, action, error))
        return false;
    for (const QByteArray &statement : createStatements())
        if (!connection.run(statement, {}, action, error))
            return false;
    return true;
}

// 读取设置 compares with these same words and takes anything else as 不自动, so a new rhythm must be
// added in both.
QByteArray rhythmText(store::自动备份节奏 rhythm)
{
    switch (rhythm) {
    case store::自动备份节奏::每次退出时:
        return "exit";
    case store::自动备份节奏::每天首次登录时:
        return "daily";
    case store::自动备份节奏::不自动:
        break;
    }
    return "off";
}

} // namespace

QList<QByteArray> createStatements()
{
    return {
        "CREATE TABLE IF NOT EXISTS xiuhe_auto_backup (id integer PRIMARY KEY CHECK (id = 1), folder text NOT NULL, "
        "rhythm text NOT NULL, keep integer NOT NULL)",
        "CREATE TABLE IF NOT EXISTS xiuhe_auto_backup_claims (period text PRIMARY KEY, workstation text NOT NULL, "
        "claimed_at timestamptz NOT NULL DEFAULT now())"};
}

bool 读取设置(PgConnection &connection, store::自动备份设置 *settings, QString *error)
{
    *settings = {};
    bool there = false;
    if (!hasTables(connection, &there, error))
        return false;
    if (!there)
        return true;
    const PgResult r = connection.exec("SELECT folder, rhythm, keep FROM xiuhe_auto_backup WHERE id = 1");
    if (!r.ok())
        return fail(error, connection.failure(u"读取自动备份设置"_s, r));
    // Without a row the defaults set at the top remain, as they do after a failed read.
    if (r.rows() == 1) {
        settings->文件夹 = r.text(0, 0);
        const QString rhythm = r.text(0, 1);
        settings->节奏 = rhythm == u"exit"_s    ? store::自动备份节奏::每次退出时
                         : rhythm == u"daily"_s ? store::自动备份节奏::每天首次登录时
                                                : store::自动备份节奏::不自动;
        // A stored count outside the limits is read as the nearer limit.
        settings->保留份数 =
            std::clamp(int(r.int64(0, 2)), store::自动备份设置::最少保留, store::自动备份设置::最多保留);
    }
    return true;
}

bool 保存设置(PgConnection &connection, const store::自动备份设置 &settings, QString *error)
{
    const QString action = u"在服务器上保存自动备份设置"_s;
    PgTransaction transaction(connection);
    if (!transaction.isActive())
        return fail(error, connection.failure(action));
    if (!makeTables(connection, action, error) ||
        !connection.run("INSERT INTO xiuhe_auto_backup (id, folder, rhythm, keep) VALUES (1, $1, $2, $3) "
                        "ON CONFLICT (id) DO UPDATE SET folder = EXCLUDED.folder, rhythm = EXCLUDED.rhythm, "
                        "keep = EXCLUDED.keep",
                        {settings.文件夹.toUtf8(), rhythmText(settings.节奏), QByteArray::number(settings.保留份数)},
                        action, error))
        return false;
    if (!transaction.commit())
        return fail(error, connection.failure(action));
    return true;
}

bool 认领(PgConnection &connection, const QString &period, const QString &workstation, bool *mine, QString *error)
{
    const QString action = u"认领自动备份"_s;
    PgTransaction transaction(connection);
    if (!transaction.isActive())
        return fail(error, connection.failure(action));
    if (!makeTables(connection, action, error))
        return false;
    // A period already claimed returns no row, even to the workstation that holds it. If another
    // claim is still uncommitted, this insert waits for it, and wins if that one rolls back.
    const PgResult r = connection.exec("INSERT INTO xiuhe_auto_backup_claims (period, workstation) VALUES ($1, $2) "
                                       "ON CONFLICT (period) DO NOTHING RETURNING period",
                                       {period.toUtf8(), workstation.toUtf8()});
    if (!r.ok())
        return fail(error, connection.failure(action, r));
    // *mine is written after the commit, so a failure leaves it untouched and nobody backs up on a
    // claim that was not kept.
    if (!transaction.commit())
        return fail(error, connection.failure(action));
    *mine = r.rows() == 1;
    return true;
}

bool 放弃(PgConnection &connection, const QString &period, QString *error)
{
    // Deletes the claim whoever made it, so it is for the workstation whose own claim succeeded.
    // Deleting no row also counts as success.
    return connection.run("DELETE FROM xiuhe_auto_backup_claims WHERE period = $1", {period.toUtf8()},
                          u"放弃自动备份的认领"_s, error);
}

} // namespace server::auto_backup
