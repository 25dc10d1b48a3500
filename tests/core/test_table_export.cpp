/*
 * Exports small tables to real CSV and XLSX files and reads them back: CSV is compared byte for
 * byte, XLSX through a Python reader, whose checks are skipped where it is missing. Some tests
 * drive TableWriter by hand, adding rows until one is refused and then calling finish() for the
 * result; others hand a model or a row callback to exportModel and exportTable. Scratch files are
 * steered into one folder for the whole run, while each test writes to a fresh folder beside it.
 * That split lets the cancel and failure tests check that the old target survives and no scratch
 * file stays.
 */
#include "core/export_read_back.h"
#include "export/core/csv_export.h"
#include "export/core/table_export.h"
#include "support/core/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using exporting::ExportResult;
using exporting::TableFormat;

namespace {

QByteArray contents(const QString &path)
{
    // A file that cannot be opened yields a marker text, so a missing file does not pass for an
    // empty one.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

} // namespace

class TestTableExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void valuesKeepTheirKind();
    void shortAndLongRows();
    void modelTable();
    void sheetNameIsMadeAcceptable_data();
    void sheetNameIsMadeAcceptable();
    void progressAndCancel_data();
    void progressAndCancel();
    void failureLeavesTheOldFile();
    void writeThatMissesTheDiskLeavesTheOldFile_data();
    void writeThatMissesTheDiskLeavesTheOldFile();
    void fullDiskIsNamed();
    void formatBySuffix();

private:
    QString out(const QString &name) const { return m_dir->filePath(name); }
    QJsonObject readBack(const QString &path);
    // The scratch files left in the temporary folder and the output folder
    // besides the expected ones.
    QStringList leftOvers() const
    {
        // Looks only into the scratch folder. Output folders are created beside it, not in it, so
        // the target of an export does not show up here.
        return QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir m_tmp;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_python;
};

void TestTableExport::initTestCase()
{
    // Scratch files of the export land here, where the test can see them.
    QVERIFY(m_tmp.isValid());
    // Qt takes its temporary folder from TMPDIR on Unix, so this has to be set before the first
    // export for leftOvers() to mean anything.
    qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    m_python = testing_support::pythonWithOpenpyxl();
}

void TestTableExport::init()
{
    m_dir = std::make_unique<QTemporaryDir>(QDir(m_tmp.path()).filePath(u"../xiuhe-table-XXXXXX"_s));
    QVERIFY(m_dir->isValid());
}

QJsonObject TestTableExport::readBack(const QString &path)
{
    QString error;
    const auto read = testing_support::readBack(m_python, {path}, &error);
    if (!read)
        qWarning("%s", qPrintable(error));
    return read ? read->value(path).toObject() : QJsonObject();
}

// Each kind of value in a column of its own, in one row between two texts.
void TestTableExport::valuesKeepTheirKind()
{
    struct Case
    {
        const char *name;
        QVariant value;
        QJsonValue xlsx;
        QString csv; // as the field is written
    };
    // A default QJsonValue stands for an empty cell. The 19 digits must stay text, since a double
    // would lose the leading zeros and the last digits. Text starting with "=" stays as it is in
    // XLSX but gets an apostrophe in front in CSV, while the number -7 gets none. A \r\n or a bare
    // \r becomes \n in an XLSX cell; CSV keeps them and quotes the field. The date before 1900 and
    // the invalid one are left empty.
    const QList<Case> cases{
        {"text", u"王小明"_s, u"王小明"_s, u"王小明"_s},
        {"digits as text", u"0012345678901234567"_s, u"0012345678901234567"_s, u"0012345678901234567"_s},
        {"formula as text", u"=SUM(A1:A3)"_s, u"=SUM(A1:A3)"_s, u"'=SUM(A1:A3)"_s},
        {"integer", 42, QJsonObject{{u"number"_s, 42}}, u"42"_s},
        {"large integer", qint64(123456789012), QJsonObject{{u"number"_s, 123456789012.0}}, u"123456789012"_s},
        {"fraction", 2.5, QJsonObject{{u"number"_s, 2.5}}, u"2.5"_s},
        // A number is a number, not a formula, to every spreadsheet.
        {"negative", -7, QJsonObject{{u"number"_s, -7}}, u"-7"_s},
        {"date-time", QDateTime(QDate(2026, 12, 14), QTime(9, 30)),
         QJsonObject{{u"date"_s, u"2026-12-14 09:30:00"_s}, {u"format"_s, u"yyyy-mm-dd hh:mm"_s}},
         u"2026-12-14 09:30"_s},
        {"date", QDate(1999, 1, 31), QJsonObject{{u"date"_s, u"1999-01-31 00:00:00"_s}, {u"format"_s, u"yyyy-mm-dd"_s}},
         u"1999-01-31"_s},
        {"date before 1900", QDateTime(QDate(1899, 12, 31), QTime(0, 0)), QJsonValue(), QString()},
        {"invalid date", QDateTime(), QJsonValue(), QString()},
        {"yes", true, u"是"_s, u"是"_s},
        {"no", false, u"否"_s, u"否"_s},
        {"null", QVariant(), QJsonValue(), QString()},
        {"empty text", QString(), QJsonValue(), QString()},
        {"line breaks", u"一\r\n二\r三\n四"_s, u"一\n二\n三\n四"_s, u"\"一\r\n二\r三\n四\""_s},
        {"other type as text", QByteArray("abc"), u"abc"_s, u"abc"_s},
    };
    // The outer texts "a" and "z" reveal a shift: if an empty value dropped its column, "z" would
    // no longer be the last cell under its header.
    QStringList headers{u"前"_s};
    QVariantList row{u"a"_s};
    QStringList csvLine{u"a"_s};
    for (const Case &c : cases) {
        headers << QString::fromUtf8(c.name);
        row << c.value;
        csvLine << c.csv;
    }
    headers << u"后"_s;
    row << u"z"_s;
    csvLine << u"z"_s;
    for (const QString &name : {u"t.xlsx"_s, u"t.csv"_s}) {
        exporting::TableWriter writer(out(name), exporting::formatOfPath(name), headers);
        QVERIFY(writer.addRow(row));
        QCOMPARE(writer.finish(), ExportResult::Written);
        QCOMPARE(writer.rowsWritten(), 1);
    }
    const QByteArray bytes = contents(out(u"t.csv"_s));
    // The join adds no quoting, so the csv member of a Case has to carry its own quotes. The file
    // starts with a byte order mark and both lines end in \r\n.
    QCOMPARE(bytes, (u"\uFEFF"_s + headers.join(u',') + u"\r\n"_s + csvLine.join(u',') + u"\r\n"_s).toUtf8());
    if (m_python.isEmpty())
        QSKIP(testing_support::noReaderMessage);
    const QJsonArray rows = readBack(out(u"t.xlsx"_s)).value(u"rows"_s).toArray();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).toArray(), QJsonArray::fromStringList(headers));
    const QJsonArray cells = rows.at(1).toArray();
    QCOMPARE(cells.size(), headers.size());
    QCOMPARE(cells.first(), QJsonValue(u"a"_s));
    QCOMPARE(cells.last(), QJsonValue(u"z"_s));
    for (qsizetype i = 0; i < cases.size(); ++i)
        QVERIFY2(cells.at(i + 1) == cases.at(i).xlsx, cases.at(i).name);
}

