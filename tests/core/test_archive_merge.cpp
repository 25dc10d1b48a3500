/*
 * Sets up two workstations' data folders in one temporary directory, packs one of them and merges
 * the archive into the other, then checks record counts, field values and raw file bytes. QtTest
 * calls init() before a test function and again before each of its data rows, so a test starts
 * with ten records open in m_engine and an other.cssj holding three. Tests build further archives
 * themselves when they need damaged, wider or ledger-carrying ones. Raw bytes of the register are
 * read only after m_engine.closeAll(), and the register must be opened again before here() is used
 * once more.
 */
#include "ledger/core/ledger_file.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_pack.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "support/core/archive_builder.h"
#include "support/core/folder_snapshot.h"
#include "support/core/ledger_rows.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace maintenance;
using testing_support::ledgerBatch;
using testing_support::ledgerIssue;
using testing_support::readFile;
using testing_support::snapshotFolder;
using testing_support::writeFile;

// Merging the register of another workstation's backup into ours.
class TestArchiveMerge : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this once, ahead of the first init(), so the setting is in place before
    // openDataFiles is given a password.
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void init();
    // Runs after a failed test too, so the register is closed before the next init() deletes the
    // folder it lies in.
    void cleanup() { m_engine.closeAll(); }
    void threeIntoTenGivesThirteenThenSixteen();
    void recordsArriveWhole();
    void nothingButTheRegisterReachesData();
    void failureLeavesTheRegisterUnchanged_data();
    void failureLeavesTheRegisterUnchanged();
    void folderNamedBackIsLeftAlone();
    void leftoversOfACutShortMergeAreRemoved();
    void recordThatDoesNotFitStopsTheWholeMerge();
    void theLedgerComesAlongUnlessAFormWouldBeIssuedTwice_data();
    void theLedgerComesAlongUnlessAFormWouldBeIssuedTwice();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // This workstation's register.
    store::RecordHandle here() { return m_engine.file(u"sj"_s); }
    void makeOther(int extra);

    // Declared before m_engine and so destroyed after it: the engine is gone by the time the
    // folder is removed. The other way round, a platform that refuses to delete open files would
    // leave the folder behind.
    QTemporaryDir m_dir;
    store::RecordEngine m_engine;
};

void TestArchiveMerge::init()
{
    // m_dir lives as long as the test object, so without this the files of an earlier test or row
    // would still be here and the counts below would not start from ten.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    // The other workstation: the demonstration record and two more.
    makeOther(2);
    // Here: ten certificates.
    const auto opened = store::openDataFiles(m_engine, path(u"here"_s), QDate(2024, 1, 1), u"kite"_s);
    QVERIFY2(opened.ok, qPrintable(opened.message));
    // openDataFiles leaves one record in a new register, so nine more make ten. The list is
    // positional and its first value is 出生证编号; the remaining fields are not given.
    for (int i = 0; i < 9; ++i)
        QVERIFY(here().add(QVariantList{u"here%1"_s.arg(i)}));
    QCOMPARE(here().recordCount(), 10);
}

// Writes the folder other/ and packs it as other.cssj. The register gets extra records on top of
// the one openDataFiles puts there, so extra = 2 gives three: the demonstration record, other0 and
// other1.
void TestArchiveMerge::makeOther(int extra)
{
    // Both registers go by the name sj, so this folder gets an engine of its own and m_engine
    // keeps meaning the register here.
    store::RecordEngine engine;
    const auto opened = store::openDataFiles(engine, path(u"other"_s), QDate(2023, 7, 8), u"secret"_s);
    QVERIFY2(opened.ok, qPrintable(opened.message));
    store::RecordHandle sj = engine.file(u"sj"_s);
    for (int i = 0; i < extra; ++i) {
        QVariantList values{u"other%1"_s.arg(i), u"新生儿%1"_s.arg(i)};
        QVERIFY(sj.add(values));
    }
    // Gives mr a value, and further down bbdy.kx a content, that the folder here does not have. If
    // the merge copied either file across, nothingButTheRegisterReachesData would see the
    // difference.
    QVERIFY(engine.file(u"mr"_s).write(QVariantMap{{u"省"_s, u"别处"_s}}));
    // The files are closed before they are altered and packed from disk. 数据打包 answers with an
    // empty string on success and with a message otherwise.
    engine.closeAll();
    QVERIFY(writeFile(path(u"other/data/bbdy.kx"_s), "their layout"));
    QCOMPARE(数据打包(path(u"other/data"_s), path(u"other.cssj"_s)), QString());
}

