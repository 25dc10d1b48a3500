/*
 * Builds a ward's data folder with the program's own store, imports it into an empty database and
 * reads the result back through the server classes. Two tests follow good data: records, accounts
 * and audit trail in one, the blank-form ledger with its links in the other. The other two damage
 * the folder first and check that the refused import leaves no table behind. Each folder is closed
 * before the import opens it, which is why the set-up stands in blocks of its own.
 */
#include "ledger/core/ledger_file.h"
#include "server/pg_connection.h"
#include "server/server_audit.h"
#include "server/server_import.h"
#include "server/server_ledger.h"
#include "server/server_register.h"
#include "server/server_schema.h"
#include "store/audit_file.h"
#include "store/audit_outbox.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/sqlite_database.h"
#include "throwaway_database.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

// A ward moving onto a server: its data folder copied whole, or not at all.
class TestServerImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Creating the data files also creates accounts with hashed passwords, and the normal cost
        // of a hash would be paid again for every folder made here.
        store::passwords::useFastCostForTests();
        // A failure in initTestCase keeps the other tests from running, so a missing cluster gives
        // one clear message.
        QVERIFY2(!qEnvironmentVariableIsEmpty("XIUHE_TEST_SERVER_URI"), "run through tests/server/pg_cluster.sh");
    }

    void dataFolderArrivesWholeAndCounted()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        {
            // The engine ends with this block and lets go of its files before the import reads
            // them.
            store::RecordEngine engine;
            const store::DataFilesResult made =
                store::openDataFiles(engine, root.path(), QDate(2026, 12, 1), u"kite"_s);
            QVERIFY2(made.ok, qPrintable(made.message));
            store::RecordHandle sj = engine.file(u"sj"_s);
            // The values go in by position, the name second. With the record made when the files
            // were first opened, these three bring the register to four.
            for (const QString &name : {u"甲一"_s, u"乙二"_s, u"丙三"_s})
                QVERIFY2(sj.add({u"N-"_s + name, name}), qPrintable(sj.lastError()));
        }
        // The ward's trail so far: it moves with the register, chain and all.
        for (const QString &event : {u"登录成功"_s, u"新增记录"_s}) {
            store::AuditEntry entry;
            entry.time = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
            entry.operatorName = u"李护士"_s;
            entry.event = event;
            QString why;
            // Entries are appended one at a time because each one's check value builds on the
            // entry before it.
            QVERIFY2(store::audit::append(store::dataFile(root.path(), u".audit.kx"_s), &entry, &why), qPrintable(why));
        }
        ThrowawayDatabase database;
        QVERIFY2(!database.uri().isEmpty(), qPrintable(database.error()));
        const std::unique_ptr<server::PgConnection> connection = database.connect();
        QStringList report;
        QString error;
        QVERIFY2(server::importDataFolder(*connection, store::dataDir(root.path()), &report, &error),
                 qPrintable(error));
        // The report counts what arrived, the first-run record included: one and three make four.
        QVERIFY2(report.contains(u"sj.kx：4条记录"_s), qPrintable(report.join(u' ')));

        // This connection is shared by both registers opened below, and is separate from the
        // importing one, so it sees only what the import has committed.
        std::shared_ptr<server::PgConnection> reading = database.connect();
        const auto sj = server::ServerRegister::open(reading, u"sj"_s, &error);
        QVERIFY2(sj, qPrintable(error));
        QCOMPARE(sj->recordCount(), 4);
        sj->last();
        // The last record added is still the last, so the order of the file was kept.
        QCOMPARE(sj->currentRow().text(u"新生儿姓名"_s), u"丙三"_s);
        const auto users = server::ServerRegister::open(reading, u"yh"_s, &error);
        users->first();
        QVERIFY(users->currentRow().text(u"密码"_s).startsWith(u"$argon2id$"_s)); // the hash, as the file held it
        QVERIFY2(report.contains(u".audit.kx：2条操作记录"_s), qPrintable(report.join(u' ')));
        // The chain is checked again from the server's own rows. A count alone would not show an
        // entry altered on the way.
        const store::audit::ChainCheck chain = server::trail::verifyChain(*reading);
        QVERIFY2(chain.intact, qPrintable(chain.why));
        QCOMPARE(chain.entries, 2);
        QCOMPARE(server::trail::entry(*reading, 2)->event, u"新增记录"_s);

        // Once there, never twice: the second import finds the tables.
        QVERIFY(!server::importDataFolder(*connection, store::dataDir(root.path()), &report, &error));
        // The refusal has to come from the tables already being there, and not from some other
        // failure of the second run.
        QVERIFY2(error.contains(u"已经有表"_s), qPrintable(error));
    }

    // A trail the register knows was cut would check whole on the server:
    // the import refuses it, and the server stays empty.
    void aTrailThatFailsItsCheckIsNotCarriedOver_data()
    {
        QTest::addColumn<QByteArray>("tamper");
        QTest::addColumn<QString>("why");
        // Cutting the tail leaves two entries that still follow each other correctly. Only the
        // register's own note that there were three gives the cut away.
        QTest::newRow("cut tail") << QByteArray("DELETE FROM audit_entries WHERE seq = 3")
                                  << u"操作日志只有2条，登记册记有3条：最后的记录被删去了。第3条起的记录不可信。"_s;
        // Entry 2 is changed, but the message doubts entry 1 as well: the mismatch lies between
        // the two and does not tell which was altered.
        QTest::newRow("entry changed") << QByteArray("UPDATE audit_entries SET operator = '别人' WHERE seq = 2")
                                       << u"第1条或第2条的内容与校验值不符。第1条起的记录不可信。"_s;
    }

    void aTrailThatFailsItsCheckIsNotCarriedOver()
    {
        QFETCH(QByteArray, tamper);
        QFETCH(QString, why);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        {
            store::RecordEngine engine;
            QVERIFY(store::openDataFiles(engine, root.path(), QDate(2026, 12, 1), u"kite"_s).ok);
        }
        const QString trail = store::dataFile(root.path(), u".audit.kx"_s);
        for (int n = 0; n < 3; ++n) {
            store::AuditEntry entry;
            // The loop number is the minute, so the entries stand at 8:00, 8:01 and 8:02.
            entry.time = QDateTime(QDate(2026, 12, 1), QTime(8, n));
            entry.operatorName = u"李护士"_s;
            entry.event = u"登录成功"_s;
            QVERIFY(store::audit::append(trail, &entry, nullptr));
        }
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(trail.toUtf8().constData(), &db), SQLITE_OK);
        // The change is made with plain SQLite, past the audit code, so the check values stay as
        // they were. SQLite also reports success when no row matches; the exact message compared
        // below is what proves that the tampering took hold.
        QCOMPARE(sqlite3_exec(db, tamper.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        ThrowawayDatabase database;
        QVERIFY2(!database.uri().isEmpty(), qPrintable(database.error()));
        const std::unique_ptr<server::PgConnection> connection = database.connect();
        QString error;
        // No report is asked for here; the caller may pass null for it.
        QVERIFY(!server::importDataFolder(*connection, store::dataDir(root.path()), nullptr, &error));
        QCOMPARE(error, u"没有导入：操作日志被改动过："_s + why + u"请先查明原因。"_s);
        // Set to true beforehand, so that a call which succeeded without filling it in would fail
        // the check below.
        bool initialised = true;
        QVERIFY(server::schema::isInitialised(*connection, &initialised, &error));
        QVERIFY(!initialised);
    }

    // The blank-form ledger moves too: each issue to the record it went to,
    // whatever ids the file's records had, a correction to its batch.
    void theLedgerMovesWithTheRegister()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        {
            store::RecordEngine engine;
            const store::DataFilesResult made =
                store::openDataFiles(engine, root.path(), QDate(2026, 12, 1), u"kite"_s);
            QVERIFY2(made.ok, qPrintable(made.message));
            store::RecordHandle sj = engine.file(u"sj"_s);
            for (const QString &name : {u"甲一"_s, u"乙二"_s, u"丙三"_s})
                QVERIFY2(sj.add({u"N-"_s + name, name}), qPrintable(sj.lastError()));
        }
        {
            // A record deleted long ago leaves a gap in the file's ids.
            store::SqliteDatabase sj;
            QCOMPARE(sj.open(store::dataFile(root.path(), u"sj.kx"_s), SQLITE_OPEN_READWRITE), SQLITE_OK);
            // The file's ids were 1 to 4 and are now 1, 3 and 4. An import that matched issues by
            // counting records, or kept old ids while the server gave new ones, would link the
            // issue below to the wrong record.
            QCOMPARE(sj.exec("DELETE FROM kx_records WHERE kx_id = 2"), SQLITE_OK);
        }
        {
            ledger::LedgerFile file;
            QVERIFY(file.open(store::dataFile(root.path(), ledger::LedgerFile::fileName()), true, nullptr));
            ledger::入库批次 batch;
            batch.日期 = QDate(2026, 11, 1);
            batch.来源 = u"省卫生健康委员会"_s;
            batch.前缀 = u"Q"_s;
            batch.位数 = 9;
            // 440000001 to 440000099 is 99 forms, both ends counted, which agrees with the count
            // given below.
            batch.起号 = 440000001;
            batch.止号 = 440000099;
            batch.张数 = 99; // one short of the delivery, put right by the next
            QCOMPARE(file.入库(batch, nullptr), QString());
            batch.止号 = 440000100;
            batch.张数 = 100;
            // The correction names the first batch by its id in this file, and the import has to
            // translate that id if the server numbers batches differently.
            batch.更正 = 1;
            QCOMPARE(file.入库(batch, nullptr), QString());
            // The issue goes to record 4, the file's id for 丙三.
            QCOMPARE(file.签发({0,
                                u"Q440000007"_s,
                                4,
                                u"首次签发"_s,
                                {},
                                u"李护士"_s,
                                QDateTime(QDate(2026, 11, 2), QTime(9, 0)),
                                u"新生儿姓名：丙三"_s},
                               {}),
                     QString());
        }
        ThrowawayDatabase database;
        QVERIFY2(!database.uri().isEmpty(), qPrintable(database.error()));
        const std::unique_ptr<server::PgConnection> connection = database.connect();
        QStringList report;
        QString error;
        QVERIFY2(server::importDataFolder(*connection, store::dataDir(root.path()), &report, &error),
                 qPrintable(error));
        // Both batches are counted, the corrected one too: a correction is added beside the old
        // row and does not replace it.
        QVERIFY2(report.contains(u"zj.kx：2批入库，1张签发，0张废证"_s), qPrintable(report.join(u' ')));

        std::shared_ptr<server::PgConnection> reading = database.connect();
        const server::ServerLedger shared(reading);
        const QList<ledger::入库批次> batches = shared.批次();
        QCOMPARE(batches.size(), 2);
        QVERIFY(batches.at(0).已被更正);
        // Compared with the id read back and not with 1, since the server is free to number the
        // batches its own way.
        QCOMPARE(batches.at(1).更正, batches.at(0).id);
        // This form lies in the corrected range alone, as the first batch ended at 440000099.
        // Finding it in stock shows that the correction is the batch in force.
        QCOMPARE(shared.状态(u"Q440000100"_s).状况, ledger::证件状况::在库);
        const auto sj = server::ServerRegister::open(reading, u"sj"_s, &error);
        QVERIFY2(sj, qPrintable(error));
        sj->last();
        QCOMPARE(sj->currentRow().text(u"新生儿姓名"_s), u"丙三"_s);
        // The link is checked against whatever id the server gave 丙三, so it holds whether or not
        // the file's 4 was kept.
        QCOMPARE(shared.状态(u"Q440000007"_s).记录, sj->recordId());
    }

    // A file that cannot be read stops the whole import: the server keeps no table.
    void failureLeavesTheServerEmpty()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        {
            store::RecordEngine engine;
            QVERIFY(store::openDataFiles(engine, root.path(), QDate(2026, 12, 1), u"kite"_s).ok);
        }
        // The accounts file stays in its place but no longer holds a database, so the import meets
        // it as unreadable and not as missing.
        QFile users(store::dataFile(root.path(), u"yh.kx"_s));
        QVERIFY(users.open(QIODevice::WriteOnly | QIODevice::Truncate));
        users.write("not a record file");
        users.close();

        ThrowawayDatabase database;
        QVERIFY2(!database.uri().isEmpty(), qPrintable(database.error()));
        const std::unique_ptr<server::PgConnection> connection = database.connect();
        QString error;
        QVERIFY(!server::importDataFolder(*connection, store::dataDir(root.path()), nullptr, &error));
        // The message must name the file, or nobody would know which one to look at.
        QVERIFY2(error.contains(u"yh.kx"_s), qPrintable(error));
        bool initialised = true;
        QVERIFY(server::schema::isInitialised(*connection, &initialised, &error));
        QVERIFY(!initialised);
        // Counts every table in the public schema, which also catches one left behind that
        // isInitialised does not look for.
        QCOMPARE(connection->exec("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'").int64(0, 0), 0);
    }
};

QTEST_MAIN(TestServerImport)
#include "test_server_import.moc"
