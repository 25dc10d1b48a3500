// Exports a register of 200,000 generated certificates as XLSX and as CSV,
// each against a baseline doing the same job with nothing of the program's
// in between, in the same run:
//   XLSX: a raw SQLite SELECT of the 48 columns written cell by cell with
//         libxlsxwriter (constant-memory mode, the same cell kinds and
//         formats), no widths, no progress, straight to its file;
//   CSV:  the same SELECT written as plain comma-joined lines through a
//         buffered stdio file, with no quoting at all.
// Then the peak memory of an XLSX export of 50,000 and of 200,000 records,
// each in a process of its own (the figure must not grow with the count).
// Prints `name: value` lines.
#include "export/core/record_export.h"
#include "store/field_def.h"
#include "store/record_engine.h"
#include "store/record_file_format.h"
#include "store/schema.h"
#include "store/sqlite_database.h"
#include "support/bench_output.h"
#include "support/generated_register.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::fail;
using bench::print;
using bench::seconds;

constexpr int recordCount = 200'000;
constexpr int smallCount = 50'000;
constexpr int runs = 3;

// Runs baseline and work in turns and keeps the best of each: whatever else
// the machine is doing weighs on both alike.
std::pair<double, double> bestInTurns(const std::function<void()> &baseline, const std::function<void()> &work)
{
    std::vector<double> baselineTimes;
    std::vector<double> workTimes;
    for (int run = 0; run < runs; ++run) {
        baselineTimes.push_back(seconds(baseline));
        workTimes.push_back(seconds(work));
    }
    return {*std::min_element(baselineTimes.begin(), baselineTimes.end()),
            *std::min_element(workTimes.begin(), workTimes.end())};
}

struct RawRegister
{
    explicit RawRegister(const QString &path)
    {
        if (db.open(path, SQLITE_OPEN_READONLY) != SQLITE_OK)
            fail(db.errorMessage());
        const QByteArray sql =
            u"SELECT %1 FROM kx_records ORDER BY kx_id"_s.arg(store::kx::columnList(fields)).toUtf8();
        if (sqlite3_prepare_v2(db.handle(), sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail(db.errorMessage());
    }
    ~RawRegister() { sqlite3_finalize(statement); }

    store::FieldList fields = store::schema::证明字段();
    store::SqliteDatabase db;
    sqlite3_stmt *statement = nullptr;
};

int digits(const char *text, int from, int count)
{
    int number = 0;
    for (int i = from; i < from + count; ++i)
        number = number * 10 + (text[i] - '0');
    return number;
}

void libraryDirectly(const QString &registerPath, const QString &outPath, const QString &scratch)
{
    RawRegister raw(registerPath);
    const QByteArray out = QFile::encodeName(outPath);
    QByteArray tmpdir = QFile::encodeName(scratch);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir.data();
    lxw_workbook *workbook = workbook_new_opt(out.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "全部记录");
    lxw_format *dateTime = workbook_add_format(workbook);
    format_set_num_format(dateTime, "yyyy-mm-dd hh:mm");
    sqlite3_stmt *statement = raw.statement;
    lxw_row_t row = 0;
    for (qsizetype column = 0; column < raw.fields.size(); ++column)
        worksheet_write_string(sheet, 0, lxw_col_t(column), raw.fields.at(column).name.toUtf8().constData(), nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++row;
        for (int column = 0; column < int(raw.fields.size()); ++column) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
            switch (raw.fields.at(column).type) {
            case store::FieldType::DateTime:
                if (text) {
                    lxw_datetime when{digits(text, 0, 4),  digits(text, 5, 2),  digits(text, 8, 2),
                                      digits(text, 11, 2), digits(text, 14, 2), double(digits(text, 17, 2))};
                    worksheet_write_datetime(sheet, row, lxw_col_t(column), &when, dateTime);
                }
                break;
            case store::FieldType::Logical:
                worksheet_write_string(sheet, row, lxw_col_t(column), text && text[0] == '1' ? "是" : "否", nullptr);
                break;
            default:
                if (text && *text)
                    worksheet_write_string(sheet, row, lxw_col_t(column), text, nullptr);
                break;
            }
        }
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        fail(u"libxlsxwriter could not write %1"_s.arg(outPath));
}

void plainCsv(const QString &registerPath, const QString &outPath)
{
    RawRegister raw(registerPath);
    FILE *out = std::fopen(QFile::encodeName(outPath).constData(), "wb");
    if (!out)
        fail(u"cannot write %1"_s.arg(outPath));
    static char buffer[1 << 16];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
    sqlite3_stmt *statement = raw.statement;
    const int columns = int(raw.fields.size());
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            if (column > 0)
                std::fputc(',', out);
            const auto *text = sqlite3_column_text(statement, column);
            std::fwrite(text, 1, size_t(sqlite3_column_bytes(statement, column)), out);
        }
        std::fputs("\r\n", out);
    }
    std::fclose(out);
}

