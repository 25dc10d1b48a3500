// A register on a database server (the URI in XIUHE_TEST_SERVER_URI; run by
// server_bench.sh on a throwaway loopback cluster), each figure against raw
// libpq doing the same reads or write in the same run:
//   server_list_refill_ratio   a screenful of the record list (64 rows, two columns)
//   server_show_record_ratio   one record made current and read whole
//   server_save_ratio          a version-checked change with its audit entry
//   server_query_strict_ratio  a query for one child's name, result file written
//   server_adds_per_s_two_workstations  two connections adding at once
#include "audit/core/audit_log.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

#include "server/pg_connection.h"
#include "server/pg_result.h"
#include "server/server_register.h"
#include "server/server_schema.h"
#include "server/server_values.h"
#include "store/record_feed.h"
#include "store/record_file_import.h"
#include "store/record_file_writer.h"
#include "store/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using bench::fail;
using bench::median;
using bench::print;

namespace {

constexpr int listRows = 64;
constexpr int runs = 200;
constexpr int saves = 200;
constexpr int queryRuns = 9;

// The raw side: libpq alone on the program's own connection (the same server
// process, so neither side is favoured by where its backend runs), text
// results, nothing converted.
class Raw
{
public:
    explicit Raw(PGconn *conn) : m_conn(conn) {}

