/*
 * Backs up one small installation with a passphrase and restores or merges it into another,
 * checking that wrong passphrases, damaged bytes and failed read-backs leave existing data as it
 * was. init() builds both installations anew: "other", the source, ends up with 4 certificate
 * records and "here", the destination, with 11, and the counts in the tests follow from these. A
 * passphrase goes into a backup as a key pointer, where null means a plain archive, and into a
 * restore or merge as a callback that is asked for it. Snapshots taken before and after show that
 * a refused archive changed nothing.
 */
#include "maintenance/core/archive_encryption.h"
#include "maintenance/core/backup_check.h"
#include "maintenance/core/data_backup.h"
#include "maintenance/core/data_merge.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_restore.h"
#include "maintenance/core/encrypted_archive_layout.h"
#include "maintenance/core/failure_texts.h"
#include "platform/core/passphrase_strength.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "support/core/folder_snapshot.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace maintenance;
using testing_support::readFile;
using testing_support::snapshotFolder;
using testing_support::writeFile;

namespace {

const QString passphrase = u"松柏长青-2025-产科"_s;

// Builds the callback that stands in for the person typing a passphrase. The text is captured by
// value, but asked is a plain pointer, so the counter has to outlive the callback; null means the
// calls are not counted.
口令来源 answering(const QString &text, int *asked = nullptr)
{
    return [text, asked]() -> std::optional<platform::口令> {
        if (asked)
            ++*asked;
        return platform::口令::从文字(text);
    };
}

} // namespace

// Encrypted archives and the read-back check every backup passes.
class TestArchiveEncryption : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(), so the reduced hashing cost already applies when the
    // installations are created.
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void init();
    void encryptedRoundTrip();
    void wrongPassphraseSaysSoAndChangesNothing();
    void damagedArchiveIsRefusedAndChangesNothing_data();
    void damagedArchiveIsRefusedAndChangesNothing();
    void encryptedArchiveMerges();
    void noPlainBytesBesideTheArchive();
    void failedCheckKeepsTheOlderArchive_data();
    void failedCheckKeepsTheOlderArchive();
    void checkComparesRecordCounts();
    void strengthFollowsLengthAndKinds_data();
    void strengthFollowsLengthAndKinds();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // Returns void because QVERIFY leaves a function with a bare return; a failure therefore ends
    // only this helper, not its caller.
    void makeInstallation(const QString &root, int extra, const QString &tag);
    static int certificates(const QString &root);

    QTemporaryDir m_dir;
};

// Runs before each test and each data row, so damage done to an archive or a data folder does not
// carry over.
void TestArchiveEncryption::init()
{
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
    makeInstallation(path(u"other"_s), 3, u"other"_s);
    // Incompressible, so the archive spans several chunks.
    QByteArray noise(300 * 1024, Qt::Uninitialized);
    // Fills the 307200 bytes as 76800 32-bit numbers from a fixed seed, so each run packs the same
    // noise.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QVERIFY(writeFile(path(u"other/data/扫描件.bin"_s), noise));
    makeInstallation(path(u"here"_s), 10, u"here"_s);
}

// Creates an installation under root and adds extra records to its register. The register already
// holds one record after opening, so 3 extra give 4 and 10 extra give 11. The tag goes into the
// added numbers, such as other0 and here0, which keeps the two installations from sharing them.
void TestArchiveEncryption::makeInstallation(const QString &root, int extra, const QString &tag)
{
    store::RecordEngine engine;
    const auto result = store::openDataFiles(engine, root, QDate(2024, 5, 6), tag);
    QVERIFY2(result.ok, qPrintable(result.message));
    store::RecordHandle sj = engine.file(u"sj"_s);
    for (int i = 0; i < extra; ++i)
        QVERIFY(sj.add({tag + QString::number(i), u"李小%1"_s.arg(i)}));
    // Closes the files before the tests pack, copy or replace them on disk.
    engine.closeAll();
}

// Counts the register's records with an engine of its own, reading what is on disk. A register
// that does not open gives -1, which cannot be mistaken for an empty one.
int TestArchiveEncryption::certificates(const QString &root)
{
    store::RecordEngine engine;
    if (!engine.open(store::dataFile(root, u"sj.kx"_s)))
        return -1;
    return engine.file(u"sj"_s).recordCount();
}