void TestTableExport::shortAndLongRows()
{
    const QString path = out(u"rows.csv"_s);
    exporting::TableWriter writer(path, TableFormat::Csv, {u"a"_s, u"b"_s, u"c"_s});
    // Rows are fitted to the three headers: one value is padded to "1,,", the last of four values
    // is dropped, and an empty row still gives ",,". addRow accepts all of them.
    QVERIFY(writer.addRow(QVariantList{u"1"_s}));
    QVERIFY(writer.addRow(QVariantList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QVERIFY(writer.addRow(QVariantList{}));
    QCOMPARE(writer.finish(), ExportResult::Written);
    // The literal is split after the byte order mark because a hex escape takes in the hex digits
    // that follow: "\xBFa" would be read as one number.
    QCOMPARE(contents(path), QByteArray("\xEF\xBB\xBF"
                                        "a,b,c\r\n1,,\r\n1,2,3\r\n,,\r\n"));
}

void TestTableExport::modelTable()
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({u"项目"_s, u"数量"_s});
    model.setData(model.index(0, 0), u"男"_s);
    model.setData(model.index(0, 1), 12);
    model.setData(model.index(1, 0), u"女"_s);
    model.setData(model.index(1, 1), 10);
    QString error;
    QCOMPARE(exporting::exportModel(model, out(u"m.csv"_s), TableFormat::Csv, {}, &error), ExportResult::Written);
    QCOMPARE(contents(out(u"m.csv"_s)), u"\uFEFF项目,数量\r\n男,12\r\n女,10\r\n"_s.toUtf8());

    exporting::TableOptions options;
    options.sheetName = u"性别统计"_s;
    options.title = u"出生人数按性别"_s;
    QCOMPARE(exporting::exportModel(model, out(u"m.xlsx"_s), TableFormat::Xlsx, options, &error),
             ExportResult::Written);
    if (m_python.isEmpty())
        QSKIP(testing_support::noReaderMessage);
    const QJsonObject xlsx = readBack(out(u"m.xlsx"_s));
    QCOMPARE(xlsx.value(u"sheets"_s).toArray(), QJsonArray{u"性别统计"_s});
    QCOMPARE(xlsx.value(u"title"_s).toString(), u"出生人数按性别"_s);
    QCOMPARE(xlsx.value(u"freeze"_s).toString(), u"A2"_s);
    QCOMPARE(xlsx.value(u"rows"_s).toArray().at(2).toArray(), (QJsonArray{u"女"_s, QJsonObject{{u"number"_s, 10}}}));
}

void TestTableExport::sheetNameIsMadeAcceptable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sheet");
    QTest::newRow("plain") << u"查询结果"_s << u"查询结果"_s;
    QTest::newRow("empty") << QString() << u"Sheet1"_s;
    // Each of the seven characters that a sheet name may not hold becomes one underscore, so the
    // length stays the same.
    QTest::newRow("refused characters") << u"a/b\\c:d*e?f[g]h"_s << u"a_b_c_d_e_f_g_h"_s;
    QTest::newRow("apostrophes around") << u"'名单'"_s << u"名单"_s;
    QTest::newRow("too long") << QString(40, u'表') << QString(31, u'表');
}

