/*
 * Runs automatic backups against a real temporary folder and checks the decisions around them with
 * a fixed time in place of the system clock. initTestCase must come first: it creates the data
 * files under "ward" that the rotation and missing-folder tests back up, and all slots share one
 * temporary folder, so each works in subfolders of its own. The due and warning tests are tables
 * of pure decisions, while the last test writes settings and history to disk and reads them back.
 */
#include "maintenance/core/auto_backup.h"
#include "maintenance/core/auto_backup_due.h"
#include "maintenance/core/auto_backup_files.h"
#include "store/app_settings.h"
#include "store/data_files.h"
#include "store/password_hash.h"
#include "store/record_engine.h"
#include "support/core/folder_snapshot.h"
#include "support/core/test_clock.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace maintenance;
using store::自动备份节奏;

namespace {

// Passed as "now" so results don't depend on the day the tests run. Midday leaves room on both
// sides: an hour earlier is still the same calendar day.
const QDateTime noon(QDate(2026, 12, 13), QTime(12, 0));

} // namespace

// What the automatic backups decide and do below the windows: which files
// they make and remove, and when they are due or worth a word to the clerk.
class TestAutoBackup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rotationKeepsTheNewestOfItsOwn();
    void missingFolderIsAFailureAndMakesNothing();
    void due_data();
    void due();
    void staleWarning_data();
    void staleWarning();
    void failureIsToldOnceADay();
    void settingsAndHistoryRoundTrip();

private:
    QString path(const QString &relative) const { return m_dir.filePath(relative); }
    QStringList entries(const QString &folder) const
    {
        // Hidden entries count, so a half-written file left under a dot name would show up in the
        // comparison. Sorting by name gives the expected lists a fixed order.
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir m_dir;
};

void TestAutoBackup::initTestCase()
{
    store::passwords::useFastCostForTests();
    store::RecordEngine engine;
    QVERIFY(store::openDataFiles(engine, path(u"ward"_s), QDate(2024, 5, 6), u"kite"_s).ok);
    // The backups read the folder by its path and not through this engine, so its files are closed
    // first.
    engine.closeAll();
}

// Five daily backups with three kept: the three newest stay, named by the
// clock's time, and an archive the clerk left there by hand is never touched.
void TestAutoBackup::rotationKeepsTheNewestOfItsOwn()
{
    QVERIFY(QDir().mkpath(path(u"usb"_s)));
    // The two bystanders each match half of an automatic backup's name: this one has the suffix
    // without the prefix, the next the prefix without a time or the suffix. Rotation must leave
    // both.
    QVERIFY(testing_support::writeFile(path(u"usb/手工备份.cssj"_s), "by hand"));
    QVERIFY(testing_support::writeFile(path(u"usb/自动备份-说明.txt"_s), "not an archive of ours"));
    // Five daily runs from here cross into 2027, so the order of names is also tried over a change
    // of year. The 5 seconds show that the time is padded to 083005.
    testing_support::TestClock clock(QDateTime(QDate(2026, 12, 28), QTime(8, 30, 5)));
    QStringList removed;
    for (int day = 0; day < 5; ++day) {
        const 自动备份结果 result = 执行自动备份(path(u"ward"_s), path(u"usb"_s), 3, clock.now());
        QVERIFY2(result.成功, qPrintable(result.原因));
        QCOMPARE(result.备份文件, path(u"usb/"_s) + 自动备份文件名(clock.now()));
        // The first three runs should remove nothing. The fourth, on the 31st, drops the 28th, and
        // the fifth, on 1 January, drops the 29th.
        removed += result.已删除;
        clock.advanceSeconds(24 * 3600);
    }
    QCOMPARE(removed, (QStringList{u"自动备份-20261228-083005.cssj"_s, u"自动备份-20261229-083005.cssj"_s}));
    QCOMPARE(entries(u"usb"_s),
             (QStringList{u"手工备份.cssj"_s, u"自动备份-20261230-083005.cssj"_s, u"自动备份-20261231-083005.cssj"_s,
                          u"自动备份-20270101-083005.cssj"_s, u"自动备份-说明.txt"_s}));
    QCOMPARE(testing_support::readFile(path(u"usb/手工备份.cssj"_s)), QByteArray("by hand"));

    // Two within one second: the second is numbered, and counts as newer.
    const 自动备份结果 again =
        执行自动备份(path(u"ward"_s), path(u"usb"_s), 3, QDateTime(QDate(2027, 1, 1), QTime(8, 30, 5)));
    QVERIFY2(again.成功, qPrintable(again.原因));
    // The last run of the loop already took the name without a number for this second.
    QCOMPARE(again.备份文件, path(u"usb/自动备份-20270101-083005-2.cssj"_s));
    // Four automatic backups now stand against a limit of three, so the oldest, of the 30th, goes.
    QCOMPARE(again.已删除, QStringList{u"自动备份-20261230-083005.cssj"_s});
    // By plain character order "-" comes before ".", which would put "083005-2.cssj" ahead of
    // "083005.cssj" and make the newer archive look older. The list must not sort that way, or
    // rotation would remove the wrong one.
    QCOMPARE(自动备份文件(path(u"usb"_s)).last(), u"自动备份-20270101-083005-2.cssj"_s);
}

