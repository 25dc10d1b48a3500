/*
 * Exports a four-record register once as XLSX and once as CSV, reads both files back through a
 * Python helper, and compares the cells with values worked out here. Setup must run first: it
 * fills the engine, writes both files and stores what the reader saw in a JSON object keyed by
 * path, which the read-back tests share. Without a suitable Python those tests skip, while the
 * tests for cancelling, failure and the default name still run. These export on their own from the
 * same engine and look for leftover files.
 */
#include "core/export_read_back.h"
#include "export/core/record_export.h"
#include "store/date_text.h"
#include "store/gbk_text.h"
#include "store/record_engine.h"
#include "store/schema.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using exporting::ExportResult;
using exporting::TableFormat;

namespace {

// The order of this list is the column order the tests expect in the header, in each row and in
// the list of widths, so an index into it also addresses a cell.
const store::FieldList &fields()
{
    static const store::FieldList list = store::schema::证明字段();
    return list;
}

// Callers use the result directly as an index without testing for -1, so a name passed here has to
// exist in the schema.
int column(const QString &name)
{
    for (qsizetype i = 0; i < fields().size(); ++i)
        if (fields().at(i).name == name)
            return int(i);
    return -1;
}

QJsonArray fieldNames()
{
    QJsonArray names;
    for (const store::字段定义 &field : fields())
        names.append(field.name);
    return names;
}

// The widest value the field holds, in GBK: two-byte characters, a rare one
// first, and a digit when the width is odd.
QString widestValue(int width)
{
    // The first character already takes two bytes, so the width must be at least 2. For width 20
    // the loop adds nine more characters and stops at exactly 20 bytes; for width 19 it stops at
    // 18 and the digit fills the last byte.
    QString value = u"龘"_s;
    while (store::gbk::byteLength(value) + 2 <= width)
        value += u'汉';
    if (store::gbk::byteLength(value) < width)
        value += u'9';
    return value;
}

// The awkward records, each the sample record with some fields changed.
QList<QVariantList> fixture()
{
    // Each call starts from a fresh copy of the sample record, so a change made for one record
    // can't leak into the next, and fields not named keep their sample value.
    const auto record = [](const QList<std::pair<QString, QVariant>> &changes) {
        QVariantList values = store::schema::示范记录();
        for (const auto &[name, value] : changes)
            values[column(name)] = value;
        return values;
    };
    // Only text fields are widened; dates, logicals and integers keep the sample values, since a
    // byte width says nothing about what they can hold.
    QVariantList widest = record({});
    for (qsizetype i = 0; i < fields().size(); ++i)
        if (fields().at(i).type == store::FieldType::Text)
            widest[i] = widestValue(fields().at(i).width);
    // The order matters: awkwardCells_data refers to these records by position, 1 to 4. Insert a
    // new record at the end, or renumber the rows there.
    return {
        record({{u"母亲身份证号"_s, u"11010519491231002X"_s},
                {u"父亲身份证号"_s, u"110105194912310021"_s},
                {u"出生证编号"_s, u"0012345"_s},
                {u"出生时间"_s, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))},
                {u"是否作废"_s, true}}),
        record({{u"家庭住址"_s, u"朝阳区,三里屯"_s},
                {u"母亲工作单位"_s, u"\"星光\"公司"_s},
                {u"备注"_s, u"第一行\n第二行\r\n第三行"_s},
                {u"签发日期"_s, store::dates::unset()},
                {u"出生时间"_s, QDateTime(QDate(2026, 1, 2), QTime(0, 0))}}),
        record({{u"父亲姓名"_s, u"=1+2"_s},
                {u"户籍地址"_s, u"+A1,B2"_s},
                {u"体重"_s, u"-35+00"_s},
                {u"备注"_s, u"@SUM(A1)"_s},
                {u"母亲姓名"_s, u" 前后空格 "_s},
                {u"胞胎"_s, QString()}}),
        widest,
    };
}

