/*
 * Exports records from a real register file to CSV and checks the result both as raw bytes and as
 * cells read back. Each test that needs data builds its own Register in a temporary folder, adds
 * copies of the sample record with one field changed, and exports through exportCsv(). The cells
 * are read with a strict test reader, which has a test of its own at the end because the other
 * checks depend on it.
 */
#include "export/core/csv_export.h"
#include "export/core/record_export.h"
#include "store/date_text.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "support/core/csv_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using testing_support::readCsv;

namespace {

// The schema's order is also the order of the columns, so an index into this list finds both a
// record's value and its cell.
QStringList fieldNames()
{
    QStringList names;
    for (const store::字段定义 &field : store::schema::证明字段())
        names << field.name;
    return names;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives no bytes, which the reader refuses for want of a
    // byte-order mark, so the test fails there.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A register of its own in a temporary folder.
class Register
{
public:
    // The steps stop at the first that fails. A constructor can't report that through the test
    // macros, so tests ask ok() before using the register.
    Register() { m_ok = m_dir.isValid() && engine.create(path(), store::schema::证明字段()) && engine.open(path()); }
    // Members are destroyed in reverse order, so the temporary folder goes before the engine does.
    // Closing here releases the files while the folder still exists.
    ~Register() { engine.closeAll(); }

    bool ok() const { return m_ok; }
    QString path() const { return m_dir.filePath(u"sj.kx"_s); }
    QString out(const QString &name) const { return m_dir.filePath(name); }
    store::RecordHandle sj() { return engine.file(u"sj"_s); }

    // The sample record with one field changed.
    bool addWith(const QString &field, const QVariant &value)
    {
        QVariantList values = store::schema::示范记录();
        // The field must be spelled as in the schema: an unknown name gives index -1, which is no
        // valid position in the list.
        values[fieldNames().indexOf(field)] = value;
        return sj().add(values);
    }

    store::RecordEngine engine;

private:
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// The register's records as CSV at path, as 文件 > 导出… writes them.
bool exportCsv(store::RecordHandle file, const QString &path, int *count, QString *error)
{
    exporting::RecordExport what;
    what.path = path;
    what.format = exporting::TableFormat::Csv;
    // Any outcome other than Written counts as failure; the caller finds the reason in error.
    return exporting::exportRecords(file, what, count, error) == exporting::ExportResult::Written;
}

} // namespace

class TestCsvExport : public QObject
{
    Q_OBJECT

private slots:
    void awkwardValuesReadBack_data();
    void awkwardValuesReadBack();
    void quotingAndFormulaGuard_data();
    void quotingAndFormulaGuard();
    void fileLayout();
    void replacesAnExistingFileWhole();
    void failureNamesTheFileAndLeavesNothing();
    void readerRefusesLooseCsv_data();
    void readerRefusesLooseCsv();
};

void TestCsvExport::awkwardValuesReadBack_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("cell"); // as a CSV reader gives it back

    QTest::newRow("identity number ending in X")
        << u"母亲身份证号"_s << QVariant(u"11010519491231002X"_s) << u"11010519491231002X"_s;
    QTest::newRow("leading zero") << u"出生证编号"_s << QVariant(u"0012345"_s) << u"0012345"_s;
    QTest::newRow("comma") << u"家庭住址"_s << QVariant(u"朝阳区,三里屯"_s) << u"朝阳区,三里屯"_s;
    QTest::newRow("quote") << u"母亲工作单位"_s << QVariant(u"\"星光\"公司"_s) << u"\"星光\"公司"_s;
    QTest::newRow("line break in 备注") << u"备注"_s << QVariant(u"第一行\n第二行\r\n第三行"_s)
                                        << u"第一行\n第二行\r\n第三行"_s;
    // The guard is an apostrophe put before the text. It is part of the cell, so the reader gives
    // it back.
    QTest::newRow("formula =") << u"父亲姓名"_s << QVariant(u"=1+2"_s) << u"'=1+2"_s;
    QTest::newRow("formula + with comma") << u"家庭住址"_s << QVariant(u"+A1,B2"_s) << u"'+A1,B2"_s;
    // Starts like a number but isn't one as a whole, so it is guarded; the plain -3500 below is
    // not.
    QTest::newRow("formula -") << u"体重"_s << QVariant(u"-35+00"_s) << u"'-35+00"_s;
    QTest::newRow("signed number") << u"体重"_s << QVariant(u"-3500"_s) << u"-3500"_s;
    QTest::newRow("formula @") << u"备注"_s << QVariant(u"@SUM(A1)"_s) << u"'@SUM(A1)"_s;
    QTest::newRow("equals inside is plain") << u"备注"_s << QVariant(u"a=b"_s) << u"a=b"_s;
    QTest::newRow("unset date") << u"签发日期"_s << QVariant(store::dates::unset()) << QString();
    // Seconds are written only when they aren't zero, as the next row shows.
    QTest::newRow("date-time") << u"出生时间"_s << QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 8)))
                               << u"2024-03-05 07:08"_s;
    QTest::newRow("date-time with seconds")
        << u"出生时间"_s << QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))) << u"2024-03-05 07:08:09"_s;
    QTest::newRow("date at midnight") << u"出生时间"_s << QVariant(QDateTime(QDate(2026, 1, 2), QTime(0, 0)))
                                      << u"2026-01-02 00:00"_s;
    // The same stored value as in the row above, but this field is written as a day: the form
    // depends on the field and not on the time being midnight.
    QTest::newRow("issue date, a day") << u"签发日期"_s << QVariant(QDateTime(QDate(2026, 1, 2), QTime(0, 0)))
                                       << u"2026-01-02"_s;
    QTest::newRow("Chinese") << u"新生儿姓名"_s << QVariant(u"欧阳小明"_s) << u"欧阳小明"_s;
    QTest::newRow("voided") << u"是否作废"_s << QVariant(true) << u"是"_s;
    QTest::newRow("not voided") << u"是否作废"_s << QVariant(false) << u"否"_s;
    QTest::newRow("empty") << u"胞胎"_s << QVariant(QString()) << QString();
}