void TestAutoBackup::missingFolderIsAFailureAndMakesNothing()
{
    // Two levels are missing, so creating the path on demand would leave the outer folder behind,
    // which the check below looks for.
    const QString folder = path(u"not-plugged-in/备份"_s);
    const 自动备份结果 result = 执行自动备份(path(u"ward"_s), folder, 30, noon);
    QVERIFY(!result.成功);
    QCOMPARE(result.原因, u"自动备份的文件夹“%1”不存在（移动硬盘或U盘没有接上？），没有备份。"_s.arg(folder));
    QVERIFY(!QFileInfo::exists(path(u"not-plugged-in"_s)));
    // No partly made archive may stay beside the data either.
    QCOMPARE(entries(u"ward"_s), QStringList{u"data"_s});
}

void TestAutoBackup::due_data()
{
    // The enum travels as an int and is cast back in due(). An invalid QDateTime stands for "no
    // automatic backup yet".
    QTest::addColumn<int>("rhythm");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QDateTime>("lastAutomatic");
    QTest::addColumn<bool>("atLogin");
    QTest::addColumn<bool>("due");
    const int off = int(自动备份节奏::不自动);
    const int exit = int(自动备份节奏::每次退出时);
    const int daily = int(自动备份节奏::每天首次登录时);
    const QString usb = u"/media/usb"_s;
    QTest::newRow("off, at exit") << off << usb << QDateTime() << false << false;
    QTest::newRow("off, at login") << off << usb << QDateTime() << true << false;
    // The last success is "now" itself and the backup is still due: at exit the history doesn't
    // matter.
    QTest::newRow("exit, at exit") << exit << usb << noon << false << true;
    QTest::newRow("exit, at login") << exit << usb << QDateTime() << true << false;
    QTest::newRow("exit, no folder") << exit << QString() << QDateTime() << false << false;
    QTest::newRow("daily, never yet") << daily << usb << QDateTime() << true << true;
    QTest::newRow("daily, yesterday") << daily << usb << noon.addDays(-1) << true << true;
    // 11:00 on the same day, so today's backup exists already.
    QTest::newRow("daily, earlier today") << daily << usb << noon.addSecs(-3600) << true << false;
    QTest::newRow("daily, at exit") << daily << usb << QDateTime() << false << false;
}

void TestAutoBackup::due()
{
    QFETCH(int, rhythm);
    QFETCH(QString, folder);
    QFETCH(QDateTime, lastAutomatic);
    QFETCH(bool, atLogin);
    QFETCH(bool, due);
    store::自动备份设置 settings;
    settings.节奏 = 自动备份节奏(rhythm);
    settings.文件夹 = folder;
    store::备份记录 history;
    history.最近自动成功 = lastAutomatic;
    QCOMPARE(该自动备份(settings, history, atLogin ? 自动备份时机::登录后 : 自动备份时机::退出时, noon), due);
}

