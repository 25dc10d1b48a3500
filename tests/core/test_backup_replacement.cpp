/*
 * Backs up a small data folder over an existing file and checks what stands there afterwards, both
 * when the write succeeds and when the system cuts it short. initTestCase builds the data once,
 * and the tests reach the backup through backUp(). The failing case first makes a complete archive
 * to learn its size, then repeats the backup under a file size limit derived from it.
 */
#include "maintenance/core/data_backup.h"
#include "maintenance/core/failure_texts.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "support/core/file_size_limit.h"
#include "support/core/folder_snapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const QString passphrase = u"松柏长青-2025-产科"_s;
// Not a real archive, just bytes that are easy to recognise when the file is read back.
const QByteArray older = "the clerk's last good backup";

} // namespace

// A backup over an archive of the same name: the older archive is replaced
// only by one that was written whole and read back.
class TestBackupReplacement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void goodBackupReplacesTheOlderArchive();
    void writeThatMissesTheDiskKeepsTheOlderArchive_data();
    void writeThatMissesTheDiskKeepsTheOlderArchive();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QString backUp(const QString &archive, bool encrypted) const;
    QStringList entries(const QString &folder) const
    {
        // Hidden files are listed too, so a temporary file left beside the archive fails the
        // comparison.
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir m_dir;
};

void TestBackupReplacement::initTestCase()
{
    store::passwords::useFastCostForTests();
    store::RecordEngine engine;
    QVERIFY(store::openDataFiles(engine, path(u"ward"_s), QDate(2024, 5, 6), u"kite"_s).ok);
    engine.closeAll();
    // Incompressible, so the archive is larger than any buffer on the way.
    QByteArray noise(200 * 1024, Qt::Uninitialized);
    // The fixed seed gives the same bytes on each run. 204800 bytes are 51200 whole words, so no
    // uninitialised tail remains.
    QRandomGenerator(3).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QVERIFY(writeFile(path(u"ward/data/扫描件.bin"_s), noise));
}

QString TestBackupReplacement::backUp(const QString &archive, bool encrypted) const
{
    // The key is a local that outlives the call, so its address can be passed; a null pointer asks
    // for a plain archive. The result is empty on success and the failure text otherwise.
    const platform::口令 key = platform::口令::从文字(passphrase);
    return maintenance::数据备份(path(u"ward"_s), path(u"ward/data"_s), archive, encrypted ? &key : nullptr);
}

void TestBackupReplacement::goodBackupReplacesTheOlderArchive()
{
    const QString archive = path(u"u盘/备份.cssj"_s);
    QVERIFY(writeFile(archive, older));
    QCOMPARE(backUp(archive, false), QString());
    QVERIFY(QFileInfo(archive).size() > 200 * 1024); // the scan's bytes are in it
    QCOMPARE(entries(u"u盘"_s), QStringList{u"备份.cssj"_s});
}

void TestBackupReplacement::writeThatMissesTheDiskKeepsTheOlderArchive_data()
{
    QTest::addColumn<bool>("encrypted");
    // A negative value is the limit itself, so -4096 lets 4096 bytes through. A positive one is
    // the shortfall: 1 allows the whole size less one byte.
    QTest::addColumn<qint64>("missing"); // how many bytes of the whole archive the disk refuses
    QTest::newRow("plain, early") << false << qint64(-4096);
    // The last bytes wait in the file's buffer until it is put in place.
    QTest::newRow("plain, last bytes") << false << qint64(1);
    QTest::newRow("encrypted, last bytes") << true << qint64(1);
}

void TestBackupReplacement::writeThatMissesTheDiskKeepsTheOlderArchive()
{
    QFETCH(bool, encrypted);
    QFETCH(qint64, missing);
    const QString probe = path(u"probe.cssj"_s);
    QCOMPARE(backUp(probe, encrypted), QString());
    // Relies on two backups of unchanged data having the same length. If the second came out
    // shorter, a limit one byte below this size would not stop it.
    const qint64 whole = QFileInfo(probe).size();
    QVERIFY(QFile::remove(probe));

    const QString archive = path(u"盘/备份.cssj"_s);
    QVERIFY(writeFile(archive, older));
    QString failure;
    {
        // The limit lasts for the inner block only, so the checks and the test log are written
        // without it.
        testing_support::FileSizeLimit limit(rlim_t(missing < 0 ? -missing : whole - missing));
        failure = backUp(archive, encrypted);
    }
    // The text must open with the sentence naming the archive and close with the reason; what
    // stands between is left open.
    QVERIFY2(failure.startsWith(maintenance::写出文件失败(archive)), qPrintable(failure));
    QVERIFY2(failure.endsWith(u"写入磁盘失败，文件没有写完。"_s), qPrintable(failure));
    QCOMPARE(readFile(archive), older);
    QCOMPARE(entries(u"盘"_s), QStringList{u"备份.cssj"_s});
    QCOMPARE(entries(u"ward"_s), QStringList{u"data"_s});
}

QTEST_GUILESS_MAIN(TestBackupReplacement)
#include "test_backup_replacement.moc"
