// Times the figures of 统计分析 over a register of 200,000 generated
// certificates (XIUHE_BENCH_RECORDS to change it), births of every month
// in range, against one SQLite aggregate over the same columns grouped by
// month on the same file in the same run; then the figures over a register
// of a million. Prints `name: value` lines.
#include "statistics/core/register_statistics.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::fail;
using bench::median;
using bench::print;

constexpr int runs = 5;
constexpr int largeRecords = 1'000'000;

// Every generated birth (1995 to 2024) falls in the range.
const statistics::统计条件 everyMonth{QDate(1995, 1, 1), QDate(2025, 12, 31), statistics::分组::按月};

// The baseline: SQLite alone counting the same figures by month.
double sqlAggregateMs(const QString &path, int *births)
{
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        fail(db.errorMessage());
    store::SqliteStatement aggregate(
        db.handle(),
        u"SELECT substr(出生时间, 1, 7), sum(是否作废 = 0), sum(是否作废), sum(性别 = '男'), sum(性别 = '女'), "
        u"sum(分娩方式 = '剖腹产'), sum(CAST(出生孕周 AS REAL) < 37), sum(CAST(体重 AS REAL) < 2500), "
        u"sum(胞胎 IN ('双胎', '多胎')), sum(畸形 = '有') FROM kx_records "
        u"WHERE 出生时间 BETWEEN '1995-01-01' AND '2025-12-31 23:59:59' GROUP BY 1"_s);
    if (!aggregate.isValid())
        fail(db.errorMessage());
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        *births = 0;
        while (aggregate.step() == SQLITE_ROW)
            *births += int(aggregate.columnInt64(1));
        aggregate.reset();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// The pass as the window runs it: the file opened on a connection of its own, read once.
double statisticsMs(const QString &path, int *births, int repeats)
{
    std::vector<double> times;
    for (int run = 0; run < repeats; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString error;
        statistics::统计进度 progress;
        const auto result = statistics::统计记录文件(path, everyMonth, &progress, &error);
        if (!result)
            fail(error);
        *births = result->合计.出生;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// A register of `records` records, the ones at source copied over and over.
void writeLarger(const QString &source, const QString &target, int records)
{
    store::RecordEngine engine;
    if (!engine.create(target, store::schema::证明字段()))
        fail(engine.lastError());
    store::SqliteDatabase db;
    if (db.open(target, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        fail(db.errorMessage());
    db.exec("PRAGMA synchronous = OFF");
    const QString columns = store::kx::columnList(store::schema::证明字段());
    store::SqliteStatement attach(db.handle(), u"ATTACH DATABASE ?1 AS source"_s);
    attach.bindText(1, source);
    if (attach.step() != SQLITE_DONE)
        fail(db.errorMessage());
    for (int written = 0; written < records;) {
        store::SqliteStatement insert(
            db.handle(), u"INSERT INTO kx_records (%1) SELECT %1 FROM source.kx_records LIMIT %2"_s.arg(columns).arg(
                             records - written));
        if (!insert.isValid() || insert.step() != SQLITE_DONE)
            fail(db.errorMessage());
        written += int(sqlite3_changes(db.handle()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int recordCount = bench::registerRecords();
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(u"no temporary folder"_s);
    const QString registerPath = dir.filePath(u"sj.kx"_s);
    QString error;
    const double generate = bench::seconds([&] {
        if (!bench::writeGeneratedRegister(registerPath, recordCount, &error))
            fail(error);
    });
    print("statistics_records", recordCount, 0);
    print("statistics_generate_s", generate);

    int sqlBirths = 0;
    int births = 0;
    statisticsMs(registerPath, &births, 1); // the file's pages read once before either is timed
    const double sql = sqlAggregateMs(registerPath, &sqlBirths);
    double work = statisticsMs(registerPath, &births, runs);
    if (births != sqlBirths)
        fail(u"the figures count %1 births, the SQL aggregate %2"_s.arg(births).arg(sqlBirths));
    print("statistics_ms", work);
    print("statistics_sql_aggregate_ms", sql);
    print("statistics_ratio", work / sql);

    // The figures over a million records, unless that is what was just timed.
    if (recordCount != largeRecords) {
        const QString largePath = dir.filePath(u"large.kx"_s);
        writeLarger(registerPath, largePath, largeRecords);
        QFile::remove(registerPath);
        work = statisticsMs(largePath, &births, 1);
    }
    print("statistics_1m_ms", work);
    return 0;
}