void TestAutoBackup::staleWarning_data()
{
    QTest::addColumn<QDateTime>("lastGood");
    QTest::addColumn<QDateTime>("watchingSince");
    QTest::addColumn<QDate>("warnedOn");
    QTest::addColumn<bool>("warn");
    // The limit is seven days and includes the seventh. It counts from the last good backup or, if
    // there has been none, from the start of watching; with neither date there is nothing to count
    // from and no warning.
    QTest::newRow("good six days ago") << noon.addDays(-6) << QDateTime() << QDate() << false;
    QTest::newRow("good seven days ago") << noon.addDays(-7) << QDateTime() << QDate() << true;
    QTest::newRow("already said today") << noon.addDays(-9) << QDateTime() << noon.date() << false;
    QTest::newRow("said yesterday") << noon.addDays(-9) << QDateTime() << noon.date().addDays(-1) << true;
    QTest::newRow("never, watched six days") << QDateTime() << noon.addDays(-6) << QDate() << false;
    QTest::newRow("never, watched seven days") << QDateTime() << noon.addDays(-7) << QDate() << true;
    QTest::newRow("never, the very first start") << QDateTime() << QDateTime() << QDate() << false;
}

void TestAutoBackup::staleWarning()
{
    QFETCH(QDateTime, lastGood);
    QFETCH(QDateTime, watchingSince);
    QFETCH(QDate, warnedOn);
    QFETCH(bool, warn);
    store::备份记录 history;
    history.最近成功 = lastGood;
    history.开始留意 = watchingSince;
    history.未备份提醒日 = warnedOn;
    QCOMPARE(该提醒未备份(history, noon), warn);
}

void TestAutoBackup::failureIsToldOnceADay()
{
    store::备份记录 history;
    QVERIFY(该告知失败(history, noon.date()));
    // The test notes the day itself; asking whether to tell doesn't record that it was told.
    history.失败告知日 = noon.date();
    QVERIFY(!该告知失败(history, noon.date()));
    QVERIFY(该告知失败(history, noon.date().addDays(1)));
}

void TestAutoBackup::settingsAndHistoryRoundTrip()
{
    const QString root = path(u"settings"_s);
    QVERIFY(QDir().mkpath(root));
    store::AppSettings::load(root); // the file as a first start writes it
    const store::自动备份设置 defaults = store::自动备份设置::load(root);
    QCOMPARE(defaults.节奏, 自动备份节奏::不自动);
    QCOMPARE(defaults.保留份数, 30);

    store::自动备份设置 settings;
    settings.文件夹 = u"/media/护士站/备份"_s;
    settings.节奏 = 自动备份节奏::每天首次登录时;
    settings.保留份数 = 7;
    QVERIFY(settings.save(root));
    store::备份记录 history;
    history.最近成功 = noon;
    history.最近失败 = u"磁盘空间不足，文件没有写完"_s;
    history.失败告知日 = noon.date();
    // Settings and history are saved to the same root one after the other, so the reads below also
    // show that the second save kept what the first wrote.
    QVERIFY(history.save(root));

    const store::自动备份设置 read = store::自动备份设置::load(root);
    QCOMPARE(read.文件夹, settings.文件夹);
    QCOMPARE(read.节奏, settings.节奏);
    QCOMPARE(read.保留份数, 7);
    const store::备份记录 back = store::备份记录::load(root);
    QCOMPARE(back.最近成功, noon);
    QCOMPARE(back.最近失败, history.最近失败);
    QCOMPARE(back.失败告知日, noon.date());
    // A time that was not set must come back invalid, since an invalid time is what "never yet"
    // means to the due check.
    QVERIFY(!back.最近自动成功.isValid());
    // The workstation's other settings are still there.
    QCOMPARE(store::AppSettings::load(root).初始密码, u"kite"_s);
}

QTEST_GUILESS_MAIN(TestAutoBackup)
#include "test_auto_backup.moc"
