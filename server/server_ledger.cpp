/*
 * Reads and writes the blank-form ledger held in three server tables: batches received, forms
 * issued and forms spoiled. Changes go through 写入, which opens one transaction, runs the caller's
 * inserts, appends the audit entries and commits, so a row and its entry arrive together or not at
 * all. Write methods return an empty string for success and a message for the clerk otherwise.
 * Readers first ask hasTables, whose answer is cached in m_tables, and return an empty result when
 * the ledger has not been set up. Rows are added and never changed, so a batch is corrected by a
 * new one naming it in replaces.
 */
#include "server/server_ledger.h"

#include "ledger/core/form_serial.h"
#include "ledger/core/ledger_checks.h"
#include "ledger/core/ledger_file.h"
#include "server/server_audit.h"
#include "server/server_ledger_sql.h"
#include "store/audit_companion.h"

using namespace Qt::StringLiterals;

namespace server {

namespace {

using namespace ledger;

// issueFrom reads these columns by position, so a column added or moved here has to be moved there
// as well; spoilColumns and spoilFrom are tied in the same way.
const QByteArray issueColumns = "id, serial, record_id, kind, reason, operator, issued_at, printed";
const QByteArray spoilColumns = "id, serial, reason, note, record_id, operator, spoiled_at";

PgParam number(qint64 value)
{
    return QByteArray::number(value);
}

PgParam text(const QString &value)
{
    return value.toUtf8();
}

// A serial that does not parse still gets values for the NOT NULL columns: the whole trimmed text
// as prefix, width 0 and number -1. No parsed form is meant to look like that, and the -1 keeps it
// apart from numbered forms.
证件编号 拆分(const QString &serial)
{
    return 证件编号::解析(serial).value_or(证件编号{serial.trimmed(), 0, -1});
}

// Positions follow the SELECT in 批次. A NULL in replaces becomes 0, the value that means "corrects
// nothing" throughout this class; 入库 turns 0 back into NULL when it writes.
入库批次 batchFrom(const PgResult &r, int row)
{
    入库批次 batch;
    batch.id = r.int64(row, 0);
    batch.日期 = QDate::fromString(r.text(row, 1), Qt::ISODate);
    batch.来源 = r.text(row, 2);
    batch.前缀 = r.text(row, 3);
    batch.位数 = int(r.int64(row, 4));
    batch.起号 = r.int64(row, 5);
    batch.止号 = r.int64(row, 6);
    batch.张数 = r.int64(row, 7);
    batch.更正 = r.valueIsNull(row, 8) ? 0 : r.int64(row, 8);
    batch.说明 = r.text(row, 9);
    batch.操作员 = r.text(row, 10);
    batch.时间 = 读时间(r.text(row, 11));
    // The server sends a boolean as the text "t" or "f", so the first character decides.
    batch.已被更正 = r.value(row, 12)[0] == 't';
    return batch;
}

签发记录 issueFrom(const PgResult &r, int row)
{
    return {r.int64(row, 0), r.text(row, 1), r.int64(row, 2),        r.text(row, 3),
            r.text(row, 4),  r.text(row, 5), 读时间(r.text(row, 6)), r.text(row, 7)};
}

废证记录 spoilFrom(const PgResult &r, int row)
{
    return {r.int64(row, 0), r.text(row, 1), r.text(row, 2),        r.text(row, 3),
            r.int64(row, 4), r.text(row, 5), 读时间(r.text(row, 6))};
}

// Runs a query and hands each row to read, in the order the server sent them. A failed query gives
// an empty list, the same as a query that found nothing, so callers cannot tell the two apart from
// the result.
template <typename Row, typename Read>
QList<Row> rowsOf(PgConnection &connection, const QByteArray &sql, const QList<PgParam> &params, Read read)
{
    QList<Row> result;
    const PgResult r = connection.exec(sql, params);
    if (!r.ok())
        return result;
    for (int row = 0; row < r.rows(); ++row)
        result.append(read(r, row));
    return result;
}

} // namespace

ServerLedger::ServerLedger(std::shared_ptr<PgConnection> connection) : m_connection(std::move(connection))
{
}

// Order matters: tables come before their indexes and triggers, and the trigger function before
// the triggers that call it. The CHECK ties count to the range, so 101 to 200 must be entered as
// 100. UNIQUE on replaces lets a batch be corrected once only, while the many ordinary batches
// hold NULL there, which UNIQUE does not treat as equal. The row triggers refuse UPDATE and DELETE
// even for a role that holds those rights; TRUNCATE does not fire them and is held back by the
// REVOKE alone.
QList<QByteArray> ServerLedger::createStatements()
{
    return {
        "CREATE TABLE ledger_batches (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, received_on date NOT NULL, "
        "supplier text NOT NULL, prefix text NOT NULL, width integer NOT NULL, first_no bigint NOT NULL, "
        "last_no bigint NOT NULL, count bigint NOT NULL, replaces bigint UNIQUE, note text NOT NULL, "
        "operator text NOT NULL, entered_at text NOT NULL, "
        "CHECK (last_no >= first_no AND count = last_no - first_no + 1))",
        "CREATE TABLE ledger_issues (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, serial text NOT NULL, "
        "prefix text NOT NULL, width integer NOT NULL, number bigint NOT NULL, record_id bigint NOT NULL, "
        "kind text NOT NULL, reason text NOT NULL, operator text NOT NULL, issued_at text NOT NULL, "
        "printed text NOT NULL, CONSTRAINT ledger_issues_serial_once UNIQUE (serial))",
        "CREATE TABLE ledger_spoiled (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, serial text NOT NULL, "
        "prefix text NOT NULL, width integer NOT NULL, number bigint NOT NULL, reason text NOT NULL, "
        "note text NOT NULL, record_id bigint NOT NULL, operator text NOT NULL, spoiled_at text NOT NULL, "
        "CONSTRAINT ledger_spoiled_serial_once UNIQUE (serial))",
        "CREATE INDEX ledger_issues_by_record ON ledger_issues (record_id)",
        "CREATE INDEX ledger_issues_by_form ON ledger_issues (prefix, width, number, issued_at)",
        "CREATE INDEX ledger_spoiled_by_record ON ledger_spoiled (record_id)",
        "CREATE INDEX ledger_spoiled_by_form ON ledger_spoiled (prefix, width, number, spoiled_at)",
        R"(CREATE FUNCTION xiuhe_ledger_append_only() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    RAISE EXCEPTION 'ledger rows are kept';
END $$)",
        "CREATE TRIGGER append_only BEFORE UPDATE OR DELETE ON ledger_batches "
        "FOR EACH ROW EXECUTE FUNCTION xiuhe_ledger_append_only()",
        "CREATE TRIGGER append_only BEFORE UPDATE OR DELETE ON ledger_issues "
        "FOR EACH ROW EXECUTE FUNCTION xiuhe_ledger_append_only()",
        "CREATE TRIGGER append_only BEFORE UPDATE OR DELETE ON ledger_spoiled "
        "FOR EACH ROW EXECUTE FUNCTION xiuhe_ledger_append_only()",
        // The role that made them keeps only what the program does with them:
        // read and add. (The owner could grant itself more; the program never does.)
        "REVOKE UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER ON ledger_batches, ledger_issues, ledger_spoiled "
        "FROM CURRENT_USER",
        "REVOKE ALL ON ledger_batches, ledger_issues, ledger_spoiled FROM PUBLIC",
    };
}