// What a reader sees in a cell, from the stored value: XLSX keeps every
// text as it is (line breaks as line feeds) and a date-time as a date; CSV
// neutralises formulas and writes dates as text.
QJsonValue expectedCell(const store::字段定义 &field, const QVariant &stored, TableFormat format)
{
    const bool xlsx = format == TableFormat::Xlsx;
    switch (field.type) {
    case store::FieldType::DateTime: {
        const QDateTime when = stored.toDateTime();
        // An unset date is an empty cell in XLSX, which reads back as null, but an empty string in
        // CSV, which has no other way to show a missing value.
        if (store::dates::isUnset(when))
            return xlsx ? QJsonValue() : QJsonValue(QString());
        // Seconds are shown only when they are not zero: 07:08:09 gives the long format, while
        // 00:00:00 gives "00:00".
        const bool seconds = when.time().second() != 0;
        // An issue date is a day.
        if (field.name == u"签发日期"_s && when.time() == QTime(0, 0))
            return xlsx ? QJsonValue(QJsonObject{{u"date"_s, when.toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                                                 {u"format"_s, u"yyyy-mm-dd"_s}})
                        : QJsonValue(when.toString(u"yyyy-MM-dd"_s));
        // The date text carries seconds in both cases because it stands for the stored value; only
        // the format beside it says what a spreadsheet displays.
        if (xlsx)
            return QJsonObject{{u"date"_s, when.toString(u"yyyy-MM-dd HH:mm:ss"_s)},
                               {u"format"_s, seconds ? u"yyyy-mm-dd hh:mm:ss"_s : u"yyyy-mm-dd hh:mm"_s}};
        return when.toString(seconds ? u"yyyy-MM-dd HH:mm:ss"_s : u"yyyy-MM-dd HH:mm"_s);
    }
    case store::FieldType::Logical:
        return stored.toBool() ? u"是"_s : u"否"_s;
    case store::FieldType::Integer:
        // XLSX must hold a real number, wrapped in an object so that a text cell with the same
        // digits would not compare equal.
        return xlsx ? QJsonValue(QJsonObject{{u"number"_s, stored.toInt()}}) : QJsonValue(stored.toString());
    case store::FieldType::Text:
        break;
    }
    QString text = stored.toString();
    if (xlsx) {
        if (text.isEmpty())
            return QJsonValue();
        return text.replace(u"\r\n"_s, u"\n"_s);
    }
    // The pattern lets plain signed numbers such as -35 or +1.5 pass unchanged. Its digits are
    // optional, so it also matches a lone "-" or "+"; the separate search for a digit below makes
    // those count as formulas. "-35+00" fails the pattern because of its second sign and gets the
    // apostrophe.
    static const QRegularExpression signedNumber(u"^[+-][0-9]*\\.?[0-9]*$"_s);
    if (!text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front()) &&
        !(signedNumber.match(text).hasMatch() && text.contains(QRegularExpression(u"[0-9]"_s))))
        text.prepend(u'\'');
    return text;
}

} // namespace

class TestRecordExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyValueReadsBack_data();
    void everyValueReadsBack();
    void awkwardCells_data();
    void awkwardCells();
    void sheetLayout();
    void scopeIsNamedInTheFile_data();
    void scopeIsNamedInTheFile();
    void cancelLeavesTheOldFile_data();
    void cancelLeavesTheOldFile();
    void failureNamesTheFileAndLeavesNothing_data();
    void failureNamesTheFileAndLeavesNothing();
    void defaultName();

private:
    QString out(const QString &name) const { return m_dir.filePath(name); }
    bool exportTo(const QString &path, const QString &condition = {}, int *count = nullptr);
    // A path that was not read gives an empty object, so a wrong name shows up as missing rows
    // rather than as an error here.
    QJsonObject file(const QString &path) const { return m_read.value(path).toObject(); }

    // Declared before the engine, so it is destroyed after it: the directory is removed only once
    // the engine that works inside it is gone.
    QTemporaryDir m_dir;
    store::RecordEngine m_engine;
    QList<QVariantList> m_records;
    QString m_python;
    QJsonObject m_read; // what the reader saw, by path
};

