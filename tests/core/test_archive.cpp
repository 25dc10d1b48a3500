/*
 * Packs small folder trees into an archive, unpacks them again, and checks stored paths, file
 * contents, error texts and what is left on disk after a failure. The tests build their files
 * under one temporary folder that init() empties first, so none depends on another having run.
 * 数据打包 and 数据解包 return a text that is empty on success and otherwise a finished message, which is
 * why results are compared with QString() or with a whole sentence. Stored order is read through
 * ArchiveReader, the byte layout is taken apart by hand in one test, and damaged archives are made
 * from raw bytes or with ArchiveBuilder.
 */
#include "maintenance/core/archive_reader.h"
#include "maintenance/core/data_pack.h"
#include "maintenance/core/data_unpack.h"
#include "maintenance/core/directory_path.h"
#include "maintenance/core/failure_texts.h"
#include "support/core/archive_builder.h"
#include "support/core/folder_snapshot.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <zstd.h>

using namespace Qt::StringLiterals;
using namespace maintenance;
using testing_support::readFile;
using testing_support::snapshotFolder;
using testing_support::writeFile;

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void threeFilesFolderFilesBeforeSubFolders();
    void pathsAreStoredAsGbkWithBackslashes();
    void unpackRecreatesTheTree();
    void contentsSurviveExactly_data();
    void contentsSurviveExactly();
    void emptySubFolderLeavesNoTrace();
    void dotFoldersAndHiddenFilesAreSkipped();
    void emptyFolderGivesAnEmptyArchive();
    void unpackReplacesReadOnlyFile();
    void unpackKeepsFilesTheArchiveDoesNotHold();
    void existingArchiveIsReplaced();
    void archiveFolderIsCreatedWithItsParents();
    void archiveFolderThatCannotBeCreated();
    void archiveThatCannotBeCreated();
    void failedPackKeepsTheEarlierArchive();
    void damagedCountItemWritesNothing_data();
    void damagedCountItemWritesNothing();
    void targetFolderThatCannotBeCreated();
    void fileThatCannotBeWritten();
    void missingArchive();
    void pathsAreShownAsTheyAre();
    void directoryPathCreatesParents();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QStringList storedPaths(const QString &archivePath);

    // One folder serves the whole run and is deleted together with the test object.
    QTemporaryDir m_dir;
};

// Lists the paths in the order the archive holds them, so callers check order as well as names. A
// failure yields a one-element marker list rather than an empty one:
// emptyFolderGivesAnEmptyArchive() expects an empty list and would otherwise pass on an archive
// that cannot be read.
QStringList TestArchive::storedPaths(const QString &archivePath)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return {u"<cannot open>"_s};
    archive::ArchiveReader reader(file);
    if (!reader.readIndex())
        return {u"<unreadable>"_s};
    QStringList paths;
    for (const archive::Entry &entry : reader.entries())
        paths.append(entry.relativePath);
    return paths;
}

void TestArchive::init()
{
    // A fresh folder per test; QTemporaryDir has no reset, so recreate its content.
    QDir(m_dir.path()).removeRecursively();
    // removeRecursively() deletes the folder itself as well, so without this the next test would
    // have no root. It runs before each row of a data-driven test too, so rows do not see each
    // other's files.
    QVERIFY(QDir().mkpath(m_dir.path()));
}

// Pins the order of entries: the files of a folder by name, then its sub-folders by name, each
// handled the same way. The files are written in another order on purpose, so creation order
// cannot produce the expected list.
void TestArchive::threeFilesFolderFilesBeforeSubFolders()
{
    // A sub-folder whose name sorts before the files still comes after them.
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "register"));
    QVERIFY(writeFile(path(u"data/mr.kx"_s), "template"));
    QVERIFY(writeFile(path(u"data/old/a.kx"_s), "old"));
    QVERIFY(writeFile(path(u"data/aaa/b.kx"_s), "b"));
    QVERIFY(writeFile(path(u"data/aaa/deeper/c.kx"_s), "c"));
    QVERIFY(writeFile(path(u"data/zz.kx"_s), "z"));

    QCOMPARE(数据打包(path(u"data"_s), path(u"out/x.cssj"_s)), QString());

    // By plain path sorting data/aaa/b.kx would come first; here it follows data/zz.kx, because
    // the three files directly in data precede both sub-folders.
    QCOMPARE(storedPaths(path(u"out/x.cssj"_s)),
             QStringList({u"data/mr.kx"_s, u"data/sj.kx"_s, u"data/zz.kx"_s, u"data/aaa/b.kx"_s,
                          u"data/aaa/deeper/c.kx"_s, u"data/old/a.kx"_s}));
}

