/*
 * Feeds 数据解包 archives that are hand-built, cut short or altered by a bit, and compares a snapshot
 * of root/ taken before with one taken after. The target is root/t, but the snapshot covers its
 * parent, so a file written one level too high shows up as well. The archives lie beside root/,
 * which keeps them out of the snapshot. An empty result means success, and a refusal must match
 * the text from refused() exactly.
 */
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_unpack.h"
#include "support/core/archive_builder.h"
#include "support/core/folder_snapshot.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace maintenance;
using testing_support::ArchiveBuilder;
using testing_support::readFile;
using testing_support::snapshotFolder;
using testing_support::writeFile;

// The archive comes from outside: whatever it holds, nothing lands outside
// the target, and a refused or damaged archive changes nothing at all.
class TestArchiveSafety : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pathThatLeavesTheTargetIsRefused_data();
    void pathThatLeavesTheTargetIsRefused();
    void linkInsideTheTargetIsNotFollowed();
    void truncatedArchiveChangesNothing();
    void flippedBitChangesNothing();
    void impossibleLengthsAreRefused_data();
    void impossibleLengthsAreRefused();
    void damageInALaterFileLeavesEarlierFilesAlone();
    void zeroByteEndsThePath();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    // The message names the archive by the full path it was called with and is the same for each
    // kind of refusal tested here, so the tests do not tell the causes apart.
    QString refused(const QString &archive) const { return u"读取文件"_s + archive + u"失败！"_s; }
    // A target with files an unpack could damage, and the outside world beside it.
    void prepareTarget();
    QByteArray goodArchive();

    QTemporaryDir m_dir;
};

void TestArchiveSafety::init()
{
    // The temporary folder is shared by the whole run; emptying it keeps an earlier row's target
    // or archive from being taken for this one's.
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.path()));
}

// outside.txt lies where ..\outside.txt leads from root/t, so an escaping entry would overwrite a
// file the snapshot knows. flippedBitChangesNothing calls this again to restore the target after
// an accepted archive.
void TestArchiveSafety::prepareTarget()
{
    QVERIFY(writeFile(path(u"root/t/data/sj.kx"_s), "the register"));
    QVERIFY(writeFile(path(u"root/t/data/yh.kx"_s), "the users"));
    QVERIFY(writeFile(path(u"root/outside.txt"_s), "outside"));
}

// Returns an empty array if a step fails, and callers check for that. QVERIFY cannot be used in
// here, because it leaves the function with a plain return and this one has a value to return.
QByteArray TestArchiveSafety::goodArchive()
{
    // Random bytes hardly compress, so the archive stays at about 200,000 bytes and most cuts and
    // random flips land inside this content. The fixed seed gives the same bytes on each run.
    QByteArray big(200000, Qt::Uninitialized);
    QRandomGenerator generator(3);
    for (char &c : big)
        c = char(generator.bounded(256));
    if (!writeFile(path(u"src/data/sj.kx"_s), "new register") || !writeFile(path(u"src/data/sub/big.kx"_s), big) ||
        !writeFile(path(u"src/data/yh.kx"_s), "new users") ||
        !数据打包(path(u"src/data"_s), path(u"good.cssj"_s)).isEmpty())
        return {};
    return readFile(path(u"good.cssj"_s));
}

void TestArchiveSafety::pathThatLeavesTheTargetIsRefused_data()
{
    QTest::addColumn<QByteArray>("storedPath");
    QTest::newRow("parent") << QByteArray("..\\outside.txt");
    // One level down and two up: from root/t this ends at root/outside.txt, like the row before,
    // though it starts with a harmless data. The next row does the same with forward slashes.
    QTest::newRow("parent inside") << QByteArray("data\\..\\..\\outside.txt");
    QTest::newRow("parent with slashes") << QByteArray("data/../../outside.txt");
    QTest::newRow("absolute") << path(u"root/outside.txt"_s).toUtf8();
    QTest::newRow("leading backslash") << QByteArray("\\tmp\\x");
    QTest::newRow("drive") << QByteArray("C:\\Windows\\x");
    QTest::newRow("drive relative") << QByteArray("C:x");
    // This path and the next would name data/sj.kx if they were tidied up, and would stay inside
    // the target. They are refused as stored, not normalised.
    QTest::newRow("dot part") << QByteArray("data\\.\\sj.kx");
    QTest::newRow("empty part") << QByteArray("data\\\\sj.kx");
    QTest::newRow("trailing separator") << QByteArray("data\\");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("control character") << QByteArray("data\\s\nj.kx");
    // 0x81 opens a two-byte GBK character, but 0x7f cannot be its second byte. In the next row the
    // path ends right after the first byte.
    QTest::newRow("not GBK") << QByteArray("data\\\x81\x7f.kx");
    QTest::newRow("cut GBK character") << QByteArray("data\\sj\x81");
    QTest::newRow("only dots") << QByteArray("..");
}