// Returns true only for a written file and logs the error text otherwise. The count starts at -1,
// so a caller can tell an export that never set it from one that wrote no records.
bool TestRecordExport::exportTo(const QString &path, const QString &condition, int *count)
{
    exporting::RecordExport what;
    what.path = path;
    what.format = exporting::formatOfPath(path);
    what.queryCondition = condition;
    int written = -1;
    QString error;
    const ExportResult result = exporting::exportRecords(m_engine.file(u"sj"_s), what, &written, &error);
    if (count)
        *count = written;
    if (result != ExportResult::Written)
        qWarning("%s", qPrintable(error));
    return result == ExportResult::Written;
}

void TestRecordExport::initTestCase()
{
    // Scratch files of the export land here, where the test can see them.
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir(u"tmp"_s));
    // Must be set before the first export. m_dir itself was created earlier, with the test object,
    // and so is not affected by it.
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(u"tmp"_s)));

    const QString path = out(u"sj.kx"_s);
    QVERIFY(m_engine.create(path, fields()) && m_engine.open(path));
    m_records = fixture();
    for (const QVariantList &values : std::as_const(m_records))
        QVERIFY2(m_engine.file(u"sj"_s).add(values), qPrintable(m_engine.lastError()));
    // Record 2 is neither the first nor the last of the four, so an export that walks the records
    // without restoring the position is caught by the check below.
    m_engine.file(u"sj"_s).moveTo(2);

    int count = -1;
    QVERIFY(exportTo(out(u"register.xlsx"_s), {}, &count));
    QCOMPARE(count, m_records.size());
    QVERIFY(exportTo(out(u"register.csv"_s), {}, &count));
    QCOMPARE(count, m_records.size());
    QCOMPARE(m_engine.file(u"sj"_s).recordNumber(), 2); // the cursor stays

    m_python = testing_support::pythonWithOpenpyxl();
    if (m_python.isEmpty())
        return; // the read-back tests skip, saying why
    QString error;
    // One run of the reader covers both files. If it fails, setup fails and Qt Test runs none of
    // the test functions, unlike a missing Python, which only skips some.
    const auto read = testing_support::readBack(m_python, {out(u"register.xlsx"_s), out(u"register.csv"_s)}, &error);
    QVERIFY2(read, qPrintable(error));
    m_read = *read;
}

void TestRecordExport::everyValueReadsBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<TableFormat>("format");
    QTest::newRow("xlsx") << u"register.xlsx"_s << TableFormat::Xlsx;
    QTest::newRow("csv") << u"register.csv"_s << TableFormat::Csv;
}

// Every field of every record of the fixture, as a spreadsheet shows it.
void TestRecordExport::everyValueReadsBack()
{
    if (m_python.isEmpty())
        QSKIP(testing_support::noReaderMessage);
    QFETCH(QString, file);
    QFETCH(TableFormat, format);
    // The fetched variable hides the method of the same name, hence the explicit this.
    const QJsonArray rows = this->file(out(file)).value(u"rows"_s).toArray();
    // The extra row is the header, which is why record 0 of the fixture is looked up in row 1
    // below.
    QCOMPARE(rows.size(), m_records.size() + 1);
    QCOMPARE(rows.at(0).toArray(), fieldNames());
    for (qsizetype record = 0; record < m_records.size(); ++record) {
        const QJsonArray cells = rows.at(record + 1).toArray();
        for (qsizetype i = 0; i < fields().size(); ++i) {
            // openpyxl ends a row at its last cell with a value.
            const QJsonValue cell = cells.at(i);
            const QJsonValue expected = expectedCell(fields().at(i), m_records.at(record).at(i), format);
            // QJsonDocument takes only an array or an object, so each value is wrapped in an array
            // to be printed. The message then shows the difference between null, "" and a number.
            QVERIFY2(
                cell == expected,
                qPrintable(
                    u"record %1, %2: %3 instead of %4"_s.arg(record + 1)
                        .arg(fields().at(i).name,
                             QString::fromUtf8(QJsonDocument(QJsonArray{cell}).toJson(QJsonDocument::Compact)),
                             QString::fromUtf8(QJsonDocument(QJsonArray{expected}).toJson(QJsonDocument::Compact)))));
        }
    }
}