// Checks the stored form of a path at byte level, and how a trailing separator on the source
// folder changes where stored paths begin. The Chinese folder and file names also have to survive
// the trip through the archive's own encoding.
void TestArchive::pathsAreStoredAsGbkWithBackslashes()
{
    QVERIFY(writeFile(path(u"data/旧数据/甲.kx"_s), "x"));
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "y"));
    // A trailing separator strips the whole folder path, so paths begin below it.
    QCOMPARE(数据打包(path(u"data"_s), path(u"a.cssj"_s)), QString());
    QCOMPARE(数据打包(path(u"data/"_s), path(u"b.cssj"_s)), QString());

    // Read the first path frame by hand: after the 12-byte header and the count item.
    const QByteArray bytes = readFile(path(u"a.cssj"_s));
    QVERIFY(bytes.startsWith(QByteArrayLiteral("CSSJ\r\n\x1a\n")));
    // The count item is a 4-byte little-endian length followed by decimal text. The length sits at
    // offset 12 and the text at 16; for two files the text is "2", so the length is 1 and the
    // first path item starts at 17.
    const quint32 countLength = qFromLittleEndian<quint32>(bytes.constData() + 12);
    QCOMPARE(bytes.mid(16, countLength), QByteArray("2"));
    const qsizetype at = 16 + countLength;
    // A path item has the same 4-byte length in front, here at 17, and the compressed frame
    // follows at 21.
    const quint32 frameLength = qFromLittleEndian<quint32>(bytes.constData() + at);
    // The buffer only has to hold this one path of 10 bytes; decompression reports an error if the
    // plain text does not fit.
    QByteArray plain(64, '\0');
    const size_t got = ZSTD_decompress(plain.data(), size_t(plain.size()), bytes.constData() + at + 4, frameLength);
    // This has to come before the truncate below, since zstd returns its errors through the same
    // size_t as the length.
    QVERIFY(!ZSTD_isError(got));
    plain.truncate(qsizetype(got));
    QCOMPARE(plain, QByteArray("data\\sj.kx"));

    // The reader turns the stored backslashes back into forward slashes, so these lists differ
    // from the raw bytes compared above.
    QCOMPARE(storedPaths(path(u"a.cssj"_s)), QStringList({u"data/sj.kx"_s, u"data/旧数据/甲.kx"_s}));
    QCOMPARE(storedPaths(path(u"b.cssj"_s)), QStringList({u"sj.kx"_s, u"旧数据/甲.kx"_s}));
}

void TestArchive::unpackRecreatesTheTree()
{
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "register"));
    QVERIFY(writeFile(path(u"data/mr.kx"_s), "template"));
    QVERIFY(writeFile(path(u"data/old/a.kx"_s), "old"));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());

    QCOMPARE(数据解包(path(u"x.cssj"_s), path(u"x"_s)), QString());

    // The snapshot lists folders as keys ending in a slash with empty content, so a missing or
    // surplus folder fails the comparison just like a wrong file.
    QCOMPARE(snapshotFolder(path(u"x"_s)), (QMap<QString, QByteArray>{{u"data/"_s, {}},
                                                                      {u"data/sj.kx"_s, "register"},
                                                                      {u"data/mr.kx"_s, "template"},
                                                                      {u"data/old/"_s, {}},
                                                                      {u"data/old/a.kx"_s, "old"}}));
}