void TestCsvExport::awkwardValuesReadBack()
{
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, cell);
    Register r;
    QVERIFY(r.ok());
    QVERIFY2(r.addWith(field, stored), qPrintable(r.engine.lastError()));

    // Starts at -1, so a count that the export didn't set can't pass for a real one.
    int count = -1;
    QString error;
    QVERIFY2(exportCsv(r.sj(), r.out(u"out.csv"_s), &count, &error), qPrintable(error));
    QCOMPARE(count, 1);
    const std::optional<QList<QStringList>> rows = readCsv(readAll(r.out(u"out.csv"_s)));
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    QCOMPARE(rows->at(0), fieldNames());
    // A separator that was not quoted would split its value and give 49 cells.
    QCOMPARE(rows->at(1).size(), 48);
    QCOMPARE(rows->at(1).at(fieldNames().indexOf(field)), cell);
    // The neighbours of the awkward value stay in their own columns.
    QCOMPARE(rows->at(1).at(fieldNames().indexOf(u"性别"_s)), u"男"_s);
    QCOMPARE(rows->at(1).at(fieldNames().indexOf(u"该记录操作员"_s)), u"超级用户"_s);
}

void TestCsvExport::quotingAndFormulaGuard_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << u"示范一"_s << u"示范一"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("comma") << u"a,b"_s << u"\"a,b\""_s;
    QTest::newRow("quote") << u"say \"hi\""_s << u"\"say \"\"hi\"\"\""_s;
    QTest::newRow("line feed") << u"a\nb"_s << u"\"a\nb\""_s;
    QTest::newRow("carriage return") << u"a\rb"_s << u"\"a\rb\""_s;
    QTest::newRow("=") << u"=1+2"_s << u"'=1+2"_s;
    // A signed number reads as a number, never as a formula: no guard to see.
    QTest::newRow("signed number") << u"-1"_s << u"-1"_s;
    QTest::newRow("signed decimal") << u"+86.5"_s << u"+86.5"_s;
    // A sign needs digits after it to count as a number.
    QTest::newRow("sign alone") << u"-"_s << u"'-"_s;
    QTest::newRow("sign and a point") << u"-."_s << u"'-."_s;
    QTest::newRow("sum of numbers") << u"-2+3"_s << u"'-2+3"_s;
    QTest::newRow("- then a call") << u"-1+cmd|' /C calc'!A0"_s << u"'-1+cmd|' /C calc'!A0"_s;
    QTest::newRow("+ then a cell") << u"+A1"_s << u"'+A1"_s;
    QTest::newRow("@") << u"@A1"_s << u"'@A1"_s;
    // The guard goes on first and the quoting comes after: ="x" becomes '="x", then the whole is
    // quoted and its inner quotes doubled. The other way round, the apostrophe would stand before
    // the opening quote and the field would no longer be quoted.
    QTest::newRow("formula with quote") << u"=\"x\""_s << u"\"'=\"\"x\"\"\""_s;
    QTest::newRow("leading space, then =") << u" =1"_s << u" =1"_s;
    // A spreadsheet drops a leading tab and then runs what follows.
    QTest::newRow("tab, then =") << u"\t=1"_s << u"'\t=1"_s;
}

void TestCsvExport::quotingAndFormulaGuard()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(exporting::csvField(value), written);
}