void TestArchiveSafety::pathThatLeavesTheTargetIsRefused()
{
    QFETCH(QByteArray, storedPath);
    prepareTarget();
    // A harmless entry first: the refusal must undo it too.
    QVERIFY(ArchiveBuilder().add(u"data\\sj.kx"_s, "replaced").add(storedPath, "evil").writeTo(path(u"evil.cssj"_s)));
    const auto before = snapshotFolder(path(u"root"_s));

    QCOMPARE(数据解包(path(u"evil.cssj"_s), path(u"root/t"_s)), refused(path(u"evil.cssj"_s)));
    QCOMPARE(snapshotFolder(path(u"root"_s)), before);
}

void TestArchiveSafety::linkInsideTheTargetIsNotFollowed()
{
    prepareTarget();
    QVERIFY(QDir().mkpath(path(u"root/elsewhere"_s)));
    // The stored path data\sub\x.kx is harmless as text; it is the link on disk that leads it to
    // root/elsewhere. That folder lies inside the snapshot, so a file written through the link
    // would be seen.
    QVERIFY(QFile::link(path(u"root/elsewhere"_s), path(u"root/t/data/sub"_s)));
    QVERIFY(ArchiveBuilder().add(u"data\\sub\\x.kx"_s, "evil").writeTo(path(u"evil.cssj"_s)));
    const auto before = snapshotFolder(path(u"root"_s));

    QCOMPARE(数据解包(path(u"evil.cssj"_s), path(u"root/t"_s)), refused(path(u"evil.cssj"_s)));
    QCOMPARE(snapshotFolder(path(u"root"_s)), before);
}

void TestArchiveSafety::truncatedArchiveChangesNothing()
{
    const QByteArray archive = goodArchive();
    QVERIFY(!archive.isEmpty());
    prepareTarget();
    const auto before = snapshotFolder(path(u"root"_s));
    // Every cut in the small head, then a spread of cuts through the big content.
    QList<qsizetype> cuts;
    // Starts at 0, so an empty file is among the cuts.
    for (qsizetype at = 0; at < 200; ++at)
        cuts.append(at);
    // With more than 200,000 bytes the step is over 2,000, which gives roughly 97 cuts. The large
    // random content also keeps the step from becoming 0, which would make this loop endless.
    for (qsizetype at = 200; at < archive.size(); at += archive.size() / 97)
        cuts.append(at);
    // The smallest possible loss, one byte at the very end, is added by hand because the steps
    // above need not hit it.
    cuts.append(archive.size() - 1);
    for (const qsizetype cut : std::as_const(cuts)) {
        QVERIFY(writeFile(path(u"cut.cssj"_s), archive.left(cut)));
        QCOMPARE(数据解包(path(u"cut.cssj"_s), path(u"root/t"_s)), refused(path(u"cut.cssj"_s)));
        QCOMPARE(snapshotFolder(path(u"root"_s)), before);
    }
    // The opposite case: the archive is complete but one byte follows it, and that is refused too.
    QVERIFY(writeFile(path(u"long.cssj"_s), archive + '\0'));
    QCOMPARE(数据解包(path(u"long.cssj"_s), path(u"root/t"_s)), refused(path(u"long.cssj"_s)));
    QCOMPARE(snapshotFolder(path(u"root"_s)), before);
}

void TestArchiveSafety::flippedBitChangesNothing()
{
    const QByteArray archive = goodArchive();
    QVERIFY(!archive.isEmpty());
    prepareTarget();
    const auto before = snapshotFolder(path(u"root"_s));
    QRandomGenerator generator(11);
    QList<qsizetype> positions;
    // The first 160 bytes are each hit once, since lengths and paths lie there; 150 more positions
    // are drawn from the whole archive and may repeat.
    for (qsizetype at = 0; at < 160; ++at)
        positions.append(at);
    for (int i = 0; i < 150; ++i)
        positions.append(qsizetype(generator.bounded(qint64(archive.size()))));
    int accepted = 0;
    for (const qsizetype at : std::as_const(positions)) {
        QByteArray damaged = archive;
        // bounded(8) gives 0 to 7, so exactly one bit of the byte changes; a shift of 3, for
        // example, flips 0x08.
        damaged[at] = char(damaged.at(at) ^ (1 << generator.bounded(8)));
        QVERIFY(writeFile(path(u"flip.cssj"_s), damaged));
        const QString result = 数据解包(path(u"flip.cssj"_s), path(u"root/t"_s));
        if (result.isEmpty()) {
            // Only a bit zstd does not need (an unused header bit) may pass,
            // and then the files must be exactly the packed ones.
            ++accepted;
            QCOMPARE(readFile(path(u"root/t/data/sj.kx"_s)), QByteArray("new register"));
            QCOMPARE(readFile(path(u"root/t/data/sub/big.kx"_s)), readFile(path(u"src/data/sub/big.kx"_s)));
            // The accepted archive has replaced the target's files and added sub/big.kx. Without a
            // rebuild the next refusal would be compared with a snapshot that no longer fits.
            QDir(path(u"root"_s)).removeRecursively();
            prepareTarget();
            continue;
        }
        QCOMPARE(result, refused(path(u"flip.cssj"_s)));
        QCOMPARE(snapshotFolder(path(u"root"_s)), before);
    }
    // At most 4 of the 310 flips may pass; more would mean that damage goes unnoticed.
    QVERIFY2(accepted < 5, qPrintable(QString::number(accepted)));
}