// Asks the server once and keeps the answer, yes or no; 写入 sets it to yes after a commit.
bool ServerLedger::hasTables() const
{
    if (m_tables < 0) {
        const PgResult r = m_connection->exec("SELECT to_regclass('ledger_batches') IS NOT NULL");
        // A failed query leaves m_tables at -1, so the next call asks again instead of remembering
        // a no that was never given.
        if (!r.ok() || r.rows() != 1)
            return false;
        m_tables = r.value(0, 0)[0] == 't' ? 1 : 0;
    }
    return m_tables == 1;
}

// A ledger counts as in use from its first batch, not from the moment its tables exist. Corrected
// batches count too, as their rows stay.
bool ServerLedger::已启用() const
{
    if (!hasTables())
        return false;
    const PgResult r = m_connection->exec("SELECT EXISTS (SELECT 1 FROM ledger_batches)");
    return r.ok() && r.rows() == 1 && r.value(0, 0)[0] == 't';
}

// Needs the transaction 写入 has opened. After setUpTurn it queries the server afresh, since the no
// cached by hasTables may predate tables another workstation has made; if they are there by now,
// nothing is created and the result is empty.
QString ServerLedger::建表(const QString &action)
{
    // Made once, whoever else is making them in the same moment.
    QString error;
    if (!m_connection->run(ledger_sql::setUpTurn, {}, action, &error))
        return error;
    const PgResult again = m_connection->exec("SELECT to_regclass('ledger_batches') IS NOT NULL");
    if (!again.ok() || again.rows() != 1)
        return m_connection->failure(action, again);
    if (again.value(0, 0)[0] != 't')
        for (const QByteArray &statement : createStatements())
            if (!m_connection->run(statement, {}, action, &error))
                return error;
    return {};
}