void TestArchiveMerge::threeIntoTenGivesThirteenThenSixteen()
{
    合并结果 result = 合并数据(m_engine, path(u"here"_s), path(u"other.cssj"_s));
    QVERIFY2(result.成功, qPrintable(result.原因));
    QCOMPARE(result.合并记录数, 3);
    QCOMPARE(here().recordCount(), 13);

    // Arriving records are not matched against those already here: the same archive a second time
    // adds its three again, 13 + 3 = 16.
    result = 合并数据(m_engine, path(u"here"_s), path(u"other.cssj"_s));
    QVERIFY(result.成功);
    QCOMPARE(here().recordCount(), 16);
    // No scratch folder is left behind.
    QCOMPARE(QDir(path(u"here"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({u"data"_s}));
}

void TestArchiveMerge::recordsArriveWhole()
{
    QVERIFY(合并数据(m_engine, path(u"here"_s), path(u"other.cssj"_s)).成功);
    store::RecordHandle sj = here();
    // Positions count from 1 and arrivals go to the end in their old order. With ten records here,
    // 11 is the other side's demonstration record and 13 its last one, other1.
    sj.moveTo(11);
    QCOMPARE(sj.readText(u"出生证编号"_s), u"20030917"_s);
    QCOMPARE(sj.readText(u"该记录操作员"_s), u"超级用户"_s);
    QCOMPARE(sj.readDateTime(u"出生时间"_s), QDateTime(QDate(2003, 12, 13), QTime(21, 3)));
    sj.moveTo(13);
    QCOMPARE(sj.readText(u"出生证编号"_s), u"other1"_s);
    QCOMPARE(sj.readText(u"新生儿姓名"_s), u"新生儿1"_s);
}

void TestArchiveMerge::nothingButTheRegisterReachesData()
{
    const QString data = path(u"here/data"_s);
    QMap<QString, QByteArray> before = snapshotFolder(data);
    // The register is the one file that must change, so it is taken out of both maps; the
    // remaining names and contents have to be equal, which also catches a file added or lost.
    before.remove(u"sj.kx"_s);
    QVERIFY(合并数据(m_engine, path(u"here"_s), path(u"other.cssj"_s)).成功);
    m_engine.closeAll();
    QMap<QString, QByteArray> after = snapshotFolder(data);
    after.remove(u"sj.kx"_s);
    QCOMPARE(after, before);
}

// unpackFailed tells an archive that could not be unpacked from one that unpacked but held
// unusable data; only the damaged row expects it. reason is a part of the message, not the whole
// of it.
void TestArchiveMerge::failureLeavesTheRegisterUnchanged_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("unpackFailed");
    QTest::addColumn<QString>("reason");
    const QByteArray good = readFile(path(u"other.cssj"_s));
    QTest::newRow("damaged") << good.left(good.size() - 1) << true << u"读取文件"_s;
    QTest::newRow("no register")
        << testing_support::ArchiveBuilder().add(u"data\\mr.kx"_s, readFile(path(u"other/data/mr.kx"_s))).bytes()
        << false << u"没有出生医学证明记录"_s;
    QTest::newRow("register that is no record file")
        << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "not a record file").bytes() << false << u"sj.kx"_s;
    // mr.kx is a proper record file with other fields, so it passes the point where the row above
    // stops and is refused over its fields instead.
    QTest::newRow("template as register")
        << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, readFile(path(u"other/data/mr.kx"_s))).bytes()
        << false << u"字段"_s;
}