// The cases that go wrong in a careless export, spelt out.
void TestRecordExport::awkwardCells_data()
{
    // The record number counts from 1 and is used directly as the row index, because row 0 is the
    // header. The XLSX value is a QJsonValue so that null, text and date objects stay distinct; a
    // CSV cell is just text.
    QTest::addColumn<int>("record");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QJsonValue>("xlsx");
    QTest::addColumn<QString>("csv");

    QTest::newRow("identity number ending in X")
        << 1 << u"母亲身份证号"_s << QJsonValue(u"11010519491231002X"_s) << u"11010519491231002X"_s;
    // Spreadsheets keep about 15 significant digits of a number, so an 18-digit value stored as
    // one would lose its last digits.
    QTest::newRow("18 digits stay text") << 1 << u"父亲身份证号"_s << QJsonValue(u"110105194912310021"_s)
                                         << u"110105194912310021"_s;
    QTest::newRow("leading zero") << 1 << u"出生证编号"_s << QJsonValue(u"0012345"_s) << u"0012345"_s;
    QTest::newRow("date-time with seconds")
        << 1 << u"出生时间"_s
        << QJsonValue(QJsonObject{{u"date"_s, u"2024-03-05 07:08:09"_s}, {u"format"_s, u"yyyy-mm-dd hh:mm:ss"_s}})
        << u"2024-03-05 07:08:09"_s;
    QTest::newRow("voided") << 1 << u"是否作废"_s << QJsonValue(u"是"_s) << u"是"_s;
    QTest::newRow("not voided") << 2 << u"是否作废"_s << QJsonValue(u"否"_s) << u"否"_s;
    QTest::newRow("comma") << 2 << u"家庭住址"_s << QJsonValue(u"朝阳区,三里屯"_s) << u"朝阳区,三里屯"_s;
    QTest::newRow("quote") << 2 << u"母亲工作单位"_s << QJsonValue(u"\"星光\"公司"_s) << u"\"星光\"公司"_s;
    // The fixture mixes a bare line feed with a CRLF. XLSX turns both into line feeds, while CSV
    // keeps the stored bytes inside the quotes.
    QTest::newRow("line breaks in 备注") << 2 << u"备注"_s << QJsonValue(u"第一行\n第二行\n第三行"_s)
                                         << u"第一行\n第二行\r\n第三行"_s;
    QTest::newRow("unset date") << 2 << u"签发日期"_s << QJsonValue() << QString();
    // An issue date is a day, not a time at midnight.
    QTest::newRow("issue date") << 1 << u"签发日期"_s
                                << QJsonValue(QJsonObject{{u"date"_s, u"2003-12-20 00:00:00"_s},
                                                          {u"format"_s, u"yyyy-mm-dd"_s}})
                                << u"2003-12-20"_s;
    // The counterpart of the issue date: a birth at midnight keeps its "00:00", because here the
    // time is part of the value.
    QTest::newRow("date at midnight") << 2 << u"出生时间"_s
                                      << QJsonValue(QJsonObject{{u"date"_s, u"2026-01-02 00:00:00"_s},
                                                                {u"format"_s, u"yyyy-mm-dd hh:mm"_s}})
                                      << u"2026-01-02 00:00"_s;
    QTest::newRow("formula =") << 3 << u"父亲姓名"_s << QJsonValue(u"=1+2"_s) << u"'=1+2"_s;
    QTest::newRow("formula + with comma") << 3 << u"户籍地址"_s << QJsonValue(u"+A1,B2"_s) << u"'+A1,B2"_s;
    QTest::newRow("formula -") << 3 << u"体重"_s << QJsonValue(u"-35+00"_s) << u"'-35+00"_s;
    QTest::newRow("formula @") << 3 << u"备注"_s << QJsonValue(u"@SUM(A1)"_s) << u"'@SUM(A1)"_s;
    QTest::newRow("spaces around") << 3 << u"母亲姓名"_s << QJsonValue(u" 前后空格 "_s) << u" 前后空格 "_s;
    QTest::newRow("empty") << 3 << u"胞胎"_s << QJsonValue() << QString();
    // One rare character and 49 common ones make 100 bytes in GBK, the full width of the field. A
    // cut by bytes or a character lost in conversion would show here.
    QTest::newRow("widest 备注") << 4 << u"备注"_s << QJsonValue(u"龘"_s + QString(49, u'汉'))
                                 << u"龘"_s + QString(49, u'汉');
    QTest::newRow("widest name") << 4 << u"新生儿姓名"_s << QJsonValue(u"龘"_s + QString(9, u'汉'))
                                 << u"龘"_s + QString(9, u'汉');
}

