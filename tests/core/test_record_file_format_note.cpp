#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A command of the note and the output the note shows for it.
struct Example
{
    QString file; // relative to the data root, as the note writes it
    QString sql;
    QString output;
};

QString noteText()
{
    QFile note(qEnvironmentVariable("XIUHE_TEST_SOURCE_DIR") + u"/docs/record-file-format.md"_s);
    return note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()) : QString();
}

// Every ```sh block of one `sqlite3 <file> "<sql>"` line followed at once by
// a ```text block: the examples a reader would copy.
QList<Example> examples(const QString &note)
{
    static const QRegularExpression pair(u"```sh\\nsqlite3 (\\S+) \"([^\"\\n]*)\"\\n```\\s*```text\\n(.*?)\\n```"_s,
                                         QRegularExpression::DotMatchesEverythingOption);
    QList<Example> found;
    for (const QRegularExpressionMatch &match : pair.globalMatch(note))
        found.append({match.captured(1), match.captured(2), match.captured(3)});
    return found;
}

} // namespace

class TestRecordFileFormatNote : public QObject
{
    Q_OBJECT

private slots:
    void noteShowsTheRegisterListing();
    void examplesReadAsTheNoteSays_data();
    void examplesReadAsTheNoteSays();
};

void TestRecordFileFormatNote::noteShowsTheRegisterListing()
{
    const QList<Example> all = examples(noteText());
    const bool listing = std::any_of(all.begin(), all.end(), [](const Example &example) {
        return example.file == u"data/sj.kx"_s && example.sql.contains(u"FROM kx_records"_s) &&
               example.sql.contains(u"新生儿姓名"_s) && example.sql.contains(u"出生时间"_s);
    });
    QVERIFY2(listing, "the note lists the register's names and birth times with sqlite3");
}

void TestRecordFileFormatNote::examplesReadAsTheNoteSays_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("output");
    for (const Example &example : examples(noteText()))
        QTest::newRow(qPrintable(example.sql)) << example.file << example.sql << example.output;
}

void TestRecordFileFormatNote::examplesReadAsTheNoteSays()
{
    QFETCH(QString, file);
    QFETCH(QString, sql);
    QFETCH(QString, output);

    // A register as the program makes it on its first start.
    store::passwords::useFastCostForTests();
    QTemporaryDir root;
    QVERIFY(root.isValid());
    store::RecordEngine engine;
    const store::DataFilesResult made =
        store::openDataFiles(engine, root.path(), QDateTime(QDate(2026, 12, 13), QTime(14, 0)), u"kite"_s);
    QVERIFY2(made.ok, qPrintable(made.message));
    // What the engine itself reads from the first record is in the note's output.
    store::ConstRecordHandle sj = engine.file(u"sj"_s);
    QVERIFY(sj.recordCount() >= 1);
    if (sql.contains(u"新生儿姓名"_s)) {
        QVERIFY(output.contains(sj.readText(u"新生儿姓名"_s)));
        QVERIFY(output.contains(sj.readDateTime(u"出生时间"_s).toString(u"yyyy-MM-dd HH:mm:ss"_s)));
    }
    engine.closeAll();

    QProcess sqlite;
    sqlite.setWorkingDirectory(root.path());
    sqlite.start(u"sqlite3"_s, {file, sql});
    QVERIFY2(sqlite.waitForFinished(30000), "sqlite3 did not run: install it (scripts/install-deps.sh)");
    QCOMPARE(sqlite.exitStatus(), QProcess::NormalExit);
    QVERIFY2(sqlite.exitCode() == 0, sqlite.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed(), output.trimmed());
}

QTEST_GUILESS_MAIN(TestRecordFileFormatNote)
#include "test_record_file_format_note.moc"