    // Runs a statement, returns the rows' total text length (so nothing is optimised away).
    qsizetype run(const char *sql, std::initializer_list<QByteArray> params = {})
    {
        std::vector<const char *> values;
        for (const QByteArray &param : params)
            values.push_back(param.constData());
        PGresult *result = PQexecParams(m_conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            fail(QString::fromUtf8(PQresultErrorMessage(result)));
        qsizetype sink = 0;
        for (int row = 0; row < PQntuples(result); ++row)
            for (int column = 0; column < PQnfields(result); ++column)
                sink += PQgetlength(result, row, column);
        PQclear(result);
        return sink;
    }

private:
    PGconn *m_conn;
};

std::shared_ptr<server::PgConnection> connect(const QString &uri)
{
    QString error;
    std::shared_ptr<server::PgConnection> connection = server::PgConnection::open(uri, &error);
    if (!connection)
        fail(error);
    return connection;
}

std::unique_ptr<server::ServerRegister> openRegister(const std::shared_ptr<server::PgConnection> &connection,
                                                     const QString &clerk)
{
    QString error;
    std::unique_ptr<server::ServerRegister> records = server::ServerRegister::open(connection, u"sj"_s, &error);
    if (!records)
        fail(error);
    records->setClerk(clerk);
    return records;
}

// Which side goes first alternates, so neither always finds the rows warm
// from the other.
void alternately(int run, const std::function<void()> &program, const std::function<void()> &rawSide)
{
    (run % 2 == 0 ? program : rawSide)();
    (run % 2 == 0 ? rawSide : program)();
}

QByteArray column(const QString &field)
{
    return server::values::quoted(field);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QString uri = qEnvironmentVariable("XIUHE_TEST_SERVER_URI");
    if (uri.isEmpty())
        fail(u"XIUHE_TEST_SERVER_URI is not set: run bench/server_bench.sh"_s);
    const int recordCount = bench::registerRecords();

    QTemporaryDir dir;
    if (!dir.isValid())
        fail(u"no temporary folder"_s);
    QElapsedTimer timer;
    timer.start();
    const QString generated = dir.filePath(u"generated.kx"_s);
    QString error;
    if (!bench::writeGeneratedRegister(generated, recordCount, &error))
        fail(error);
    const std::shared_ptr<server::PgConnection> connection = connect(uri);
    {
        server::PgTransaction transaction(*connection);
        if (!server::schema::createTables(*connection, u"建立"_s, &error))
            fail(error);
        std::unique_ptr<server::ServerRegister> loader = openRegister(connection, u"装载"_s);
        const std::unique_ptr<store::RecordFeed> feed =
            store::kx::readFromElsewhere(generated, loader->fields(), &error);
        if (!feed || !loader->appendRecords(*feed, &error) || !transaction.commit())
            fail(error.isEmpty() ? connection->failure(u"装载"_s) : error);
    }
    if (!connection->run("ANALYZE", {}, u"统计"_s, &error))
        fail(error);
    std::unique_ptr<server::ServerRegister> records = openRegister(connection, u"李护士"_s);
    if (records->recordCount() != recordCount)
        fail(u"the server holds %1 records"_s.arg(records->recordCount()));
    print("server_records", recordCount, 0);
    print("server_generate_s", timer.elapsed() / 1000.0);
    Raw raw(connection->handle());
    const QByteArray name = column(u"新生儿姓名"_s);
    const QByteArray birth = column(u"出生时间"_s);
    const QByteArray weight = column(u"体重"_s);
    QRandomGenerator random(7);
    qsizetype sink = 0;

    // ---- a screenful of the list, somewhere in the register
    std::vector<double> ours;
    std::vector<double> theirs;
    // Each side reads the same window.
    for (int run = 0; run < runs; ++run) {
        const int first = 1 + int(random.bounded(recordCount - listRows));
        const auto program = [&] {
            timer.restart();
            if (!records->scan(
                    {u"新生儿姓名"_s, u"出生时间"_s}, first, listRows,
                    [&](std::span<const store::ScanValue> values) { sink += values[0].text.size(); }, &error))
                fail(error);
            ours.push_back(timer.nsecsElapsed() / 1e6);
        };
        // Ids run 1, 2, 3 … here: the register was loaded into empty tables.
        const auto rawSide = [&] {
            timer.restart();
            sink += raw.run(("SELECT id, " + name + ", " + birth +
                             " FROM register_records WHERE id >= $1 ORDER BY id LIMIT " + QByteArray::number(listRows))
                                .constData(),
                            {QByteArray::number(first)});
            theirs.push_back(timer.nsecsElapsed() / 1e6);
        };
        alternately(run, program, rawSide);
    }
    print("server_list_refill_ms", median(ours), 4);
    print("server_list_raw_ms", median(theirs), 4);
    print("server_list_refill_ratio", median(ours) / median(theirs));
    timer.restart();
    if (!records->reload(&error))
        fail(error);
    print("server_reload_ids_ms", timer.nsecsElapsed() / 1e6);

    // ---- one record made current and read whole
    ours.clear();
    theirs.clear();
    const QByteArray wholeRow = "SELECT version, " + server::values::selectList(store::schema::证明字段()) +
                                " FROM register_records WHERE id = $1";
    for (int run = 0; run < runs; ++run) {
        const int number = 1 + int(random.bounded(recordCount));
        records->moveTo(number);
        const QByteArray id = QByteArray::number(records->recordId());
        records->moveTo(number == 1 ? 2 : 1); // the record is not current yet
        const auto program = [&] {
            timer.restart();
            records->moveTo(number);
            sink += records->currentRow().text(u"新生儿姓名"_s).size();
            ours.push_back(timer.nsecsElapsed() / 1e6);
        };
        const auto rawSide = [&] {
            timer.restart();
            sink += raw.run(wholeRow.constData(), {id});
            theirs.push_back(timer.nsecsElapsed() / 1e6);
        };
        alternately(run, program, rawSide);
    }
    print("server_show_record_ms", median(ours), 4);
    print("server_show_raw_ms", median(theirs), 4);
    print("server_show_record_ratio", median(ours) / median(theirs));

    // ---- a change with its audit entry, each its own durable transaction
    ours.clear();
    theirs.clear();
    const store::FieldList fields = store::schema::证明字段();
    const int weightAt =
        int(std::find_if(fields.cbegin(), fields.cend(), [](const store::字段定义 &f) { return f.name == u"体重"_s; }) -
            fields.cbegin());
    for (int run = 0; run < saves; ++run) {
        const int number = 1 + int(random.bounded(recordCount));
        records->moveTo(number);
        sink += records->currentRow().text(u"体重"_s).size(); // shown before it is changed
        QVariantList values(fields.size());
        values[weightAt] = QString::number(2500 + run);
        store::AuditEntry entry;
        entry.time = QDateTime::currentDateTime();
        entry.operatorName = u"李护士"_s;
        entry.event = u"修改记录"_s;
        entry.details = {{u"体重"_s, u"3000"_s, values[weightAt].toString(), true}};
        const audit::写入随改动 companion(QString(), entry);
        timer.restart();
        if (!records->write(values, &error, &companion))
            fail(error);
        ours.push_back(timer.nsecsElapsed() / 1e6);

        const QByteArray id = QByteArray::number(records->recordId());
        timer.restart();
        raw.run("BEGIN");
        raw.run(("UPDATE register_records SET " + weight +
                 " = $2, changed_by = 'raw' WHERE id = $1 AND version >= 0 RETURNING version")
                    .constData(),
                {id, QByteArray::number(2500 + run)});
        raw.run("SELECT pg_advisory_xact_lock(7271002)");
        raw.run("SELECT seq, hash FROM audit_entries ORDER BY seq DESC LIMIT 1");
        raw.run("INSERT INTO audit_entries (seq, time, operator, workstation, event, certificate, baby_name, "
                "details, hash) VALUES ((SELECT coalesce(max(seq), 0) + 1 FROM audit_entries), $1, 'raw', '', "
                "'修改记录', '', '', $2, $3)",
                {QByteArray("2026-01-01 08:00:00.000"), QByteArray("[]"), QByteArray(64, 'a')});
        raw.run("COMMIT");
        theirs.push_back(timer.nsecsElapsed() / 1e6);
    }
    print("server_save_ms", median(ours), 4);
    print("server_save_raw_ms", median(theirs), 4);
    print("server_save_ratio", median(ours) / median(theirs));

    // ---- a query for one child's name: the column throughout, the matches whole
    ours.clear();
    theirs.clear();
    const QString wanted = records->readAt(recordCount / 2, u"新生儿姓名"_s).toString();
    const QString result = dir.filePath(u"cx.kx"_s);
    for (int run = 0; run < queryRuns; ++run) {
        const auto program = [&] {
            QFile::remove(result);
            timer.restart();
            store::RecordFileWriter copy(result, records->fields());
            if (!records->copyMatching(
                    copy, u"新生儿姓名"_s, [&](const QVariant &value) { return value.toString() == wanted; }, &error))
                fail(error);
            ours.push_back(timer.nsecsElapsed() / 1e6);
        };
        // Raw: the column of every row, compared here, then the matches whole.
        const auto rawSide = [&] {
            timer.restart();
            PGconn *conn = connection->handle();
            const QByteArray select = "SELECT id, " + name + " FROM register_records ORDER BY id";
            PGresult *all = PQexec(conn, select.constData());
            QByteArrayList matches;
            const QByteArray key = wanted.toUtf8();
            for (int row = 0; row < PQntuples(all); ++row)
                if (QByteArray(PQgetvalue(all, row, 1), PQgetlength(all, row, 1)) == key)
                    matches << QByteArray(PQgetvalue(all, row, 0));
            PQclear(all);
            sink += raw.run((wholeRow.chopped(int(qstrlen("id = $1"))) + "id = ANY($1::bigint[])").constData(),
                            {"{" + matches.join(',') + "}"});
            theirs.push_back(timer.nsecsElapsed() / 1e6);
        };
        alternately(run, program, rawSide);
    }
    print("server_query_strict_ms", median(ours));
    print("server_query_raw_ms", median(theirs));
    print("server_query_strict_ratio", median(ours) / median(theirs));

    // ---- two workstations adding at once
    constexpr int addsEach = 2000;
    timer.restart();
    std::vector<std::thread> workstations;
    for (const QString &clerk : {u"甲"_s, u"乙"_s}) {
        workstations.emplace_back([&uri, clerk] {
            std::unique_ptr<server::ServerRegister> mine = openRegister(connect(uri), clerk);
            QVariantList values = store::schema::示范记录();
            QString why;
            for (int i = 0; i < addsEach; ++i) {
                values[1] = u"%1-%2"_s.arg(clerk).arg(i);
                store::AuditEntry entry;
                entry.time = QDateTime::currentDateTime();
                entry.operatorName = clerk;
                entry.event = u"新增记录"_s;
                const audit::写入随改动 companion(QString(), entry);
                if (!mine->add(values, &why, &companion))
                    fail(why);
            }
        });
    }
    for (std::thread &workstation : workstations)
        workstation.join();
    print("server_adds_per_s_two_workstations", 2 * addsEach / (timer.nsecsElapsed() / 1e9), 0);

    if (sink == 0)
        fail(u"nothing was read"_s);
    return 0;
}