void TestArchive::contentsSurviveExactly_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("zero bytes") << QByteArray(1000, '\0');
    // 3 MiB plus 17 bytes, so the size is no round multiple of a power-of-two buffer and the last
    // read is a short one. The fixed seed gives the same bytes on each run.
    QByteArray random(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &c : random)
        c = char(generator.bounded(256));
    QTest::newRow("random, past one read chunk") << random;
    // Six characters of three UTF-8 bytes each, 400000 times: 7,200,000 bytes that compress very
    // well, the opposite case to the random row.
    QTest::newRow("repetitive, past one read chunk") << QByteArray("出生医学证明").repeated(400000);
}

void TestArchive::contentsSurviveExactly()
{
    QFETCH(QByteArray, content);
    QVERIFY(writeFile(path(u"data/f.bin"_s), content));
    // g.bin is stored after f.bin, so if the end of f.bin were misjudged by even one byte, this
    // file would come out wrong or not at all.
    QVERIFY(writeFile(path(u"data/g.bin"_s), "after"));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    QCOMPARE(数据解包(path(u"x.cssj"_s), path(u"t"_s)), QString());
    QCOMPARE(readFile(path(u"t/data/f.bin"_s)), content);
    QCOMPARE(readFile(path(u"t/data/g.bin"_s)), QByteArray("after"));
}

// The archive records files only. A folder that holds none, even through nested sub-folders, is
// therefore not recreated on unpacking.
void TestArchive::emptySubFolderLeavesNoTrace()
{
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "r"));
    QVERIFY(QDir().mkpath(path(u"data/empty/emptier"_s)));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    QCOMPARE(storedPaths(path(u"x.cssj"_s)), QStringList({u"data/sj.kx"_s}));
    QCOMPARE(数据解包(path(u"x.cssj"_s), path(u"t"_s)), QString());
    QVERIFY(!QFileInfo::exists(path(u"t/data/empty"_s)));
}

void TestArchive::dotFoldersAndHiddenFilesAreSkipped()
{
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "r"));
    QVERIFY(writeFile(path(u"data/.svn/entries"_s), "svn"));
    QVERIFY(writeFile(path(u"data/.svn/sub/x.kx"_s), "svn"));
    QVERIFY(writeFile(path(u"data/.xiuhe-birthcert.lock"_s), "12345"));
    QVERIFY(writeFile(path(u"data/sub/.hidden"_s), "h"));
    // A link is left out even though its name is not hidden and its target is a regular file; the
    // target is stored once, under its own name.
    QVERIFY(QFile::link(path(u"data/sj.kx"_s), path(u"data/link.kx"_s)));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    QCOMPARE(storedPaths(path(u"x.cssj"_s)), QStringList({u"data/sj.kx"_s}));
}

// A folder without files is not an error in either direction: the archive is still written with a
// readable index, and unpacking it reports success.
void TestArchive::emptyFolderGivesAnEmptyArchive()
{
    QVERIFY(QDir().mkpath(path(u"data"_s)));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    QCOMPARE(storedPaths(path(u"x.cssj"_s)), QStringList());
    QCOMPARE(数据解包(path(u"x.cssj"_s), path(u"t"_s)), QString());
}

void TestArchive::unpackReplacesReadOnlyFile()
{
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "new"));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    // The older file is put in place after packing and then made read-only, so that unpacking
    // meets an obstacle it has to overcome.
    QVERIFY(writeFile(path(u"t/data/sj.kx"_s), "old"));
    QVERIFY(QFile::setPermissions(path(u"t/data/sj.kx"_s), QFile::ReadOwner | QFile::ReadGroup));

    QCOMPARE(数据解包(path(u"x.cssj"_s), path(u"t"_s)), QString());
    QCOMPARE(readFile(path(u"t/data/sj.kx"_s)), QByteArray("new"));
    // The replaced file must not inherit the read-only state, or the program could not write to
    // its own data afterwards.
    QVERIFY(QFileInfo(path(u"t/data/sj.kx"_s)).permissions() & QFile::WriteOwner);
}

