/*
 * Tests the blank-form ledger kept on the server: what happens when two workstations want the same
 * form, that no change is made without its audit entry, and what the database role may do. A last
 * test sends the same calls to a server ledger and a file ledger through LedgerStore and compares
 * the reconciliations. Changes answer with an empty string when they were made and with the reason
 * when they were refused, so most checks compare with QString(). The helpers at the top build the
 * batches, issues and spoils.
 */
#include "ledger/core/ledger_file.h"
#include "ledger/core/reconciliation.h"
#include "server/server_ledger.h"
#include "store/audit_companion.h"
#include "throwaway_database.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ledger;

namespace {

// An entry the server's trail takes whole, as the program's own companion gives it.
class Entry final : public store::AuditCompanion
{
public:
    explicit Entry(const QString &event) { m_entry.event = event; }
    // The SQLite side has nothing to do and reports success. That lets the same companion serve
    // the file ledger in the reconciliation test.
    bool prepare(store::SqliteDatabase &, QString *) const override { return true; }
    bool write(store::SqliteDatabase &, QString *) const override { return true; }
    // Handing out a writable entry from a const method lets the ledger fill in what it alone
    // knows; one test reads the sequence number back this way.
    store::AuditEntry *auditEntry() const override { return &m_entry; }

private:
    mutable store::AuditEntry m_entry{};
};

// One the server's trail cannot take: the change must not happen without it.
class Blind final : public store::AuditCompanion
{
public:
    // It agrees to everything on the SQLite side but does not override auditEntry(), so it offers
    // no entry of its own. A ledger that looked only at these answers would go ahead.
    bool prepare(store::SqliteDatabase &, QString *) const override { return true; }
    bool write(store::SqliteDatabase &, QString *) const override { return true; }
};

QDateTime at(int day)
{
    return QDateTime(QDate(2026, 3, day), QTime(9, 0));
}

// The range includes both ends, so batch(440000001, 440000100) holds 100 forms. The default date
// lies before March, the month the reconciliation covers.
入库批次 batch(qint64 first, qint64 last, QDate on = QDate(2026, 2, 1))
{
    入库批次 b;
    b.日期 = on;
    b.来源 = u"省卫生健康委员会"_s;
    b.前缀 = u"Q"_s;
    b.位数 = 9;
    b.起号 = first;
    b.止号 = last;
    b.张数 = last - first + 1;
    b.操作员 = u"超级用户"_s;
    b.时间 = QDateTime(on, QTime(8, 0));
    return b;
}

签发记录 issue(const QString &serial, qint64 record, const QDateTime &time, const QString &clerk = u"李护士"_s)
{
    return {0, serial, record, 签发方式::首次签发, {}, clerk, time, u"新生儿姓名：王小明"_s};
}

废证记录 spoil(const QString &serial, const QDateTime &time)
{
    return {0, serial, 废证原因::污损, {}, 0, u"李护士"_s, time};
}

qint64 count(server::PgConnection &connection, const QByteArray &sql)
{
    // A failed query gives -1, which no count can be, so it is not mistaken for an empty table.
    const server::PgResult r = connection.exec(sql);
    return r.ok() && r.rows() == 1 ? r.int64(0, 0) : -1;
}

} // namespace