void TestArchiveSafety::impossibleLengthsAreRefused_data()
{
    QTest::addColumn<QByteArray>("archive");
    // The explicit sizes keep the zero bytes, which would otherwise end the string. After this
    // head come a 32-bit path length, the path's zstd frame, a 64-bit content length and the
    // content's frame, with both lengths little-endian.
    const QByteArray head = QByteArrayLiteral("CSSJ\r\n\x1a\n") + QByteArray("\x01\x00\x00\x00", 4) +
                            QByteArray("\x01\x00\x00\x00", 4) + "1";
    const QByteArray pathFrame = testing_support::zstdFrame("data\\sj.kx");
    const auto u32 = [](quint32 v) {
        QByteArray b(4, Qt::Uninitialized);
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto u64 = [](quint64 v) {
        QByteArray b(8, Qt::Uninitialized);
        qToLittleEndian(v, b.data());
        return b;
    };
    const QByteArray withPath = head + u32(quint32(pathFrame.size())) + pathFrame;
    const QByteArray content = testing_support::zstdFrame("x");
    QTest::newRow("path length beyond the file") << head + u32(0xFFFFFFF0u) + pathFrame;
    QTest::newRow("content length beyond the file") << withPath + u64(0x7FFFFFFFFFFFFFFFull) + content;
    // Added to an offset in 64-bit arithmetic this wraps round: offset + (2^64 - 1) is offset - 1,
    // which looks like a position inside the file. A check that adds before comparing would let it
    // through.
    QTest::newRow("content length wraps") << withPath + u64(0xFFFFFFFFFFFFFFFFull) + content;
    // A zstd frame opens with a four-byte magic number, so 3 bytes cannot even hold that.
    QTest::newRow("content length too short") << withPath + u64(3) + content;

    // A frame declaring far more content than the archive could hold must be
    // refused by its checksum/size, not allocated.
    QByteArray lying = testing_support::zstdFrame(QByteArray(100, 'a'));
    QTest::newRow("frame without checksum") << withPath + u64(quint64(lying.size())) + [&] {
        QByteArray f = lying;
        // Byte 4 follows the magic number and describes the frame; 0x04 in it announces a
        // checksum. Only that bit is cleared, and the length given before the frame is still its
        // full size.
        f[4] = char(f.at(4) & ~0x04);
        return f;
    }();
    // The stored length is correct: 4 bytes of magic, 4 of size and 4 of payload make 12. Zstd
    // skips such a frame and gets no content from it, so it cannot stand for a file.
    QTest::newRow("skippable frame") << withPath + u64(12) + QByteArray("\x50\x2a\x4d\x18\x04\x00\x00\x00xxxx", 12);
}

void TestArchiveSafety::impossibleLengthsAreRefused()
{
    QFETCH(QByteArray, archive);
    prepareTarget();
    const auto before = snapshotFolder(path(u"root"_s));
    QVERIFY(writeFile(path(u"bad.cssj"_s), archive));
    QCOMPARE(数据解包(path(u"bad.cssj"_s), path(u"root/t"_s)), refused(path(u"bad.cssj"_s)));
    QCOMPARE(snapshotFolder(path(u"root"_s)), before);
}

void TestArchiveSafety::damageInALaterFileLeavesEarlierFilesAlone()
{
    prepareTarget();
    // The first entry is intact and would replace sj.kx, and the second needs a new folder. Damage
    // found only at the end must leave neither behind; the snapshot lists folders as well, so an
    // empty data/new would show.
    QByteArray archive = ArchiveBuilder().add(u"data\\sj.kx"_s, "first").add(u"data\\new\\b.kx"_s, "second").bytes();
    archive[archive.size() - 2] = char(archive.at(archive.size() - 2) ^ 0x10); // the last checksum
    QVERIFY(writeFile(path(u"bad.cssj"_s), archive));
    const auto before = snapshotFolder(path(u"root"_s));
    QCOMPARE(数据解包(path(u"bad.cssj"_s), path(u"root/t"_s)), refused(path(u"bad.cssj"_s)));
    QCOMPARE(snapshotFolder(path(u"root"_s)), before);
}

void TestArchiveSafety::zeroByteEndsThePath()
{
    // The length is passed because the path contains a zero byte, at which a plain literal would
    // stop. What counts is the part before it, data\sj.kx; the climbing part after it is ignored,
    // so this archive is accepted, unlike the one with a newline in its path.
    QVERIFY(ArchiveBuilder().add(QByteArray("data\\sj.kx\0..\\..\\x", 19), "r").writeTo(path(u"z.cssj"_s)));
    // The target t does not exist yet, so unpacking has to create it.
    QCOMPARE(数据解包(path(u"z.cssj"_s), path(u"t"_s)), QString());
    QCOMPARE(snapshotFolder(path(u"t"_s)), (QMap<QString, QByteArray>{{u"data/"_s, {}}, {u"data/sj.kx"_s, "r"}}));
}

QTEST_GUILESS_MAIN(TestArchiveSafety)
#include "test_archive_safety.moc"