// The steps shared by every change. A null audit is skipped, but one without an entry refuses the
// change before a transaction is opened. Each early return after that leaves without committing,
// so write must report every failure as a non-empty text: an empty one lets the audit entries and
// the commit go ahead.
QString ServerLedger::写入(const std::function<QString()> &write, const QList<const store::AuditCompanion *> &audits,
                           bool create)
{
    const QString action = u"写入空白证件台账"_s;
    for (const store::AuditCompanion *audit : audits)
        if (audit && !audit->auditEntry())
            return u"服务器上的空白证件台账（%1）只能随改动写入完整的操作记录，台账没有改动。"_s.arg(
                m_connection->address());
    // Only a write with create set may start a ledger. Issuing or spoiling before any batch came
    // in is turned away here with a message, not with a missing-table error from the server.
    if (!create && !hasTables())
        return u"还没有证件入库！"_s;
    PgTransaction transaction(*m_connection);
    if (!transaction.isActive())
        return m_connection->failure(action);
    QString error;
    if (create && !hasTables())
        if (error = 建表(action); !error.isEmpty())
            return error;
    if (const QString why = write(); !why.isEmpty())
        return why;
    for (const store::AuditCompanion *audit : audits)
        if (audit && !trail::appendIn(*m_connection, audit->auditEntry(), &error))
            return u"操作日志不能写入，台账没有改动：%1"_s.arg(error);
    if (!transaction.commit())
        return m_connection->failure(action);
    // Set only after the commit: PostgreSQL rolls back CREATE TABLE with everything else, so an
    // earlier yes could outlive the tables it speaks of.
    m_tables = 1;
    return {};
}