void TestRecordExport::awkwardCells()
{
    if (m_python.isEmpty())
        QSKIP(testing_support::noReaderMessage);
    QFETCH(int, record);
    QFETCH(QString, field);
    QFETCH(QJsonValue, xlsx);
    QFETCH(QString, csv);
    const int at = column(field);
    QCOMPARE(file(out(u"register.xlsx"_s)).value(u"rows"_s).toArray().at(record).toArray().at(at), xlsx);
    // toString turns a null cell into an empty string, so the rows for the unset date and the
    // empty field match either way.
    QCOMPARE(file(out(u"register.csv"_s)).value(u"rows"_s).toArray().at(record).toArray().at(at).toString(), csv);
}

void TestRecordExport::sheetLayout()
{
    if (m_python.isEmpty())
        QSKIP(testing_support::noReaderMessage);
    const QJsonObject xlsx = file(out(u"register.xlsx"_s));
    // Freezing at A2 keeps row 1, the header, in view while the records scroll.
    QCOMPARE(xlsx.value(u"freeze"_s).toString(), u"A2"_s);
    QVERIFY(xlsx.value(u"headerBold"_s).toBool());
    const QJsonArray widths = xlsx.value(u"widths"_s).toArray();
    QCOMPARE(widths.size(), fields().size());
    // Ten two-byte characters take twenty digit widths; 备注's fifty are capped.
    for (const QString &name : {u"新生儿姓名"_s, u"母亲身份证号"_s, u"家庭住址"_s})
        QVERIFY2(widths.at(column(name)).toDouble() >= 20 && widths.at(column(name)).toDouble() <= 24,
                 qPrintable(name));
    // Fifty two-byte characters would ask for a width of about 100, so a result between 60 and 64
    // shows that the cap was applied.
    QVERIFY(widths.at(column(u"备注"_s)).toDouble() >= 60);
    QVERIFY(widths.at(column(u"备注"_s)).toDouble() <= 64);
    // "yyyy-mm-dd hh:mm:ss" is 19 characters long; a narrower column would show ### in place of
    // the date.
    QVERIFY(widths.at(column(u"出生时间"_s)).toDouble() >= 19);
    QVERIFY(widths.at(column(u"是否作废"_s)).toDouble() >= 8); // its header, four characters
    QVERIFY(widths.at(column(u"是否作废"_s)).toDouble() < 12);

    const QJsonObject csv = file(out(u"register.csv"_s));
    QVERIFY(csv.value(u"bom"_s).toBool());
    QFile raw(out(u"register.csv"_s));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    // The raw bytes are counted because the reader has already parsed the line ends away. With
    // four records there are five lines, plus the CRLF stored in 备注, which makes 6.
    const QByteArray bytes = raw.readAll();
    // Line ends are CRLF; the one bare line feed is inside 备注, quoted.
    QCOMPARE(bytes.count("\r\n"), m_records.size() + 1 + 1);
    // This count includes the line feeds of the CRLF pairs: five line ends and the two breaks in
    // 备注 make 7, one more than above, and that one is the bare line feed.
    QCOMPARE(bytes.count('\n'), m_records.size() + 1 + 2);
}

void TestRecordExport::scopeIsNamedInTheFile_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("title");
    QTest::newRow("register") << QString() << u"全部记录"_s << u"出生医学证明登记（全部记录）"_s;
    QTest::newRow("query result") << u"出生证编号等于0012345"_s << u"查询结果"_s
                                  << u"出生医学证明登记（查询结果：出生证编号等于0012345）"_s;
}