void TestTableExport::sheetNameIsMadeAcceptable()
{
    QFETCH(QString, name);
    QFETCH(QString, sheet);
    exporting::TableOptions options;
    options.sheetName = name;
    QString error;
    int rows = 1;
    QCOMPARE(exporting::exportTable(
                 out(u"s.xlsx"_s), TableFormat::Xlsx, {u"列"_s},
                 [&](QVariantList &row) {
                     row << u"x"_s;
                     // rows starts at 1: the first call answers true and delivers its row, the
                     // second answers false and ends the table.
                     return rows-- > 0;
                 },
                 options, &error),
             ExportResult::Written);
    if (m_python.isEmpty())
        QSKIP(testing_support::noReaderMessage);
    QCOMPARE(readBack(out(u"s.xlsx"_s)).value(u"sheets"_s).toArray(), QJsonArray{sheet});
}

void TestTableExport::progressAndCancel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cancelAt"); // the progress call answering "stop"; 0: none
    QTest::newRow("xlsx, written") << u"p.xlsx"_s << 0;
    QTest::newRow("csv, written") << u"p.csv"_s << 0;
    QTest::newRow("xlsx, cancelled among the rows") << u"p.xlsx"_s << 2;
    QTest::newRow("csv, cancelled among the rows") << u"p.csv"_s << 2;
    QTest::newRow("xlsx, cancelled at the end") << u"p.xlsx"_s << 5;
    QTest::newRow("csv, cancelled at the end") << u"p.csv"_s << 5;
}

