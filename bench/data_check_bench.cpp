// Times the whole-register data check over generated certificates
// (XIUHE_BENCH_RECORDS, 200,000 unless set) against a plain SQLite SELECT of
// the same columns on the same file in the same run. The parents' identity
// numbers are made valid and agree with their ages, as in a ward's register,
// so only the few records with a real finding produce one. Prints
// `name: value` lines.
#include "data_check/core/register_check.h"
#include "session/record_checks.h"
#include "store/record_engine.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/sqlite_transaction.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::fail;
using bench::median;
using bench::print;

// An odd number of runs, so the median is the time of one real run and a single slow run cannot
// shift it far.
constexpr int runs = 5;

// An 18-character identity number of someone born on that day.
QString identityNumber(const QDate &born, int serial)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    // Six fixed digits, eight of the birth date and three of the serial make the 17 that the loop
    // below indexes, so born must be a valid date: an invalid one formats as empty text. Serial 7
    // becomes 007 and 1000 becomes 000, so serials 1000 apart share their digits.
    const QString first17 = u"110105"_s + born.toString(u"yyyyMMdd"_s) + u"%1"_s.arg(serial % 1000, 3, 10, QChar(u'0'));
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17.at(i).unicode() - u'0') * weights[i];
    // The weighted sum modulo 11 picks the last character: remainder 0 gives 1, remainder 2 gives
    // X, remainder 10 gives 2.
    return first17 + u"10X98765432"_s.at(sum % 11);
}

// Parents 28 and 26 at the birth, as the generated ages say, and the form
// issued the day after the birth.
void makeRealistic(const QString &path)
{
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READWRITE) != SQLITE_OK)
        fail(db.errorMessage());
    // Set before the transaction begins, since SQLite does not change this setting inside one. The
    // updates then run without waiting for the disk.
    db.exec("PRAGMA synchronous = OFF");
    store::SqliteTransaction transaction(db);
    const QString birth = store::kx::quoteIdentifier(u"出生时间"_s);
    // This read stays open while the same table is updated; the updates change neither of the two
    // columns it reads.
    store::SqliteStatement rows(db.handle(), u"SELECT kx_id, %1 FROM kx_records"_s.arg(birth));
    store::SqliteStatement update(
        db.handle(), u"UPDATE kx_records SET %1 = ?1, %2 = ?2, %3 = ?3 WHERE kx_id = ?4"_s.arg(
                         store::kx::quoteIdentifier(u"母亲身份证号"_s), store::kx::quoteIdentifier(u"父亲身份证号"_s),
                         store::kx::quoteIdentifier(u"签发日期"_s)));
    if (!transaction.isActive() || !rows.isValid() || !update.isValid())
        fail(db.errorMessage());
    while (rows.step() == SQLITE_ROW) {
        const qint64 id = rows.columnInt64(0);
        // The first ten characters are the date; the time of day after them is dropped.
        const QDate born = QDate::fromString(rows.columnText(1).left(10), u"yyyy-MM-dd"_s);
        // One day more than the full years, so the birthday has passed by the birth: a child born
        // 2025-03-10 gets a mother born 1997-03-09, aged 28, and a father born 1999-03-09, aged
        // 26.
        update.bindText(1, identityNumber(born.addYears(-28).addDays(-1), int(id)));
        update.bindText(2, identityNumber(born.addYears(-26).addDays(-1), int(id) + 1));
        update.bindText(3, born.addDays(1).toString(u"yyyy-MM-dd"_s) + u" 00:00:00"_s);
        update.bindInt64(4, id);
        if (update.step() != SQLITE_DONE)
            fail(db.errorMessage());
        // A statement that has been stepped must be reset before SQLite accepts new bindings for
        // the next record.
        update.reset();
    }
    if (!transaction.commit())
        fail(db.errorMessage());
}

QStringList checkedColumns()
{
    QStringList fields = session::数据检查字段();
    for (const QString &field : {u"出生证编号"_s, u"新生儿姓名"_s, u"出生编号"_s, u"胞胎"_s})
        if (!fields.contains(field))
            fields << field;
    // Then every field but the integers, whose stored form the check reads too.
    for (const store::字段定义 &field : store::schema::证明字段())
        if (field.type != store::FieldType::Integer && !fields.contains(field.name))
            fields << field.name;
    return fields;
}

// The baseline: SQLite alone reading every value of those columns.
double rawSelectMs(const QString &path, const QStringList &fields)
{
    store::SqliteDatabase db;
    if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
        fail(db.errorMessage());
    QStringList columns;
    for (const QString &field : fields)
        columns << store::kx::quoteIdentifier(field);
    // Prepared once, outside the timed part; each run steps through the whole table again.
    store::SqliteStatement columnsRead(db.handle(),
                                       u"SELECT kx_id, %1 FROM kx_records ORDER BY kx_id"_s.arg(columns.join(u", "_s)));
    if (!columnsRead.isValid())
        fail(db.errorMessage());
    std::vector<double> times;
    size_t bytes = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Asking for every value's size makes SQLite fetch it, not just step past the row.
        // Counting starts at column 1 because column 0 is kx_id.
        while (columnsRead.step() == SQLITE_ROW)
            for (int column = 1; column <= fields.size(); ++column)
                bytes += size_t(columnsRead.columnUtf8(column).size());
        columnsRead.reset();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    // The sum over all runs serves only to show that real text was read.
    if (bytes == 0)
        fail(u"the columns read empty"_s);
    return median(times);
}

double checkMs(store::RecordEngine &engine, qsizetype *findings)
{
    // A fixed moment, so the findings do not depend on the day the benchmark is run.
    const QDateTime now(QDate(2026, 12, 14), QTime(9, 0));
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        data_check::检查结果 result;
        QString error;
        if (!data_check::检查记录文件(
                engine.file(u"sj"_s), now, [](int, int) { return true; }, &result, &error))
            fail(error);
        *findings = result.发现列表.size();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int recordCount = bench::registerRecords();
    // Declared before the engine and so destroyed after it: the folder is removed once the engine
    // is gone.
    QTemporaryDir dir;
    if (!dir.isValid())
        fail(u"no temporary folder"_s);
    const QString registerPath = dir.filePath(u"sj.kx"_s);
    QString error;
    if (!bench::writeGeneratedRegister(registerPath, recordCount, &error))
        fail(error);
    // Done before the engine opens the file, so both timings see the finished values and this
    // function's own connection is already gone.
    makeRealistic(registerPath);
    store::RecordEngine engine;
    // A register with fewer or more records than asked for would make the printed figures
    // meaningless.
    if (!engine.open(registerPath) || engine.file(u"sj"_s).recordCount() != recordCount)
        fail(engine.lastError());

    const double raw = rawSelectMs(registerPath, checkedColumns());
    qsizetype findings = 0;
    const double check = checkMs(engine, &findings);
    print("data_check_records", recordCount, 0);
    print("data_check_findings", double(findings), 0);
    print("data_check_raw_select_ms", raw, 1);
    print("data_check_ms", check, 1);
    // With 400 ms for the SELECT and 1000 ms for the check, the ratio is 2.5.
    print("data_check_ratio", check / raw, 2);
    return 0;
}