void TestRecordExport::scopeIsNamedInTheFile()
{
    QFETCH(QString, condition);
    QFETCH(QString, sheet);
    QFETCH(QString, title);
    if (m_python.isEmpty())
        QSKIP(testing_support::noReaderMessage);
    // The row's tag goes into the file name, so the two rows write separate files.
    const QString path = out(u"scope-%1.xlsx"_s.arg(QString::fromUtf8(QTest::currentDataTag())));
    QVERIFY(exportTo(path, condition));
    QString error;
    const auto read = testing_support::readBack(m_python, {path}, &error);
    QVERIFY2(read, qPrintable(error));
    const QJsonObject xlsx = read->value(path).toObject();
    // Comparing the whole array also proves that the workbook has no second sheet. Only the naming
    // is checked here, not which records were written.
    QCOMPARE(xlsx.value(u"sheets"_s).toArray(), QJsonArray{sheet});
    QCOMPARE(xlsx.value(u"title"_s).toString(), title);
}

void TestRecordExport::cancelLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("cancelAt"); // the progress call that answers "stop"
    QTest::newRow("xlsx") << u"old.xlsx"_s << 1;
    QTest::newRow("csv") << u"old.csv"_s << 1;
}

void TestRecordExport::cancelLeavesTheOldFile()
{
    QFETCH(QString, name);
    QFETCH(int, cancelAt);
    const QString path = out(name);
    {
        // The inner block closes the file, and so flushes its text, before the export deals with
        // the same path.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    // Taken after the old file is written, so files from earlier tests don't matter. Hidden files
    // are listed too, to catch a partial file left beside the target under a dotted name.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    exporting::RecordExport what;
    what.path = path;
    what.format = exporting::formatOfPath(path);
    int calls = 0;
    // True means carry on. With cancelAt at 1 the first call gives 1 < 1, which is false, so the
    // export is stopped at its first report; a value of 3 would let two calls through.
    what.progress = [&](int) { return ++calls < cancelAt; };
    int count = -1;
    QString error;
    QCOMPARE(exporting::exportRecords(m_engine.file(u"sj"_s), what, &count, &error), ExportResult::Cancelled);
    // Starting from -1, a zero proves that the export set the count itself. The error stays empty
    // because a cancel is the user's choice and not a failure.
    QCOMPARE(count, 0);
    QCOMPARE(error, QString());
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the old file"));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), before);
    QCOMPARE(QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestRecordExport::failureNamesTheFileAndLeavesNothing_data()
{
    QTest::addColumn<QString>("name");
    // The folder is never created, so the target can't be opened for writing on either format's
    // path.
    QTest::newRow("xlsx") << u"没有的文件夹/out.xlsx"_s;
    QTest::newRow("csv") << u"没有的文件夹/out.csv"_s;
}

void TestRecordExport::failureNamesTheFileAndLeavesNothing()
{
    QFETCH(QString, name);
    const QString path = out(name);
    exporting::RecordExport what;
    what.path = path;
    what.format = exporting::formatOfPath(path);
    int count = -1;
    QString error;
    QCOMPARE(exporting::exportRecords(m_engine.file(u"sj"_s), what, &count, &error), ExportResult::Failed);
    const QString start = u"无法导出到“%1”："_s.arg(QDir::toNativeSeparators(path));
    // The message must go on after the prefix, so that the user is told a reason and not just the
    // path.
    QVERIFY2(error.startsWith(start) && error.size() > start.size(), qPrintable(error));
    QCOMPARE(count, 0);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(m_dir.filePath(u"tmp"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

void TestRecordExport::defaultName()
{
    // Month and day are padded to two digits, so names sort by date. Leaving out the format gives
    // XLSX.
    QCOMPARE(exporting::默认文件名(QDate(2026, 3, 5)), u"出生医学证明登记-2026-03-05.xlsx"_s);
    QCOMPARE(exporting::默认文件名(QDate(2026, 12, 14), TableFormat::Csv), u"出生医学证明登记-2026-12-14.csv"_s);
}

QTEST_GUILESS_MAIN(TestRecordExport)
#include "test_record_export.moc"