// 1,100 rows: progress every 256 rows (four times), then while finishing.
void TestTableExport::progressAndCancel()
{
    QFETCH(QString, name);
    QFETCH(int, cancelAt);
    const QString path = out(name);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    QList<int> percents;
    exporting::TableOptions options;
    options.expectedRows = 1100;
    options.progress = [&](int percent) {
        percents << percent;
        // The size already counts this call, so with cancelAt 2 the second call answers false;
        // with 0 no call does.
        return percents.size() != cancelAt;
    };
    exporting::TableWriter writer(path, exporting::formatOfPath(name), {u"号"_s, u"名"_s}, options);
    int added = 0;
    while (added < 1100 && writer.addRow(QVariantList{added, u"名字"_s}))
        ++added;
    const ExportResult result = writer.finish();
    // The expected values equal rows × 98 / 1100 rounded down: 256 rows give 22 and 1024 give 91,
    // which stays below the 99 reported when finishing. A run cancelled at call 2 must have seen
    // just 22 and 45.
    QCOMPARE(percents.mid(0, 4), (QList<int>{22, 45, 68, 91}).mid(0, cancelAt ? qMin(cancelAt, 4) : 4));
    if (cancelAt == 0) {
        QCOMPARE(result, ExportResult::Written);
        QCOMPARE(added, 1100);
        QVERIFY(percents.size() >= 5);
        QCOMPARE(percents.at(4), 99);
        // Then the file is put together, a step whose share cannot be told.
        for (qsizetype i = 5; i < percents.size(); ++i)
            QCOMPARE(percents.at(i), -1);
        QVERIFY(contents(path) != "the old file");
    } else {
        QCOMPARE(result, ExportResult::Cancelled);
        QCOMPARE(writer.errorString(), QString());
        QCOMPARE(percents.size(), cancelAt); // asked no more once told to stop
        // The addRow that sets off the cancelling call returns false and is not counted: stopping
        // at call 2 means that row 512 is refused and added stays at 511. At call 5 the rows are
        // all in already.
        if (cancelAt < 5)
            QCOMPARE(added, 256 * cancelAt - 1);
        QCOMPARE(contents(path), QByteArray("the old file"));
    }
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    // The writer still exists here, so finish() has to have removed the scratch files; they may
    // not wait for the destructor.
    QCOMPARE(leftOvers(), QStringList());
}

void TestTableExport::failureLeavesTheOldFile()
{
    // A cell XLSX cannot hold: the library refuses it half way through.
    const QString path = out(u"f.xlsx"_s);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    exporting::TableWriter writer(path, TableFormat::Xlsx, {u"备注"_s});
    QVERIFY(writer.addRow(QVariantList{u"短"_s}));
    QVERIFY(!writer.addRow(QVariantList{QString(40000, u'长')}));
    // One refused row ends the export: a row that would fit is refused too, and finish() reports
    // the reason of the first refusal.
    QVERIFY(!writer.addRow(QVariantList{u"短"_s}));
    QCOMPARE(writer.finish(), ExportResult::Failed);
    QCOMPARE(writer.errorString(),
             u"无法导出到“%1”：有一项文字超过了XLSX单元格能容纳的32767个字符。"_s.arg(QDir::toNativeSeparators(path)));
    QCOMPARE(contents(path), QByteArray("the old file"));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"f.xlsx"_s});
    QCOMPARE(leftOvers(), QStringList());

    // A folder that is not there: told at once.
    const QString nowhere = out(u"没有的文件夹/f.csv"_s);
    exporting::TableWriter refused(nowhere, TableFormat::Csv, {u"备注"_s});
    QVERIFY(!refused.addRow(QVariantList{u"短"_s}));
    QCOMPARE(refused.finish(), ExportResult::Failed);
    const QString start = u"无法导出到“%1”："_s.arg(QDir::toNativeSeparators(nowhere));
    QVERIFY2(refused.errorString().startsWith(start) && refused.errorString().size() > start.size(),
             qPrintable(refused.errorString()));
}

