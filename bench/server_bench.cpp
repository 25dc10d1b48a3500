// A register on a database server (the URI in XIUHE_TEST_SERVER_URI; run by
// server_bench.sh on a throwaway loopback cluster), each figure against raw
// libpq doing the same reads or write in the same run:
//   server_list_refill_ratio   a screenful of the record list (64 rows, two columns)
//   server_show_record_ratio   one record made current and read whole
//   server_save_ratio          a version-checked change with its audit entry
//   server_query_strict_ratio  a query for one child's name, result file written
//   server_adds_per_s_two_workstations  two connections adding at once
//   server_notify_p99_ms      ten workstations adding and changing 5 records a
//   server_save_p99_ms        second each for 30 s: from one's commit to each
//                             other one hearing it, and each save; with the
//                             records lost, doubled or refused as conflicts
//                             (each changes only its own records: none is real)
//   server_heard_max_stall_ms  the longest the window stops answering while
//                              another workstation's changes (ten a second)
//                              are heard and shown
#include "app/main_window.h"
#include "audit/core/audit_log.h"
#include "audit/core/change_entries.h"
#include "platform/qt_platform.h"
#include "server/server_link.h"
#include "session/session.h"
#include "support/bench_output.h"
#include "support/generated_register.h"
#include "support/stall_meter.h"

#include "server/change_listener.h"
#include "server/heard_changes.h"
#include "server/pg_connection.h"
#include "server/pg_result.h"
#include "server/server_register.h"
#include "server/server_schema.h"
#include "server/server_values.h"
#include "store/record_feed.h"
#include "store/record_file_import.h"
#include "store/record_file_writer.h"
#include "store/schema.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <QMutex>
#include <QThread>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

using namespace Qt::StringLiterals;
using bench::fail;
using bench::median;
using bench::print;

namespace {

constexpr int listRows = 64;
constexpr int runs = 200;
constexpr int saves = 200;
// Each of these runs reads a whole column. With 9 runs the median is the fifth smallest time.
constexpr int queryRuns = 9;

// The raw side: libpq alone on the program's own connection (the same server
// process, so neither side is favoured by where its backend runs), text
// results, nothing converted.
class Raw
{
public:
    // The connection is borrowed and never closed here, so its owner has to outlive this object.
    explicit Raw(PGconn *conn) : m_conn(conn) {}