void TestArchiveEncryption::encryptedRoundTrip()
{
    const platform::口令 key = platform::口令::从文字(passphrase);
    const QString archive = path(u"u盘/加密.cssj"_s);
    QCOMPARE(数据备份(path(u"other"_s), path(u"other/data"_s), archive, &key), QString());
    QVERIFY(archive::isEncrypted(archive));
    const QByteArray bytes = readFile(archive);
    QVERIFY(bytes.startsWith(archive::encryptedMagic));
    // The plain layout and the noise file are nowhere to be seen.
    QVERIFY(!bytes.contains("CSSJ\r\n"));
    // The first 64 bytes of the noise would show up unchanged if the content were stored without
    // encryption; compression cannot shrink random bytes, so it would not hide them.
    QVERIFY(!bytes.contains(readFile(path(u"other/data/扫描件.bin"_s)).left(64)));
    // Neither the group nor others may read the encrypted archive.
    QCOMPARE(QFile(archive).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());

    int asked = 0;
    const 恢复结果 result = 恢复数据文件(path(u"here"_s), archive, {}, answering(passphrase, &asked));
    QVERIFY2(result.成功, qPrintable(result.原因));
    // The passphrase is asked for once and then used for the whole restore, so the user is not
    // prompted repeatedly.
    QCOMPARE(asked, 1);
    // Restoring replaces the register: the 11 records of "here" give way to the 4 from the
    // archive, and the two are not added up.
    QCOMPARE(certificates(path(u"here"_s)), 4);
    QCOMPARE(readFile(path(u"here/data/扫描件.bin"_s)), readFile(path(u"other/data/扫描件.bin"_s)));
}

void TestArchiveEncryption::wrongPassphraseSaysSoAndChangesNothing()
{
    const platform::口令 key = platform::口令::从文字(passphrase);
    const QString archive = path(u"加密.cssj"_s);
    QCOMPARE(数据备份(path(u"other"_s), path(u"other/data"_s), archive, &key), QString());
    const auto before = snapshotFolder(path(u"here"_s));

    // One extra character at the end is enough to be refused, with the message about the
    // passphrase rather than the one for an unreadable file.
    const 恢复结果 wrong = 恢复数据文件(path(u"here"_s), archive, {}, answering(passphrase + u"x"_s));
    QVERIFY(!wrong.成功);
    QCOMPARE(wrong.原因, 口令不对说明());
    // Without anyone to ask, the archive stays shut.
    const 恢复结果 unasked = 恢复数据文件(path(u"here"_s), archive);
    QVERIFY(!unasked.成功);
    QVERIFY2(unasked.原因.contains(u"没有输入口令"_s), qPrintable(unasked.原因));
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

void TestArchiveEncryption::damagedArchiveIsRefusedAndChangesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("asWrongPassphrase");
    // A header the key check covers reads as another passphrase's archive;
    // everything after it must authenticate, to the final chunk and no further.
    QTest::newRow("flipped memory cost") << u"flip:16"_s << true;
    QTest::newRow("flipped stream header") << u"flip:90"_s << false;
    QTest::newRow("flipped byte in a middle chunk") << u"flip:middle"_s << false;
    QTest::newRow("flipped last byte") << u"flip:last"_s << false;
    QTest::newRow("cut tail") << u"cut:1"_s << false;
    QTest::newRow("cut at a chunk's end") << u"cut:chunk"_s << false;
    QTest::newRow("byte appended") << u"append"_s << false;
    QTest::newRow("header only") << u"cut:header"_s << false;
}