// Checks the batch by itself first, then against the server's live batches inside the transaction,
// and creates the tables if this is the first one.
QString ServerLedger::入库(const 入库批次 &batch, const store::AuditCompanion *audit)
{
    if (const QString why = 批次问题(batch); !why.isEmpty())
        return why;
    const QString action = u"证件入库"_s;
    return 写入(
        [&]() -> QString {
            QString error;
            if (!m_connection->run(ledger_sql::batchTurn, {}, action, &error))
                return error;
            // replaces has no foreign key, so without this query a correction naming a batch that
            // does not exist would be stored. One already corrected is refused here with a clear
            // message, ahead of the UNIQUE constraint.
            if (batch.更正 != 0) {
                const PgResult replaced =
                    m_connection->exec("SELECT EXISTS (SELECT 1 FROM " + ledger_sql::liveBatches + " b WHERE id = $1)",
                                       {number(batch.更正)});
                if (!replaced.ok())
                    return m_connection->failure(action, replaced);
                if (replaced.value(0, 0)[0] != 't')
                    return u"要更正的第%1批已被更正或不存在，没有入库！"_s.arg(batch.更正);
            }
            // Both ends of a range belong to it. Against a batch of 101 to 200, a new 200 to 250
            // overlaps (101 <= 250 and 200 >= 200), while 201 to 250 does not (200 >= 201 fails).
            // The batch being corrected is left out, as its correction usually covers the same
            // numbers. IS DISTINCT FROM is needed for ordinary batches, where $5 is NULL: with <>
            // the condition would be NULL for every row and no overlap would be found.
            const PgResult overlap =
                m_connection->exec("SELECT id, first_no, last_no FROM " + ledger_sql::liveBatches +
                                       " b WHERE prefix = $1 AND width = $2 AND first_no <= $4 AND last_no >= $3 "
                                       "AND id IS DISTINCT FROM $5::bigint ORDER BY id LIMIT 1",
                                   {text(batch.前缀), number(batch.位数), number(batch.起号), number(batch.止号),
                                    batch.更正 != 0 ? number(batch.更正) : PgParam()});
            if (!overlap.ok())
                return m_connection->failure(action, overlap);
            if (overlap.rows() == 1)
                return u"号段%1–%2与第%3批（%4–%5）重叠，没有入库！"_s.arg(batch.起始编号(), batch.终止编号())
                    .arg(overlap.int64(0, 0))
                    .arg(证件编号{batch.前缀, batch.位数, overlap.int64(0, 1)}.文字(),
                         证件编号{batch.前缀, batch.位数, overlap.int64(0, 2)}.文字());
            // 0 has to go in as NULL here: stored as 0, the second ordinary batch would break
            // UNIQUE on replaces.
            if (!m_connection->run("INSERT INTO ledger_batches (received_on, supplier, prefix, width, first_no, "
                                   "last_no, count, replaces, note, operator, entered_at) VALUES ($1, $2, $3, $4, "
                                   "$5, $6, $7, $8, $9, $10, $11)",
                                   {text(batch.日期.toString(Qt::ISODate)), text(batch.来源.trimmed()),
                                    text(batch.前缀), number(batch.位数), number(batch.起号), number(batch.止号),
                                    number(batch.张数), batch.更正 != 0 ? number(batch.更正) : PgParam(),
                                    text(batch.说明), text(batch.操作员), text(时间文字(batch.时间))},
                                   action, &error))
                return u"入库没有记下：%1"_s.arg(error);
            return {};
        },
        {audit}, true);
}

// Runs inside the transaction of 写入. The serial is stored trimmed, as 状态 and 编号所属记录 trim what they
// look up, and again in parts so that uses can be sorted by prefix, width and number.
QString ServerLedger::插入签发(const 签发记录 &issue)
{
    if (const QString why = 签发问题(issue); !why.isEmpty())
        return why;
    const 证件编号 serial = 拆分(issue.编号);
    const PgResult r = m_connection->exec(
        "INSERT INTO ledger_issues (serial, prefix, width, number, record_id, kind, reason, operator, issued_at, "
        "printed) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10)",
        {text(issue.编号.trimmed()), text(serial.前缀), number(serial.位数), number(serial.号码), number(issue.记录),
         text(issue.方式), text(issue.原因), text(issue.操作员), text(时间文字(issue.时间)), text(issue.打印内容)});
    // After any failed statement PostgreSQL refuses further work in the transaction, so the text
    // returned from here must stop the caller; 23505 is the code for a broken UNIQUE constraint.
    if (r.ok())
        return {};
    // The constraint is what stops two workstations printing on one form.
    if (r.sqlState() == "23505")
        return 重复签发文字(issue.编号);
    return u"签发没有记下：%1"_s.arg(m_connection->failure(u"签发"_s, r));
}

// Works as 插入签发 does, against the constraint of its own table. A form may therefore stand once
// among the issues and once among the spoils, and 状态 decides between the two by time.
QString ServerLedger::插入废证(const 废证记录 &spoiled)
{
    if (const QString why = 废证问题(spoiled); !why.isEmpty())
        return why;
    const 证件编号 serial = 拆分(spoiled.编号);
    const PgResult r = m_connection->exec(
        "INSERT INTO ledger_spoiled (serial, prefix, width, number, reason, note, record_id, operator, spoiled_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
        {text(spoiled.编号.trimmed()), text(serial.前缀), number(serial.位数), number(serial.号码), text(spoiled.原因),
         text(spoiled.说明.trimmed()), number(spoiled.记录), text(spoiled.操作员), text(时间文字(spoiled.时间))});
    if (r.ok())
        return {};
    if (r.sqlState() == "23505")
        return 重复作废文字(spoiled.编号);
    return u"废证没有记下：%1"_s.arg(m_connection->failure(u"登记废证"_s, r));
}