// Unpacking lays the archive over the target folder and does not mirror it: yh.kx, which the
// archive lacks, stays beside the new sj.kx.
void TestArchive::unpackKeepsFilesTheArchiveDoesNotHold()
{
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "new"));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    QVERIFY(writeFile(path(u"t/data/yh.kx"_s), "users"));
    QCOMPARE(数据解包(path(u"x.cssj"_s), path(u"t"_s)), QString());
    QCOMPARE(snapshotFolder(path(u"t"_s)),
             (QMap<QString, QByteArray>{{u"data/"_s, {}}, {u"data/sj.kx"_s, "new"}, {u"data/yh.kx"_s, "users"}}));
}

void TestArchive::existingArchiveIsReplaced()
{
    // The earlier file is far larger than the new archive, so writing over it without cutting it
    // to length would leave old bytes at the end.
    QVERIFY(writeFile(path(u"x.cssj"_s), QByteArray(100000, 'x')));
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "r"));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    QCOMPARE(storedPaths(path(u"x.cssj"_s)), QStringList({u"data/sj.kx"_s}));
    // Nothing of the temporary name is left beside it.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({u"x.cssj"_s}));
}

void TestArchive::archiveFolderIsCreatedWithItsParents()
{
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "r"));
    QCOMPARE(数据打包(path(u"data"_s), path(u"备份/2025/三月/x.cssj"_s)), QString());
    QVERIFY(QFileInfo(path(u"备份/2025/三月/x.cssj"_s)).isFile());
}

void TestArchive::archiveFolderThatCannotBeCreated()
{
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "r"));
    // A regular file in the place of a parent folder makes creation fail for root as well, which
    // permission bits would not do.
    QVERIFY(writeFile(path(u"blocker"_s), "a file where a folder should go"));
    const QString folder = path(u"blocker/sub"_s);
    QCOMPARE(数据打包(path(u"data"_s), folder + u"/x.cssj"_s), u"创建文件夹"_s + folder + u"失败！"_s);
}

void TestArchive::archiveThatCannotBeCreated()
{
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "r"));
    // A folder already has the archive's name, so the file cannot take its place. The message must
    // name the path the caller asked for, not a temporary one.
    QVERIFY(QDir().mkpath(path(u"taken.cssj"_s)));
    QCOMPARE(数据打包(path(u"data"_s), path(u"taken.cssj"_s)), u"创建文件"_s + path(u"taken.cssj"_s) + u"失败！"_s);
}

// A missing source folder is reported with the read-failure text, and the archive already at the
// destination keeps its content.
void TestArchive::failedPackKeepsTheEarlierArchive()
{
    QVERIFY(writeFile(path(u"x.cssj"_s), "earlier archive"));
    QCOMPARE(数据打包(path(u"no-such-folder"_s), path(u"x.cssj"_s)),
             u"读取文件"_s + path(u"no-such-folder"_s) + u"失败！"_s);
    QCOMPARE(readFile(path(u"x.cssj"_s)), QByteArray("earlier archive"));
}

// The rows go through the front of the file in turn: magic, version, count length and count text.
// The sizes passed to QByteArray are needed because a literal with zero bytes would otherwise end
// at the first one.
void TestArchive::damagedCountItemWritesNothing_data()
{
    QTest::addColumn<QByteArray>("archive");
    const QByteArray header = QByteArrayLiteral("CSSJ\r\n\x1a\n") + QByteArray("\x01\x00\x00\x00", 4);
    const QByteArray good = testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "r").bytes();
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("header only") << header;
    QTest::newRow("count length cut") << header + QByteArray("\x01\x00", 2);
    // Announces five bytes of count text but supplies two.
    QTest::newRow("count text cut") << header + QByteArray("\x05\x00\x00\x00", 4) + "12";
    QTest::newRow("count not digits")
        << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "r").count("x").bytes();
    QTest::newRow("count negative") << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "r").count("-1").bytes();
    // One entry is present while the count says 2, and the next row says 0 for the same entry: the
    // count must match exactly, not merely be large enough.
    QTest::newRow("count too high") << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "r").count("2").bytes();
    QTest::newRow("count too low") << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "r").count("0").bytes();
    // 4000000000 fits an unsigned 32-bit number but not a signed one, and no entry follows it.
    QTest::newRow("count huge") << testing_support::ArchiveBuilder().count("4000000000").bytes();
    // A length of 4294967295 with a single byte behind it must end in the ordinary read failure.
    QTest::newRow("count length huge") << header + QByteArray("\xff\xff\xff\xff", 4) + "1";
    QTest::newRow("other magic") << QByteArray("PK\x03\x04") + good.mid(4);
    // Bytes 8 and 9 hold the version; only they change, from 1 to 2, so the rest is a valid
    // archive.
    QTest::newRow("newer version") << good.left(8) + QByteArray("\x02\x00", 2) + good.mid(10);
}