    // Runs a statement, returns the rows' total text length (so nothing is optimised away).
    qsizetype run(const char *sql, std::initializer_list<QByteArray> params = {})
    {
        // These pointers lead into the caller's byte arrays, which live until the call returns.
        // PQexecParams reads text parameters up to the terminating zero, which QByteArray
        // supplies.
        std::vector<const char *> values;
        for (const QByteArray &param : params)
            values.push_back(param.constData());
        // The null arrays leave parameter types to the server and mark the parameters as text; the
        // final 0 asks for text results.
        PGresult *result = PQexecParams(m_conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        // Both statuses count as success: the first for statements that return rows, such as
        // UPDATE ... RETURNING, the second for BEGIN or a plain INSERT, which add nothing to the
        // sum.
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

// Never returns null, since fail ends the process; callers use the result unchecked.
std::shared_ptr<server::PgConnection> connect(const QString &uri)
{
    QString error;
    std::shared_ptr<server::PgConnection> connection = server::PgConnection::open(uri, &error);
    if (!connection)
        fail(error);
    return connection;
}

// Several registers may share one connection, as the loader and the measured register do in main;
// each is given its own clerk.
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

// Column names cannot be bound as parameters, so they are quoted and pasted into the raw
// statements.
QByteArray column(const QString &field)
{
    return server::values::quoted(field);
}

// The program's window on the register, browsing, while another workstation
// adds, changes and deletes ten records a second: every change is heard,
// taken in and shown on the GUI thread. Returns the window's longest stall.
double heardWhileBrowsing(const QString &uri)
{
    constexpr int perSecond = 10;
    constexpr int seconds = 10;
    QTemporaryDir root;
    QDir(root.path()).mkpath(u"data"_s);
    platform::QtPlatform qtPlatform;
    session::Session context(root.path(), qtPlatform.get(), audit::改动条目());
    QString error;
    context.使用服务器(server::ServerLink::open(uri, context.engine, &error));
    if (!context.服务器)
        fail(error);
    context.当前操作员 = u"甲"_s;
    context.当前操作员类型 = store::操作员类型::普通用户;
    context.服务器->setClerk(u"甲"_s);
    app::主窗口 window(context);
    window.登录成功();
    const int count = context.engine.file(u"sj"_s).recordCount();
    context.登记.移到(count / 2);
    QApplication::processEvents();

    std::atomic<bool> done = false;
    bench::StallMeter meter;
    meter.start();
    std::thread other([&uri, &done] {
        std::unique_ptr<server::ServerRegister> records = openRegister(connect(uri), u"乙"_s);
        QRandomGenerator random(11);
        QVariantList values = store::schema::示范记录();
        QString why;
        QElapsedTimer clock;
        clock.start();
        for (int change = 0; change < perSecond * seconds; ++change) {
            // Evenly spaced, as a busy ward's workstations together would be.
            while (clock.elapsed() < change * 1000 / perSecond)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            bool written = true;
            switch (change % 5) {
            case 0:
            case 1: // adds, at the end of the register
                values[1] = u"乙-%1"_s.arg(change);
                written = records->add(values, &why, nullptr);
                break;
            case 2:
            case 3: // changes, anywhere
                records->moveTo(1 + int(random.bounded(records->recordCount())));
                values = records->currentRow().values();
                values[9] = QString::number(2500 + change);
                written = records->write(values, &why, nullptr);
                break;
            default: // deletes, anywhere
                records->moveTo(1 + int(random.bounded(records->recordCount())));
                records->deleteCurrent();
                written = records->purge(&why, nullptr);
            }
            if (!written)
                fail(why);
        }
        done = true;
    });
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (done)
            loop.quit();
    });
    watch.start();
    loop.exec();
    other.join();
    // The last changes' gathering and showing are part of the run.
    QElapsedTimer tail;
    tail.start();
    while (tail.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    meter.stop();
    const int heard = context.engine.file(u"sj"_s).recordCount();
    const int stored = openRegister(connect(uri), u"读者"_s)->recordCount();
    if (heard != stored)
        fail(u"after the changes heard the window counts %1 records, the server holds %2"_s.arg(heard).arg(stored));
    return meter.longestMs();
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// What the ten workstations saw, shared between their threads.
struct Ward
{
    using Clock = std::chrono::steady_clock;
    // (record id, how many announcements of it came before) -> when its commit returned
    std::map<std::pair<qint64, int>, Clock::time_point> committed;
    // the same key -> when each other workstation heard it
    std::map<std::pair<qint64, int>, std::vector<Clock::time_point>> heard;
    std::vector<double> savesMs;
    int falseConflicts = 0;
    int registersOutOfStep = 0;
    QMutex mutex;
};

// One workstation: its own connection, register and change listener on a
// thread with its own event loop; adds and changes its own records at a
// steady pace, takes in what the others announce as the program does.
void workstation(const QString &uri, int number, int perSecond, int seconds, Ward &ward)
{
    const QString clerk = u"站%1"_s.arg(number);
    const std::shared_ptr<server::PgConnection> connection = connect(uri);
    std::unique_ptr<server::ServerRegister> records = openRegister(connection, clerk);
    QString error;
    std::unique_ptr<server::ChangeListener> listener = server::ChangeListener::open(uri, &error);
    if (!listener)
        fail(error);
    listener->ignoreChangesOf(connection->backendPid());
    std::map<qint64, int> announcementsHeard;
    server::HeardChanges pending;
    QTimer gather;
    gather.setSingleShot(true);
    gather.setInterval(150);
    QObject::connect(listener.get(), &server::ChangeListener::recordChanged,
                     [&](const QString &, qint64 id, server::ChangeListener::Change change) {
                         const Ward::Clock::time_point now = Ward::Clock::now();
                         {
                             QMutexLocker lock(&ward.mutex);
                             ward.heard[{id, announcementsHeard[id]++}].push_back(now);
                         }
                         if (change == server::ChangeListener::Change::Deleted)
                             pending.gone(id);
                         else
                             pending.there(id);
                         if (!gather.isActive())
                             gather.start();
                     });
    QObject::connect(&gather, &QTimer::timeout, [&] {
        QString why;
        if (!records->learn(std::exchange(pending, {}), &why))
            fail(why);
    });

    std::vector<qint64> mine;
    std::map<qint64, int> ownAnnouncements;
    QRandomGenerator random{quint32(number)};
    QVariantList values = store::schema::示范记录();
    int done = 0;
    QEventLoop loop;
    QTimer pace;
    pace.setInterval(1000 / perSecond);
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (done == perSecond * seconds) {
            pace.stop();
            // The others' last announcements still to come.
            QTimer::singleShot(2000, &loop, &QEventLoop::quit);
            return;
        }
        QString why;
        const bool adding = mine.empty() || done % 2 == 0;
        if (!adding)
            records->moveTo(records->recordNumberOfId(mine[random.bounded(int(mine.size()))]));
        // An add names the record after its workstation; a change sets the weight alone.
        QVariantList change(values.size());
        change[9] = QString::number(2500 + done);
        values[1] = u"%1-%2"_s.arg(clerk).arg(done);
        store::AuditEntry entry;
        entry.time = QDateTime::currentDateTime();
        entry.operatorName = clerk;
        entry.event = adding ? u"新增记录"_s : u"修改记录"_s;
        const audit::写入随改动 companion(QString(), entry);
        const Ward::Clock::time_point start = Ward::Clock::now();
        const bool saved = adding ? records->add(values, &why, &companion) : records->write(change, &why, &companion);
        const Ward::Clock::time_point end = Ward::Clock::now();
        QMutexLocker lock(&ward.mutex);
        if (!saved) {
            if (!records->isConflict())
                fail(why);
            ++ward.falseConflicts;
        } else {
            const qint64 id = records->recordId();
            if (adding)
                mine.push_back(id);
            ward.committed[{id, ownAnnouncements[id]++}] = end;
            ward.savesMs.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        ++done;
    });
    pace.start();
    loop.exec();
    const int stored = openRegister(connect(uri), u"读者"_s)->recordCount();
    QMutexLocker lock(&ward.mutex);
    if (records->recordCount() != stored)
        ++ward.registersOutOfStep;
}

void tenWorkstations(const QString &uri, const std::shared_ptr<server::PgConnection> &connection)
{
    constexpr int stations = 10;
    constexpr int perSecond = 5;
    constexpr int seconds = 30;
    Ward ward;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int number = 1; number <= stations; ++number) {
        threads.emplace_back(
            QThread::create([&uri, number, &ward] { workstation(uri, number, perSecond, seconds, ward); }));
        threads.back()->start();
    }
    for (const std::unique_ptr<QThread> &thread : threads)
        thread->wait();

    std::vector<double> notifyMs;
    int unheard = 0;
    for (const auto &[key, at] : ward.committed) {
        const auto heard = ward.heard.find(key);
        const size_t hearers = heard == ward.heard.end() ? 0 : heard->second.size();
        unheard += int(stations - 1 - std::min<size_t>(hearers, stations - 1));
        if (heard != ward.heard.end())
            for (const Ward::Clock::time_point when : heard->second)
                notifyMs.push_back(std::max(0.0, std::chrono::duration<double, std::milli>(when - at).count()));
    }
    // Every workstation's adds once each: none lost, none doubled.
    const server::PgResult rows =
        connection->exec("SELECT count(*), count(DISTINCT " + column(u"新生儿姓名"_s) +
                         ") FROM register_records WHERE " + column(u"新生儿姓名"_s) + " LIKE '站%'");
    if (!rows.ok())
        fail(connection->failure(u"数"_s, rows));
    int adds = 0;
    for (const auto &[key, at] : ward.committed)
        adds += key.second == 0;
    const int found = int(rows.int64(0, 0));
    const int distinct = int(rows.int64(0, 1));
    print("server_workstations", stations, 0);
    print("server_notify_p50_ms", percentile(notifyMs, 0.5));
    print("server_notify_p99_ms", percentile(notifyMs, 0.99));
    print("server_notify_unheard", unheard, 0);
    print("server_save_p50_ms", percentile(ward.savesMs, 0.5));
    print("server_save_p99_ms", percentile(ward.savesMs, 0.99));
    print("server_saves_ten_workstations", double(ward.savesMs.size()), 0);
    print("server_records_lost", std::max(0, adds - distinct), 0);
    print("server_records_doubled", found - distinct, 0);
    print("server_false_conflicts", ward.falseConflicts, 0);
    print("server_registers_out_of_step", ward.registersOutOfStep, 0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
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

    // ---- another workstation's changes heard while the window is open
    print("server_heard_max_stall_ms", heardWhileBrowsing(uri));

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

    // ---- ten workstations adding and changing at a steady pace
    tenWorkstations(uri, connection);

    if (sink == 0)
        fail(u"nothing was read"_s);
    return 0;
}