QString ServerLedger::签发(const 签发记录 &issue, QList<const store::AuditCompanion *> audits)
{
    return 写入([&] { return 插入签发(issue); }, audits);
}

QString ServerLedger::作废(const 废证记录 &spoiled, const store::AuditCompanion *audit)
{
    return 写入([&] { return 插入废证(spoiled); }, {audit});
}

// Spoils the old form and issues the new one in a single transaction. If the issue is refused, say
// because its serial was already used, the spoil is not kept either; if the spoil is refused, the
// issue is not tried.
QString ServerLedger::换证(const 废证记录 &spoiled, const 签发记录 &issue, QList<const store::AuditCompanion *> audits)
{
    return 写入(
        [&] {
            const QString why = 插入废证(spoiled);
            return why.isEmpty() ? 插入签发(issue) : why;
        },
        audits);
}

// Trims the serial and answers from the issue, the spoil and the live batches, in that order of
// weight. A form found in none of them, or a failed query, gives the default state.
证件状态 ServerLedger::状态(const QString &serial) const
{
    if (!hasTables())
        return {};
    const QString trimmed = serial.trimmed();
    // A serial that does not parse is sent as number -1, which the test $2 >= 0 keeps from
    // matching any batch; its issue or spoil is still found by the text. The one-row subselect
    // with LEFT JOINs always yields a row, and UNIQUE serials keep it to one.
    const std::optional<证件编号> parsed = 证件编号::解析(trimmed);
    // One round trip: the issue, the spoil and whether a batch holds the form.
    const PgResult r = m_connection->exec(
        "SELECT i.record_id, i.operator, i.issued_at, s.record_id, s.operator, s.spoiled_at, EXISTS (SELECT 1 FROM " +
            ledger_sql::liveBatches +
            " b WHERE $2::bigint >= 0 AND prefix = $3 AND width = $4 AND $2::bigint BETWEEN first_no AND last_no) "
            "FROM (SELECT 1) one LEFT JOIN ledger_issues i ON i.serial = $1 LEFT JOIN ledger_spoiled s ON s.serial = "
            "$1",
        {text(trimmed), number(parsed ? parsed->号码 : -1), text(parsed ? parsed->前缀 : QString()),
         number(parsed ? parsed->位数 : 0)});
    if (!r.ok() || r.rows() != 1)
        return {};
    // record_id is NOT NULL in both tables, so a NULL here means the join found no row. A form
    // issued for no record holds 0 and still counts as issued. The times are then compared as
    // stored text, and equal times count as spoiled.
    const bool issued = !r.valueIsNull(0, 0);
    const bool spoiled = !r.valueIsNull(0, 3);
    // As in the file: a form spoiled after its issue is spoiled, one used after its spoil is issued.
    if (spoiled && (!issued || r.text(0, 5) >= r.text(0, 2)))
        return {证件状况::已作废, r.int64(0, 3), r.text(0, 4), 读时间(r.text(0, 5))};
    if (issued)
        return {证件状况::已签发, r.int64(0, 0), r.text(0, 1), 读时间(r.text(0, 2))};
    // Reached only when the form was neither issued nor spoiled, so being inside a live batch
    // means it is still in stock.
    if (r.value(0, 6)[0] == 't')
        return {证件状况::在库, 0, {}, {}};
    return {};
}

QList<入库批次> ServerLedger::批次() const
{
    if (!hasTables())
        return {};
    // The inner WHERE matters: with a NULL in the list, id IN (...) gives NULL instead of false
    // for batches nobody corrected, and batchFrom expects "t" or "f".
    return rowsOf<入库批次>(
        *m_connection,
        "SELECT id, received_on, supplier, prefix, width, first_no, last_no, count, replaces, note, operator, "
        "entered_at, id IN (SELECT replaces FROM ledger_batches WHERE replaces IS NOT NULL) FROM ledger_batches "
        "ORDER BY id",
        {}, batchFrom);
}