void TestArchive::damagedCountItemWritesNothing()
{
    QFETCH(QByteArray, archive);
    QVERIFY(writeFile(path(u"bad.cssj"_s), archive));
    QCOMPARE(数据解包(path(u"bad.cssj"_s), path(u"t/x"_s)), u"读取文件"_s + path(u"bad.cssj"_s) + u"失败！"_s);
    // Not even the parent t of the target may exist, which shows that the archive is judged before
    // a folder is created.
    QVERIFY(!QFileInfo::exists(path(u"t"_s)));
}

void TestArchive::targetFolderThatCannotBeCreated()
{
    QVERIFY(writeFile(path(u"data/sub/a.kx"_s), "a"));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    QVERIFY(writeFile(path(u"t/data"_s), "a file where the folder should go"));
    // The message names the target folder with its trailing slash, although the obstacle is the
    // file data inside it.
    QCOMPARE(数据解包(path(u"x.cssj"_s), path(u"t"_s)), u"创建文件夹"_s + path(u"t/"_s) + u"失败！"_s);
    QCOMPARE(readFile(path(u"t/data"_s)), QByteArray("a file where the folder should go"));
}

void TestArchive::fileThatCannotBeWritten()
{
    QVERIFY(writeFile(path(u"data/a.kx"_s), "a"));
    QVERIFY(writeFile(path(u"data/sj.kx"_s), "r"));
    QCOMPARE(数据打包(path(u"data"_s), path(u"x.cssj"_s)), QString());
    QVERIFY(writeFile(path(u"t/data/a.kx"_s), "old a"));
    // A folder with something in it stands where sj.kx should go, so it cannot simply be replaced
    // by a file.
    QVERIFY(QDir().mkpath(path(u"t/data/sj.kx/inside"_s)));
    const auto before = snapshotFolder(path(u"t"_s));

    QCOMPARE(数据解包(path(u"x.cssj"_s), path(u"t"_s)), u"写出文件"_s + path(u"t/data/sj.kx"_s) + u"失败！"_s);
    // a.kx is stored before sj.kx and could have been written, yet it must still read "old a": a
    // target that cannot be written stops the unpacking before earlier files change.
    QCOMPARE(snapshotFolder(path(u"t"_s)), before);
}

void TestArchive::missingArchive()
{
    QCOMPARE(数据解包(path(u"nothing.cssj"_s), path(u"t"_s)), u"读取文件"_s + path(u"nothing.cssj"_s) + u"失败！"_s);
}

// A path in capitals would name a file this system does not have.
void TestArchive::pathsAreShownAsTheyAre()
{
    QCOMPARE(读取文件失败(u"/home/张三/备份b.cssj"_s), u"读取文件/home/张三/备份b.cssj失败！"_s);
    QCOMPARE(创建文件失败(u"/tmp/h-clerk/bk"_s), u"创建文件/tmp/h-clerk/bk失败！"_s);
}

// Covers a nested path with a trailing slash, a folder that already exists, which counts as
// success, and a regular file either at the end of the path or in the middle, which counts as
// failure.
void TestArchive::directoryPathCreatesParents()
{
    QVERIFY(创建目录路径(path(u"a/b/c/"_s)));
    QVERIFY(QFileInfo(path(u"a/b/c"_s)).isDir());
    QVERIFY(创建目录路径(path(u"a/b"_s)));
    QVERIFY(writeFile(path(u"f"_s), "x"));
    QVERIFY(!创建目录路径(path(u"f"_s)));
    QVERIFY(!创建目录路径(path(u"f/g"_s)));
}

QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
