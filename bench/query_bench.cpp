// Times a strict (child's name) and a loose (mother's name) pronunciation
// query over a register of generated certificates (XIUHE_BENCH_RECORDS,
// 200,000 unless set), result file
// written and opened, each against a plain SQLite scan of the same column for
// an equal value on the same file in the same run. Prints `name: value` lines.
#include "query/core/query_condition.h"
#include "query/core/query_fields.h"
#include "store/record_engine.h"
#include "store/record_file_format.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::fail;
using bench::median;
using bench::print;

constexpr int runs = 7;

// The baseline: SQLite alone finding the records whose column equals the value.
double rawScanMs(const QString &path, const QString &field, const QString &value, int *found)
{
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        fail(db.errorMessage());
    store::SqliteStatement matching(
        db.handle(), u"SELECT rowid FROM kx_records WHERE %1 = ?1"_s.arg(store::kx::quoteIdentifier(field)));
    if (!matching.isValid())
        fail(db.errorMessage());
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        matching.bindText(1, value);
        *found = 0;
        while (matching.step() == SQLITE_ROW)
            ++*found;
        matching.reset();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

// The query as the 查询窗口 runs it: copy into the result file, then open it.
double queryMs(store::RecordEngine &engine, const QString &resultPath, const query::查询条件 &condition, int *found)
{
    const QString field = query::查询字段表().at(condition.字段序号).字段;
    std::vector<double> times;
    store::RecordHandle sj = engine.file(u"sj"_s);
    if (!sj.isOpen())
        fail(u"the register is not open"_s);
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        sj.first();
        if (!sj.copyMatching(resultPath, field, query::字段条件(condition)) || !engine.open(resultPath))
            fail(engine.lastError());
        *found = engine.file(u"cx"_s).recordCount();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

query::查询条件 condition(int index, const QString &value)
{
    query::查询条件 result;
    result.字段序号 = index;
    result.输入文字 = value;
    result.内容 = value;
    return result;
}

void compare(const char *name, store::RecordEngine &engine, const QString &registerPath, const QString &resultPath,
             int index, const QString &typed, const QString &stored)
{
    int rawFound = 0;
    int queryFound = 0;
    const QString field = query::查询字段表().at(index).字段;
    const double raw = rawScanMs(registerPath, field, stored, &rawFound);
    const double query = queryMs(engine, resultPath, condition(index, typed), &queryFound);
    if (queryFound < rawFound)
        fail(u"%1: the query found %2 records, the exact scan %3"_s.arg(QLatin1StringView(name))
                 .arg(queryFound)
                 .arg(rawFound));
    const QByteArray prefix = QByteArray("query_") + name;
    print((prefix + "_found").constData(), queryFound, 0);
    print((prefix + "_ms").constData(), query);
    print((prefix + "_raw_select_ms").constData(), raw);
    print((prefix + "_ratio").constData(), query / raw);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int recordCount = bench::registerRecords();
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(u"data"_s))
        fail(u"no temporary folder"_s);
    const QString registerPath = dir.filePath(u"data/sj.kx"_s);
    const QString resultPath = dir.filePath(u"data/cx.kx"_s);

    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!bench::writeGeneratedRegister(registerPath, recordCount, &error))
        fail(error);
    store::RecordEngine engine;
    if (!engine.open(registerPath) || engine.file(u"sj"_s).recordCount() != recordCount)
        fail(engine.lastError());
    print("query_records", recordCount, 0);
    print("query_generate_s", timer.elapsed() / 1000.0);

    // 章丽 is written with other characters than the generated 张丽 but reads alike;
    // 陈 (chen) finds 程 (cheng) too under the loose rule.
    compare("strict", engine, registerPath, resultPath, 0, u"章莉"_s, u"张丽"_s);
    compare("loose", engine, registerPath, resultPath, 4, u"陈丽"_s, u"陈丽"_s);
    return 0;
}