void TestCsvExport::fileLayout()
{
    Register r;
    QVERIFY(r.ok());
    QVERIFY(r.addWith(u"新生儿姓名"_s, u"一号"_s));
    QVERIFY(r.addWith(u"新生儿姓名"_s, u"二号"_s));
    // Puts the cursor on the first of the two records, so that the check at the end can tell
    // whether the export, which reads both, put it back.
    r.sj().first();

    int count = -1;
    QString error;
    QVERIFY2(exportCsv(r.sj(), r.out(u"out.csv"_s), &count, &error), qPrintable(error));
    QCOMPARE(count, 2);
    const QByteArray bytes = readAll(r.out(u"out.csv"_s));
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF出生证编号,新生儿姓名,性别,出生时间,"));
    QVERIFY(bytes.endsWith(",超级用户,否,,\r\n"));
    // One line end for the header and one for each of the two records, the last included.
    QCOMPARE(bytes.count("\r\n"), 3);
    QCOMPARE(bytes.count('\n'), 3); // no bare line feed anywhere
    const std::optional<QList<QStringList>> rows = readCsv(bytes);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    QCOMPARE(rows->at(1).at(1), u"一号"_s);
    QCOMPARE(rows->at(2).at(1), u"二号"_s);
    QCOMPARE(rows->at(2).at(3), u"2003-12-13 21:03"_s);
    QCOMPARE(r.sj().recordNumber(), 1); // the cursor stays where it was
}

void TestCsvExport::replacesAnExistingFileWhole()
{
    Register r;
    QVERIFY(r.ok());
    QVERIFY(r.addWith(u"新生儿姓名"_s, u"一号"_s));
    const QString target = r.out(u"out.csv"_s);
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // Much longer than the export, so writing over it in place would leave a tail of x behind.
        // The block closes the file before the export starts.
        old.write(QByteArray(100000, 'x'));
    }
    int count = -1;
    QString error;
    QVERIFY2(exportCsv(r.sj(), target, &count, &error), qPrintable(error));
    const QByteArray bytes = readAll(target);
    QVERIFY(!bytes.contains('x'));
    const std::optional<QList<QStringList>> rows = readCsv(bytes);
    QVERIFY(rows);
    QCOMPARE(rows->size(), 2);
    // An empty name gives the folder itself. Besides the register there may be only the export,
    // with no temporary file left over.
    QCOMPARE(QDir(r.out(QString())).entryList(QDir::Files | QDir::Hidden), (QStringList{u"out.csv"_s, u"sj.kx"_s}));
}

void TestCsvExport::failureNamesTheFileAndLeavesNothing()
{
    Register r;
    QVERIFY(r.ok());
    QVERIFY(r.addWith(u"新生儿姓名"_s, u"一号"_s));
    const QString target = r.out(u"没有的文件夹/out.csv"_s);
    int count = -1;
    QString error;
    QVERIFY(!exportCsv(r.sj(), target, &count, &error));
    const QString start = u"无法导出到“%1”："_s.arg(QDir::toNativeSeparators(target));
    // The text must go on after the file's name, so a message without a reason fails.
    QVERIFY2(error.startsWith(start) && error.size() > start.size(), qPrintable(error));
    // A failed export sets the count to 0 and doesn't leave the caller's -1.
    QCOMPARE(count, 0);
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QDir(r.out(QString())).entryList(QDir::Files | QDir::Hidden), QStringList{u"sj.kx"_s});
}

// The reader is what the other tests trust: it must not read loose CSV kindly.
void TestCsvExport::readerRefusesLooseCsv_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no byte-order mark") << QByteArray("a,b\r\n");
    // The literal is in two pieces because a hex escape takes in as many hex digits as follow:
    // \xBF directly before "a" would be read as one longer number.
    QTest::newRow("bare line feed") << QByteArray("\xEF\xBB\xBF"
                                                  "a,b\n");
    QTest::newRow("no line end at the end") << QByteArray("\xEF\xBB\xBF"
                                                          "a,b");
    QTest::newRow("quote left open") << QByteArray("\xEF\xBB\xBF"
                                                   "\"a,b\r\n");
    QTest::newRow("bare quote") << QByteArray("\xEF\xBB\xBF"
                                              "a\"b\r\n");
}

void TestCsvExport::readerRefusesLooseCsv()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!readCsv(bytes));
    // A reader that refused everything would pass the line above, so a correct file with a quoted
    // line break and doubled quotes must still be read.
    QVERIFY(readCsv(QByteArray("\xEF\xBB\xBF"
                               "a,\"b\r\n\"\"c\"\"\"\r\n")));
}

QTEST_GUILESS_MAIN(TestCsvExport)
#include "test_csv_export.moc"