void TestArchiveMerge::failureLeavesTheRegisterUnchanged()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, unpackFailed);
    QFETCH(QString, reason);
    QVERIFY(writeFile(path(u"bad.cssj"_s), archive));
    // The bytes are read with the engine closed, then the register alone is opened again, because
    // the merge works on the one m_engine holds.
    m_engine.closeAll();
    // The trailing underscore is needed: register is a C++ keyword.
    const QByteArray register_ = readFile(path(u"here/data/sj.kx"_s));
    QVERIFY(m_engine.open(path(u"here/data/sj.kx"_s)));

    const 合并结果 result = 合并数据(m_engine, path(u"here"_s), path(u"bad.cssj"_s));

    QVERIFY(!result.成功);
    QCOMPARE(result.解包失败, unpackFailed);
    QVERIFY2(result.原因.contains(reason), qPrintable(result.原因));
    // Checked twice: first the count the open engine sees, then, once it is closed, the bytes on
    // disk. A merge that added records and took them out again could pass the first and still fail
    // the second.
    QCOMPARE(here().recordCount(), 10);
    m_engine.closeAll();
    QCOMPARE(readFile(path(u"here/data/sj.kx"_s)), register_);
    // QDir::Hidden matters here, since scratch folders have names like .merge-a1B2c3 and a listing
    // leaves out dot names without it on Unix.
    QCOMPARE(QDir(path(u"here"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList({u"data"_s}));
}

// A folder called back next to data belongs to the user; a merge must neither use it as working
// space nor clear it away.
void TestArchiveMerge::folderNamedBackIsLeftAlone()
{
    QVERIFY(writeFile(path(u"here/back/mine.txt"_s), "the clerk's own file"));
    QVERIFY(合并数据(m_engine, path(u"here"_s), path(u"other.cssj"_s)).成功);
    QCOMPARE(readFile(path(u"here/back/mine.txt"_s)), QByteArray("the clerk's own file"));
}

// Both folders begin with .merge-, so the prefix alone must not be enough for removal. a1B2c3 has
// six characters, as many as QTemporaryDir fills in for its template, while notes has five.
void TestArchiveMerge::leftoversOfACutShortMergeAreRemoved()
{
    QVERIFY(writeFile(path(u"here/.merge-a1B2c3/data/yh.kx"_s), "another workstation's users"));
    QVERIFY(writeFile(path(u"here/.merge-notes/keep.txt"_s), "not a scratch folder"));
    QVERIFY(writeFile(path(u"here/back/mine.txt"_s), "the clerk's own file"));
    清除合并残留(path(u"here"_s));
    QVERIFY(!QFileInfo::exists(path(u"here/.merge-a1B2c3"_s)));
    QVERIFY(QFileInfo::exists(path(u"here/.merge-notes/keep.txt"_s)));
    QVERIFY(QFileInfo::exists(path(u"here/back/mine.txt"_s)));
    QCOMPARE(here().recordCount(), 10);
}

void TestArchiveMerge::recordThatDoesNotFitStopsTheWholeMerge()
{
    // A register from a build with a wider number field: its third record
    // cannot be held here, so none of the records may arrive.
    store::FieldList wide = store::schema::证明字段();
    // Field 0 is 出生证编号, the name the refusal has to contain. The third number below is 30 bytes
    // long: it fits into 40 but not into the field here.
    wide[0].width = 40;
    store::RecordEngine other;
    QVERIFY(QDir().mkpath(path(u"wide/data"_s)));
    QVERIFY(other.create(path(u"wide/data/sj.kx"_s), wide));
    QVERIFY(other.open(path(u"wide/data/sj.kx"_s)));
    store::RecordHandle wideRegister = other.file(u"sj"_s);
    // The two short numbers come first on purpose: a merge that wrote record by record would have
    // added both before meeting the third, and the count would be 12 instead of 10.
    QVERIFY(wideRegister.add(QVariantList{u"short1"_s}));
    QVERIFY(wideRegister.add(QVariantList{u"short2"_s}));
    QVERIFY(wideRegister.add(QVariantList{u"a number thirty bytes long...."_s}));
    other.closeAll();
    QCOMPARE(数据打包(path(u"wide/data"_s), path(u"wide.cssj"_s)), QString());

    const 合并结果 result = 合并数据(m_engine, path(u"here"_s), path(u"wide.cssj"_s));

    QVERIFY(!result.成功);
    QVERIFY2(result.原因.contains(u"出生证编号"_s), qPrintable(result.原因));
    QCOMPARE(here().recordCount(), 10);
    m_engine.closeAll();
    // Opened afresh from disk, so the count does not rest on what the engine had in memory.
    QVERIFY(m_engine.open(path(u"here/data/sj.kx"_s)));
    QCOMPARE(here().recordCount(), 10);
}

namespace {

// Turns a ledger into lines of text that one comparison can cover; a ledger that does not open
// gives an empty list. Issues are prepended one by one, so they stand before the batches and in
// the reverse of the order 签发页 returns them, and spoiled blanks come last. The expected list in
// the test depends on this order.
QStringList ledgerRows(const QString &path)
{
    ledger::LedgerFile file;
    QStringList rows;
    if (!file.open(path, false, nullptr))
        return rows;
    for (const auto &b : file.批次())
        rows << u"入库 "_s + b.起始编号() + u'–' + b.终止编号();
    for (const auto &i : file.签发页(0, 100))
        rows.prepend(u"签发 %1 %2"_s.arg(i.编号).arg(i.记录));
    for (const auto &w : file.废证())
        rows << u"作废 %1 %2"_s.arg(w.编号).arg(w.记录);
    return rows;
}

} // namespace

void TestArchiveMerge::theLedgerComesAlongUnlessAFormWouldBeIssuedTwice_data()
{
    QTest::addColumn<QString>("issuedHere"); // a form this ward already issued
    QTest::addColumn<QString>("refusal");    // empty: the merge goes through
    // The other ward issues Q440000002 in both rows. Q440000009 here therefore leaves no form in
    // common, though both ledgers hold the same batch.
    QTest::newRow("no form in both") << u"Q440000009"_s << QString();
    QTest::newRow("a form issued in both") << u"Q440000002"_s << u"证件Q440000002在本机已经签发，合并后将签发两次。"_s;
}

void TestArchiveMerge::theLedgerComesAlongUnlessAFormWouldBeIssuedTwice()
{
    QFETCH(QString, issuedHere);
    QFETCH(QString, refusal);
    {
        // The other ward's ledger: the same batch, a form issued to its third record, one spoiled blank.
        ledger::LedgerFile other;
        // The enclosing block ends this object's life before the folder is packed; the ledger here
        // is handled the same way before the merge.
        QVERIFY(other.open(path(u"other/data/zj.kx"_s), true, nullptr));
        QCOMPARE(other.入库(ledgerBatch(440000001, 440000100), nullptr), QString());
        QCOMPARE(other.签发(ledgerIssue(u"Q440000002"_s, 3), {}), QString());
        QCOMPARE(other.作废({0, u"Q440000005"_s, u"污损"_s, {}, 0, u"李护士"_s, QDateTime({2026, 3, 3}, QTime(9, 0))},
                            nullptr),
                 QString());
    }
    QCOMPARE(数据打包(path(u"other/data"_s), path(u"ledger.cssj"_s)), QString());
    const QString hereLedger = path(u"here/data/zj.kx"_s);
    {
        ledger::LedgerFile file;
        QVERIFY(file.open(hereLedger, true, nullptr));
        QCOMPARE(file.入库(ledgerBatch(440000001, 440000100), nullptr), QString());
        QCOMPARE(file.签发(ledgerIssue(issuedHere, 4), {}), QString());
    }
    const QMap<QString, QByteArray> before = snapshotFolder(path(u"here/data"_s));

    const 合并结果 result = 合并数据(m_engine, path(u"here"_s), path(u"ledger.cssj"_s));
    if (!refusal.isEmpty()) {
        QVERIFY(!result.成功);
        QVERIFY2(result.原因.contains(refusal), qPrintable(result.原因));
        m_engine.closeAll();
        // The whole data folder is compared, not just the ledger: when the ledger is refused, the
        // three records may not arrive either.
        QCOMPARE(snapshotFolder(path(u"here/data"_s)), before);
        return;
    }
    QVERIFY2(result.成功, qPrintable(result.原因));
    // Ten records here push the other side's third record to 10 + 3 = 13, and its issue has to
    // follow. The spoiled blank belongs to no record and keeps its 0, and the issue made here
    // still points at 4.
    QCOMPARE(here().recordCount(), 13);
    // The same batch once; the form issued there points at the record it went to, now the thirteenth.
    QCOMPARE(ledgerRows(hereLedger), (QStringList{u"签发 %1 4"_s.arg(issuedHere), u"签发 Q440000002 13"_s,
                                                  u"入库 Q440000001–Q440000100"_s, u"作废 Q440000005 0"_s}));
    store::RecordHandle sj = here();
    sj.moveTo(13);
    QCOMPARE(sj.readText(u"出生证编号"_s), u"other1"_s);
}

QTEST_GUILESS_MAIN(TestArchiveMerge)
#include "test_archive_merge.moc"