void TestArchiveEncryption::damagedArchiveIsRefusedAndChangesNothing()
{
    QFETCH(QString, damage);
    QFETCH(bool, asWrongPassphrase);
    const platform::口令 key = platform::口令::从文字(passphrase);
    const QString archive = path(u"加密.cssj"_s);
    QCOMPARE(数据备份(path(u"other"_s), path(u"other/data"_s), archive, &key), QString());
    QByteArray bytes = readFile(archive);
    // The size of a full chunk in the file: its plain bytes plus what the encryption adds to each.
    const qsizetype chunk = archive::chunkBytes + archive::streamAdditionalBytes;
    // With more than three full chunks present, the second chunk is never the last one, which the
    // "middle" and "cut:chunk" cases rely on.
    QVERIFY(bytes.size() > archive::encryptedHeaderBytes + 3 * chunk);
    if (damage.startsWith(u"flip:"_s)) {
        const QString where = damage.mid(5);
        // "middle" lands 100 bytes into the second chunk and "last" on the final byte; anything
        // else is a byte offset, so "flip:16" changes byte 16.
        const qsizetype at = where == u"middle"_s ? archive::encryptedHeaderBytes + chunk + 100
                             : where == u"last"_s ? bytes.size() - 1
                                                  : where.toLongLong();
        // Flipping a single bit is the smallest possible damage and always yields a different
        // byte.
        bytes[at] = char(bytes[at] ^ 0x01);
    } else if (damage == u"cut:1"_s) {
        bytes.chop(1);
    } else if (damage == u"cut:chunk"_s) {
        // Keeps the header and two whole chunks. Both still authenticate on their own, so only the
        // absence of the final chunk reveals the cut.
        bytes.truncate(archive::encryptedHeaderBytes + 2 * chunk);
    } else if (damage == u"cut:header"_s) {
        bytes.truncate(archive::encryptedHeaderBytes);
    } else {
        bytes.append('\0');
    }
    QVERIFY(writeFile(archive, bytes));
    const auto before = snapshotFolder(path(u"here"_s));

    const 恢复结果 result = 恢复数据文件(path(u"here"_s), archive, {}, answering(passphrase));
    QVERIFY(!result.成功);
    // Damage in the part the key check covers cannot be told from a wrong passphrase and gets that
    // message; the other rows get the read failure naming the archive.
    QCOMPARE(result.原因, asWrongPassphrase ? 口令不对说明() : 读取文件失败(archive));
    QCOMPARE(snapshotFolder(path(u"here"_s)), before);
}

// Merges through an engine that has the register open, first with a wrong passphrase and then with
// the right one, on the same engine. The first attempt must leave it usable.
void TestArchiveEncryption::encryptedArchiveMerges()
{
    const platform::口令 key = platform::口令::从文字(passphrase);
    const QString archive = path(u"加密.cssj"_s);
    QCOMPARE(数据备份(path(u"other"_s), path(u"other/data"_s), archive, &key), QString());
    store::RecordEngine engine;
    QVERIFY(engine.open(store::dataFile(path(u"here"_s), u"sj.kx"_s)));

    const 合并结果 wrong = 合并数据(engine, path(u"here"_s), archive, {}, answering(u"别的口令12345"_s));
    QVERIFY(!wrong.成功);
    // Marks the failure as one of opening the archive, before any record was compared or added.
    QVERIFY(wrong.解包失败);
    QCOMPARE(wrong.原因, 口令不对说明());
    QCOMPARE(engine.file(u"sj"_s).recordCount(), 11);

    const 合并结果 merged = 合并数据(engine, path(u"here"_s), archive, {}, answering(passphrase));
    QVERIFY2(merged.成功, qPrintable(merged.原因));
    // All 4 records of the archive are new to "here", so 11 becomes 15.
    QCOMPARE(merged.合并记录数, 4);
    QCOMPARE(engine.file(u"sj"_s).recordCount(), 15);
}