// Pages from the newest down; beforeId 0 asks for the first page, and after that the caller passes
// the smallest id it has. With ids 1 to 5 and a limit of 2, 0 gives 5 and 4, then 4 gives 3 and 2,
// then 2 gives 1. Paging by id keeps pages steady while new issues come in.
QList<签发记录> ServerLedger::签发页(qint64 beforeId, int limit) const
{
    if (!hasTables())
        return {};
    return rowsOf<签发记录>(*m_connection,
                            "SELECT " + issueColumns +
                                " FROM ledger_issues WHERE $1::bigint = 0 OR id < $1::bigint ORDER BY id DESC LIMIT $2",
                            {number(beforeId), number(limit)}, issueFrom);
}

QList<废证记录> ServerLedger::废证() const
{
    if (!hasTables())
        return {};
    return rowsOf<废证记录>(*m_connection, "SELECT " + spoilColumns + " FROM ledger_spoiled ORDER BY id DESC", {},
                            spoilFrom);
}

// Oldest first, unlike 签发页; id settles the order of issues with the same time.
QList<签发记录> ServerLedger::记录签发(qint64 recordId) const
{
    if (!hasTables())
        return {};
    return rowsOf<签发记录>(
        *m_connection, "SELECT " + issueColumns + " FROM ledger_issues WHERE record_id = $1 ORDER BY issued_at, id",
        {number(recordId)}, issueFrom);
}

QList<废证记录> ServerLedger::记录废证(qint64 recordId) const
{
    if (!hasTables())
        return {};
    return rowsOf<废证记录>(
        *m_connection, "SELECT " + spoilColumns + " FROM ledger_spoiled WHERE record_id = $1 ORDER BY spoiled_at, id",
        {number(recordId)}, spoilFrom);
}

// UNION drops duplicates, so a form issued and then spoiled for record 7 gives 7 once. It can give
// two records when the issue and the spoil name different ones. 0 stands for no record and is left
// out.
QList<qint64> ServerLedger::编号所属记录(const QString &serial) const
{
    if (!hasTables())
        return {};
    return rowsOf<qint64>(*m_connection,
                          "SELECT record_id FROM ledger_issues WHERE serial = $1 AND record_id <> 0 UNION "
                          "SELECT record_id FROM ledger_spoiled WHERE serial = $1 AND record_id <> 0",
                          {text(serial.trimmed())}, [](const PgResult &r, int row) { return r.int64(row, 0); });
}

// Visits issues and spoils together, sorted by form and then by time, so the uses of one form come
// one after another. end itself is excluded and is compared as text with the stored times. A
// failure midway returns a message after some rows were already visited, so the caller must not
// use what it gathered until the result is empty.
QString ServerLedger::逐次用证(const QString &end, const std::function<void(const 用证 &)> &visit) const
{
    if (!hasTables())
        return {};
    // Row by row, so a long ledger never sits whole in memory. COLLATE "C":
    // prefixes in byte order, whatever the database's collation.
    if (!m_connection->startRows(
            "SELECT * FROM (SELECT prefix, width, number, issued_at AS at, false AS spoil FROM ledger_issues "
            "WHERE issued_at < $1 UNION ALL SELECT prefix, width, number, spoiled_at, true FROM ledger_spoiled "
            "WHERE spoiled_at < $1) uses ORDER BY prefix COLLATE \"C\", width, number, at",
            {text(end)}))
        return m_connection->failure(u"读取空白证件台账"_s);
    // The row that is not a single row ends the loop: an ok one means all were read, anything else
    // is the error.
    for (;;) {
        const PgResult row = m_connection->nextRow();
        if (!row.isSingleRow())
            return row.ok() ? QString() : m_connection->failure(u"读取空白证件台账"_s, row);
        // The prefix and time are views into row, which is gone after this pass, so visit must
        // copy what it wants to keep.
        visit({QByteArrayView(row.value(0, 0), row.length(0, 0)), int(row.int64(0, 1)), row.int64(0, 2),
               QByteArrayView(row.value(0, 3), row.length(0, 3)), row.value(0, 4)[0] == 't'});
    }
}

} // namespace server