// The ledger on the register's server, shared by every workstation.
class TestServerLedger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("XIUHE_TEST_SERVER_URI"), "run through tests/server/pg_cluster.sh");
    }

    void secondWorkstationIssuingTheSameSerialIsRefused()
    {
        ThrowawayDatabase database;
        QVERIFY2(database.initialise(), qPrintable(database.error()));
        // Two connections stand for two workstations; neither ledger object knows of the other.
        std::shared_ptr<server::PgConnection> one = database.connect();
        std::shared_ptr<server::PgConnection> two = database.connect();
        QVERIFY(one && two);
        server::ServerLedger first(one);
        server::ServerLedger second(two);
        const Entry received(u"证件入库"_s);
        QCOMPARE(first.入库(batch(440000001, 440000100), &received), QString());
        // The second ledger was made before the batch came in and still sees it, so it asks the
        // server and does not rely on what it found at the start.
        QVERIFY(second.已启用());

        // Both looked at the form while it was still in stock.
        QCOMPARE(first.状态(u"Q440000007"_s).状况, 证件状况::在库);
        QCOMPARE(second.状态(u"Q440000007"_s).状况, 证件状况::在库);
        const Entry issuedHere(u"证件签发"_s);
        const Entry issuedThere(u"证件签发"_s);
        QCOMPARE(first.签发(issue(u"Q440000007"_s, 1, at(2)), {&issuedHere}), QString());
        // Both have just read the form as in stock, so a check made on the workstation beforehand
        // cannot settle this. The refusal has to come at the moment of writing, and must name the
        // form.
        const QString refusal = second.签发(issue(u"Q440000007"_s, 2, at(2), u"王护士"_s), {&issuedThere});
        QVERIFY2(refusal.contains(u"Q440000007"_s) && refusal.contains(u"不能签发两次"_s), qPrintable(refusal));

        // Nothing of the refused issue stays, its audit entry included.
        const 证件状态 state = second.状态(u"Q440000007"_s);
        QCOMPARE(state.状况, 证件状况::已签发);
        QCOMPARE(state.记录, qint64(1));
        QCOMPARE(state.操作员, u"李护士"_s);
        QCOMPARE(count(*two, "SELECT count(*) FROM ledger_issues"), 1);
        // One entry is for the batch and one for the first issue. A third would mean that the
        // refused issue left its audit entry behind.
        QCOMPARE(count(*two, "SELECT count(*) FROM audit_entries"), 2);
        // Record 2 was to get the refused issue, so it has none.
        QVERIFY(first.记录签发(2).isEmpty());

        // A reprint spoiling a form someone else already spoiled is refused whole.
        const Entry s1(u"废证登记"_s);
        QCOMPARE(second.作废(spoil(u"Q440000009"_s, at(3)), &s1), QString());
        const Entry s2(u"废证登记"_s), i2(u"证件签发"_s);
        // The spoil and the new issue go in together or not at all. Form 440000009 is already
        // spoiled, so 440000010, which could have been issued by itself, has to stay in stock.
        QVERIFY(!first.换证(spoil(u"Q440000009"_s, at(4)), issue(u"Q440000010"_s, 1, at(4)), {&s2, &i2}).isEmpty());
        QCOMPARE(first.状态(u"Q440000010"_s).状况, 证件状况::在库);
    }

    void everyChangeKeepsItsAuditEntryOrIsNotMade()
    {
        ThrowawayDatabase database;
        QVERIFY2(database.initialise(), qPrintable(database.error()));
        std::shared_ptr<server::PgConnection> connection = database.connect();
        QVERIFY(connection);
        server::ServerLedger ledger(connection);
        // Setting up the server creates the ledger's tables, but the ledger counts as in use only
        // once it has a batch.
        QVERIFY(!ledger.已启用());
        const Blind blind;
        // The batch is a valid one, and is accepted below with a proper entry. What gets it
        // refused here is the companion without an entry.
        QVERIFY(!ledger.入库(batch(440000001, 440000100), &blind).isEmpty());
        QVERIFY(!ledger.已启用());
        const Entry received(u"证件入库"_s);
        QCOMPARE(ledger.入库(batch(440000001, 440000100), &received), QString());
        QCOMPARE(count(*connection, "SELECT count(*) FROM audit_entries WHERE event = '证件入库'"), 1);
        // The number is written back into the caller's entry. It is 1, so the attempt refused
        // above used up no place in the trail.
        QCOMPARE(received.auditEntry()->seq, qint64(1));
        // 440000050 to 440000150 shares the 51 forms from 440000050 to 440000100 with the batch
        // already there.
        const Entry overlapping(u"证件入库"_s);
        QVERIFY(ledger.入库(batch(440000050, 440000150), &overlapping).contains(u"重叠"_s));
        QCOMPARE(count(*connection, "SELECT count(*) FROM audit_entries"), 1);
    }

    void theRoleMayOnlyReadAndAdd()
    {
        ThrowawayDatabase database;
        QVERIFY2(database.initialise(), qPrintable(database.error()));
        std::shared_ptr<server::PgConnection> connection = database.connect();
        QVERIFY(connection);
        for (const char *table : {"ledger_batches", "ledger_issues", "ledger_spoiled"}) {
            // The rights are read from the catalogue, sorted and joined into one text, so a right
            // too many shows up as well as one too few.
            const server::PgResult r =
                connection->exec("SELECT string_agg(privilege_type, ',' ORDER BY privilege_type) FROM "
                                 "information_schema.table_privileges WHERE table_name = $1 AND grantee = current_user",
                                 {QByteArray(table)});
            QVERIFY(r.ok());
            QCOMPARE(r.text(0, 0), u"INSERT,SELECT"_s);
        }
        server::ServerLedger ledger(connection);
        const Entry received(u"证件入库"_s);
        QCOMPARE(ledger.入库(batch(440000001, 440000100), &received), QString());
        // Even a role that may do anything cannot rewrite a row.
        QVERIFY(!connection->exec("UPDATE ledger_batches SET count = 1").ok());
    }

    void aRegisterSetUpBeforeTheLedgerGetsItsTablesAtTheFirstBatch()
    {
        ThrowawayDatabase database;
        QVERIFY2(database.initialise(), qPrintable(database.error()));
        std::shared_ptr<server::PgConnection> connection = database.connect();
        QVERIFY(connection);
        // Puts the database back to a register without a ledger. The tables go first, since
        // PostgreSQL will not drop a function while a trigger still uses it.
        QVERIFY(connection->exec("DROP TABLE ledger_batches, ledger_issues, ledger_spoiled").ok());
        QVERIFY(connection->exec("DROP FUNCTION xiuhe_ledger_append_only()").ok());
        server::ServerLedger ledger(connection);
        QVERIFY(!ledger.已启用());
        // Without the tables a look-up still has to answer, and no form can be in stock.
        QCOMPARE(ledger.状态(u"Q440000001"_s).状况, 证件状况::不在库存);
        const Entry received(u"证件入库"_s);
        QCOMPARE(ledger.入库(batch(440000001, 440000100), &received), QString());
        // Asked through a new object, so the answer comes from the database and not from anything
        // the first one remembered.
        QVERIFY(server::ServerLedger(connection).已启用());
    }

    // The same rows give the same reconciliation wherever the ledger is kept.
    void reconciliationIsTheSameAsTheFiles()
    {
        ThrowawayDatabase database;
        QVERIFY2(database.initialise(), qPrintable(database.error()));
        std::shared_ptr<server::PgConnection> connection = database.connect();
        QVERIFY(connection);
        server::ServerLedger onServer(connection);
        QTemporaryDir dir;
        LedgerFile inFile;
        QVERIFY(inFile.open(dir.filePath(u"zj.kx"_s), true, nullptr));
        // Both ledgers get exactly the same calls in the same order, so a difference in the
        // results comes from the way they are kept.
        for (LedgerStore *ledger : {static_cast<LedgerStore *>(&onServer), static_cast<LedgerStore *>(&inFile)}) {
            const Entry e(u"证件"_s);
            QCOMPARE(ledger->入库(batch(440000001, 440000020), &e), QString());
            QCOMPARE(ledger->入库(batch(440000021, 440000030, QDate(2026, 3, 5)), &e), QString());
            // Issued in February, before the period, so together with the first batch it belongs
            // to the opening balance and not to March.
            QCOMPARE(ledger->签发(issue(u"Q440000001"_s, 1, QDateTime({2026, 2, 20}, QTime(9, 0))), {&e}), QString());
            QCOMPARE(ledger->签发(issue(u"Q440000002"_s, 2, at(2)), {&e}), QString());
            // Going from 440000002 to 440000006 leaves three forms unaccounted for: 3, 4 and 5.
            QCOMPARE(ledger->签发(issue(u"Q440000006"_s, 3, at(3)), {&e}), QString());
            QCOMPARE(ledger->作废(spoil(u"Q440000007"_s, at(4)), &e), QString());
            // The form was spoiled two days earlier, yet the issue is accepted, as is the next one
            // outside any batch. The ledger records what happened and leaves it to the
            // reconciliation to report it.
            QCOMPARE(ledger->签发(issue(u"Q440000007"_s, 4, at(6)), {&e}), QString());
            QCOMPARE(ledger->签发(issue(u"X000001"_s, 5, at(9)), {&e}), QString());
        }
        const 对账结果 server = 对账(onServer, QDate(2026, 3, 1), QDate(2026, 3, 31));
        const 对账结果 file = 对账(inFile, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(server.错误, QString());
        QCOMPARE(server.期初结存, file.期初结存);
        QCOMPARE(server.本期入库, file.本期入库);
        QCOMPARE(server.本期签发, file.本期签发);
        QCOMPARE(server.本期作废, file.本期作废);
        QCOMPARE(server.期末结存, file.期末结存);
        QCOMPARE(server.问题, file.问题);
        // Two empty lists would be equal too, so the number of findings is fixed as well.
        QCOMPARE(server.问题.size(), 3); // the gap 3–5, 7 used after its spoil, X000001 outside the stock
    }
};

QTEST_GUILESS_MAIN(TestServerLedger)
#include "test_server_ledger.moc"