// The file cannot be written whole: the export says so and the old file stays,
// whether the rows fit in one buffer or not.
void TestTableExport::writeThatMissesTheDiskLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("reason"); // how the message ends
    // 300 rows come to a little over 5,000 bytes, already past the 4096-byte limit set in the
    // test.
    QTest::newRow("CSV, a few rows") << u"g.csv"_s << 300 << u"写入磁盘失败，文件没有写完"_s;
    QTest::newRow("CSV, many rows") << u"g.csv"_s << 20000 << u"写入磁盘失败，文件没有写完"_s;
    // The library's scratch copy is the first to miss the disk.
    QTest::newRow("XLSX") << u"g.xlsx"_s << 20000 << u"无法写入临时文件（磁盘可能已满）。"_s;
}

void TestTableExport::writeThatMissesTheDiskLeavesTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(QString, reason);
    const QString path = out(name);
    const QByteArray old(6000, 'o');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    ExportResult result;
    QString error;
    {
        // Result and message are copied out of this block so that the checks run once the limit is
        // gone. The writer is declared after the limit and so is destroyed first, still under it.
        testing_support::FileSizeLimit limit(4096);
        exporting::TableWriter writer(path, exporting::formatOfPath(name), {u"号"_s, u"名"_s});
        // A short table may have all its rows accepted and fail only in finish(), so the loop does
        // not insist on either. The product stays within int: 19999 × 7919 is about 158 million.
        for (int row = 0; row < rows && writer.addRow(QVariantList{row, u"第%1行"_s.arg(row * 7919)}); ++row) {
        }
        result = writer.finish();
        error = writer.errorString();
    }
    QCOMPARE(result, ExportResult::Failed);
    QVERIFY2(error.startsWith(u"无法导出到“"_s) && error.endsWith(reason), qPrintable(error));
    QCOMPARE(contents(path), old);
    QCOMPARE(leftOvers(), QStringList());
}

// A real full disk, where the test may make one (a 16 KB tmpfs): the message says so.
void TestTableExport::fullDiskIsNamed()
{
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    // Any result but 0 skips the test, whether mount refused or the command could not be started.
    if (QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=16k"_s, u"tmpfs"_s, mountPoint.path()}) !=
        0)
        QSKIP("no tmpfs can be mounted here");
    // Declared after mountPoint, so it unmounts before QTemporaryDir removes the folder, also when
    // a failed check returns early.
    const auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {mountPoint.path()}); });
    const QString path = mountPoint.filePath(u"h.csv"_s);
    {
        exporting::TableWriter writer(path, TableFormat::Csv, {u"号"_s, u"名"_s});
        // A row takes over 30 bytes, so 2000 rows need more than 60 KB and cannot fit.
        for (int row = 0; row < 2000 && writer.addRow(QVariantList{row, u"母亲姓名较长的一行"_s}); ++row) {
        }
        QCOMPARE(writer.finish(), ExportResult::Failed);
        QVERIFY2(writer.errorString().endsWith(u"磁盘空间不足，文件没有写完"_s), qPrintable(writer.errorString()));
    }
    QVERIFY(!QFile::exists(path));
}

void TestTableExport::formatBySuffix()
{
    QCOMPARE(exporting::formatOfPath(u"/a/b.CSV"_s), TableFormat::Csv);
    QCOMPARE(exporting::formatOfPath(u"/a/b.csv"_s), TableFormat::Csv);
    QCOMPARE(exporting::formatOfPath(u"/a/b.xlsx"_s), TableFormat::Xlsx);
    // Only the suffix of the last path part counts, whatever its case; a path without one, as
    // here, means XLSX even below a folder named like a CSV file.
    QCOMPARE(exporting::formatOfPath(u"/a.csv/b"_s), TableFormat::Xlsx);
}

QTEST_GUILESS_MAIN(TestTableExport)
#include "test_table_export.moc"