void exportRecords(store::RecordEngine &engine, const QString &outPath)
{
    exporting::RecordExport what;
    what.path = outPath;
    what.format = exporting::formatOfPath(outPath);
    what.progress = [](int) { return true; }; // as the window asks, minus the dialog
    int count = 0;
    QString error;
    if (exporting::exportRecords(engine.file(u"sj"_s), what, &count, &error) != exporting::ExportResult::Written)
        fail(error);
}

long peakKilobytes()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// In a process of its own: exports the register and prints the peak memory.
int measurePeak(const QString &registerPath, const QString &outPath)
{
    store::RecordEngine engine;
    if (!engine.open(registerPath))
        fail(engine.lastError());
    exportRecords(engine, outPath);
    std::printf("%ld\n", peakKilobytes());
    return 0;
}

double peakMegabytes(const QString &registerPath, const QString &outPath)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--peak"_s, registerPath, outPath});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        fail(u"the peak measurement failed: %1"_s.arg(QString::fromLocal8Bit(child.readAllStandardError())));
    return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments.at(1) == u"--peak"_s)
        return measurePeak(arguments.at(2), arguments.at(3));

    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkpath(u"scratch"_s))
        fail(u"no temporary folder"_s);
    // The export's scratch files go beside the others, on the same disk.
    qputenv("TMPDIR", QFile::encodeName(dir.filePath(u"scratch"_s)));
    const QString registerPath = dir.filePath(u"sj.kx"_s);
    const QString smallPath = dir.filePath(u"small/sj.kx"_s);
    QString error;
    if (!bench::writeGeneratedRegister(registerPath, recordCount, &error) || !QDir(dir.path()).mkdir(u"small"_s) ||
        !bench::writeGeneratedRegister(smallPath, smallCount, &error))
        fail(error);
    store::RecordEngine engine;
    if (!engine.open(registerPath) || engine.file(u"sj"_s).recordCount() != recordCount)
        fail(engine.lastError());
    print("export_records", recordCount, 0);

    const auto [direct, xlsx] =
        bestInTurns([&] { libraryDirectly(registerPath, dir.filePath(u"direct.xlsx"_s), dir.filePath(u"scratch"_s)); },
                    [&] { exportRecords(engine, dir.filePath(u"export.xlsx"_s)); });
    print("export_xlsx_library_s", direct);
    print("export_xlsx_s", xlsx);
    print("export_xlsx_ratio", xlsx / direct);

    const auto [plain, csv] = bestInTurns([&] { plainCsv(registerPath, dir.filePath(u"plain.csv"_s)); },
                                          [&] { exportRecords(engine, dir.filePath(u"export.csv"_s)); });
    print("export_csv_plain_s", plain);
    print("export_csv_s", csv);
    print("export_csv_ratio", csv / plain);

    const double small = peakMegabytes(smallPath, dir.filePath(u"peak-small.xlsx"_s));
    const double large = peakMegabytes(registerPath, dir.filePath(u"peak-large.xlsx"_s));
    print("export_xlsx_peak_mb_50k", small, 1);
    print("export_xlsx_peak_mb_200k", large, 1);
    print("export_xlsx_peak_growth_ratio", large / small);
    return 0;
}