// The plain archive is packed and read back beside data, never beside the
// archive (a USB stick keeps what was deleted from it), and nothing of it stays.
void TestArchiveEncryption::noPlainBytesBesideTheArchive()
{
    const platform::口令 key = platform::口令::从文字(passphrase);
    QCOMPARE(数据备份(path(u"other"_s), path(u"other/data"_s), path(u"u盘/加密.cssj"_s), &key), QString());
    // Hidden entries are listed too, so a temporary file with a leading dot would also fail the
    // comparison.
    QCOMPARE(QDir(path(u"u盘"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"加密.cssj"_s});
    QCOMPARE(QDir(path(u"other"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"data"_s});
}

void TestArchiveEncryption::failedCheckKeepsTheOlderArchive_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("encrypted") << true;
}

// A record file that does not open (a damaged query result, say) is packed
// byte for byte but fails the read-back: the new archive goes, with the
// reason, and the older one of that name is as it was.
void TestArchiveEncryption::failedCheckKeepsTheOlderArchive()
{
    QFETCH(bool, encrypted);
    // 4096 bytes of the letter x are no valid record file, yet packing copies them without
    // complaint; only the read-back notices.
    QVERIFY(writeFile(path(u"other/data/cx1.kx"_s), QByteArray(4096, 'x')));
    const QString archive = path(u"盘/坏.cssj"_s);
    QVERIFY(writeFile(archive, "an older archive of that name"));
    const platform::口令 key = platform::口令::从文字(passphrase);
    const QString failure = 数据备份(path(u"other"_s), path(u"other/data"_s), archive, encrypted ? &key : nullptr);
    QVERIFY2(failure.startsWith(u"备份没有通过读回核对，没有写成备份文件“%1”（原有的同名文件保持原样）"_s.arg(archive)),
             qPrintable(failure));
    // The reason names the file the way the archive stores it, with a backslash.
    QVERIFY2(failure.contains(u"data\\cx1.kx"_s), qPrintable(failure));
    QCOMPARE(readFile(archive), QByteArray("an older archive of that name"));
    QCOMPARE(QDir(path(u"盘"_s)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{u"坏.cssj"_s});
}

// Calls the check directly, first against the folder the archive came from and then against one
// whose register differs. Each call gets a path of its own to work in.
void TestArchiveEncryption::checkComparesRecordCounts()
{
    const QString archive = path(u"plain.cssj"_s);
    QCOMPARE(数据打包(path(u"other/data"_s), archive), QString());
    QCOMPARE(核对备份(archive, path(u"other/data"_s), path(u"check1"_s)), QString());
    // The same archive held against a folder whose register has other records.
    QVERIFY(QDir().mkpath(path(u"elsewhere/data"_s)));
    QVERIFY(QFile::copy(path(u"here/data/sj.kx"_s), path(u"elsewhere/data/sj.kx"_s)));
    // The other files are copied from the folder that was packed, so sj.kx is the only difference
    // and the reason can be compared word for word: 4 records in the archive, 11 in the folder.
    for (const QString &name : {u"mr.kx"_s, u"id.kx"_s, u"yh.kx"_s, u"扫描件.bin"_s})
        QVERIFY(QFile::copy(path(u"other/data/"_s) + name, path(u"elsewhere/data/"_s) + name));
    const QString failure = 核对备份(archive, path(u"elsewhere/data"_s), path(u"check2"_s));
    QCOMPARE(failure, u"备份中的“data\\sj.kx”读回时有4条记录，数据文件夹中有11条。"_s);
}

void TestArchiveEncryption::strengthFollowsLengthAndKinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("strength");
    QTest::newRow("empty") << QString() << int(platform::口令强度::太短);
    // Seven characters are too short whatever they are; the next row has eight and moves up to
    // weak, since it holds digits only.
    QTest::newRow("seven letters") << u"abcdefg"_s << int(platform::口令强度::太短);
    QTest::newRow("eight digits") << u"12345678"_s << int(platform::口令强度::弱);
    // Sixteen characters, but all the same: length alone does not lift the grade.
    QTest::newRow("one letter repeated") << u"aaaaaaaaaaaaaaaa"_s << int(platform::口令强度::弱);
    QTest::newRow("lower and digits, 10") << u"kite2025ab"_s << int(platform::口令强度::中);
    QTest::newRow("mixed, 14") << u"Kite-2025-Ward!"_s << int(platform::口令强度::强);
    // Eight Chinese characters reach the top grade, while eight digits stay weak.
    QTest::newRow("Chinese phrase") << u"松柏长青产科二五"_s << int(platform::口令强度::强);
}

void TestArchiveEncryption::strengthFollowsLengthAndKinds()
{
    QFETCH(QString, text);
    QFETCH(int, strength);
    // The grade is compared as an int, so a mismatch prints both numbers.
    QCOMPARE(int(platform::评估口令(text)), strength);
}

QTEST_GUILESS_MAIN(TestArchiveEncryption)
#include "test_archive_encryption.moc"
