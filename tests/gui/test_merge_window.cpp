/*
 * Checks the window that merges certificates from a backup archive into the register. initTestCase
 * packs one archive of three records for the tests to share; a test then builds its own shell,
 * mostly through tenCertificates, and works the window in a callable given to inWindow. Counts,
 * message boxes, the audit line and the files on disk show what the merge did: a success adds
 * records to sj and writes to the audit trail, while a refusal or failure leaves the register as
 * it was.
 */
#include "maintenance_fixture.h"
#include "support/core/archive_builder.h"
#include "support/core/audit_entries.h"

#include <QDir>
#include <QGroupBox>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::MaintenanceShell;
using testing_support::onlyBox;
using testing_support::readFile;
using testing_support::snapshotFolder;
using testing_support::writeFile;

class TestMergeWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutAndDialog();
    void emptyPathIsRefused();
    void threeIntoTenThenSixteen();
    void nothingButCertificatesReachesData();
    void failureLeavesTheRegisterUnchanged_data();
    void failureLeavesTheRegisterUnchanged();
    void mergeDuringAQueryShowsTheRegister();

private:
    // A logged-in window over a register of ten certificates.
    static bool tenCertificates(MaintenanceShell &f);

    // Lives as long as the test object, so the archive and the root folder beside it stay readable
    // for all tests; the rows of failing archives take files from that root.
    QTemporaryDir m_other;
    QString m_archive; // a register of three
};

void TestMergeWindow::initTestCase()
{
    store::passwords::useFastCostForTests();
    m_archive = m_other.filePath(u"other.cssj"_s);
    // Packing with 2 gives an archive whose merge adds three records; the sums 13 and 16 below
    // depend on it.
    QVERIFY(testing_support::packOtherInstallation(m_other.filePath(u"root"_s), 2, m_archive));
}

// Returns a bool because QTest's checks leave only the function they stand in; callers wrap the
// call in QVERIFY to stop the test itself.
bool TestMergeWindow::tenCertificates(MaintenanceShell &f)
{
    if (!f.ok())
        return false;
    store::RecordHandle sj = f.session().engine.file(u"sj"_s);
    // Nine records join the one already there, which makes ten. 李明 goes to i = 0, 3 and 6, so a
    // query for that name finds three.
    for (int i = 0; i < 9; ++i) {
        if (!sj.add({u"本地%1"_s.arg(i), i % 3 == 0 ? u"李明"_s : u"王芳"_s}))
            return false;
    }
    f.logIn(u"管理员"_s, u"管理员"_s);
    f.fake.messages.clear();
    return f.count(u"sj"_s) == 10;
}

void TestMergeWindow::layoutAndDialog()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    // The path has to be queued before the window opens, since the click on 按钮20 asks the fake
    // file dialog for it. Widgets are looked up by object name, so renaming one breaks this test.
    f.fake.files.nextFileName(m_archive);
    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) {
        // A failed check in the callable returns from the callable only, so the lines after
        // inWindow still run.
        QCOMPARE(w.windowTitle(), u"数据合并"_s);
        QCOMPARE(w.size(), QSize(318, 196));
        QCOMPARE(w.findChild<QGroupBox *>(u"分组框14"_s)->title(), u"数据合并"_s);
        QCOMPARE(w.findChild<QGroupBox *>(u"分组框17"_s)->title(), u"请选择欲合并的数据文件"_s);
        QCOMPARE(w.findChild<QWidget *>(u"按钮20"_s)->geometry(), QRect(237, 24, 51, 20));
        QCOMPARE(w.findChild<QPushButton *>(u"按钮21"_s)->text(), u"合并(&H)"_s);
        QCOMPARE(w.findChild<QWidget *>(u"按钮22"_s)->geometry(), QRect(192, 118, 68, 24));
        QTest::mouseClick(w.findChild<QPushButton *>(u"按钮20"_s), Qt::LeftButton);
        QCOMPARE(w.findChild<QLineEdit *>(u"编辑框2"_s)->text(), m_archive);
    }));
    QCOMPARE(f.fake.files.kinds, QStringList{u"open"_s});
    QCOMPARE(f.fake.files.captions, QStringList{u"请选择欲合并数据的文件存放位置"_s});
    QCOMPARE(f.fake.files.filters, QStringList{u"出生证明数据文件(*.cssj)"_s});
}

void TestMergeWindow::emptyPathIsRefused()
{
    MaintenanceShell f;
    QVERIFY(tenCertificates(f));
    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) {
        QTest::mouseClick(w.findChild<QPushButton *>(u"按钮21"_s), Qt::LeftButton);
        QVERIFY(w.isVisible());
    }));
    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"请选择欲恢复的备份文件目录！"_s, u"错误！"_s, platform::Icon::Information));
    QCOMPARE(f.count(u"sj"_s), 10);
}

void TestMergeWindow::threeIntoTenThenSixteen()
{
    MaintenanceShell f;
    QVERIFY(tenCertificates(f));
    // Starts at -1, so a callable that was never run cannot pass for a progress of 0.
    int progressAfter = -1;
    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, m_archive, u"合并(&H)"_s);
        QVERIFY(!w.isVisible());
        progressAfter = MaintenanceShell::progress(w);
    }));
    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"数据合并成功！\n\n共加入3条记录。"_s, u"恭喜！"_s, platform::Icon::Information));
    QCOMPARE(progressAfter, 0);
    QCOMPARE(f.count(u"sj"_s), 13);
    QCOMPARE(f.提示3(), u"共有13条记录！"_s);
    QCOMPARE(testing_support::lastAuditLine(f.dataFile(u".audit.kx"_s)),
             u"数据合并|备份文件=%1|合并记录数=3"_s.arg(QDir::toNativeSeparators(m_archive)));

    // The same archive again: its three records are here already. The
    // clerk is told, 否 (the default) merges nothing, 是 merges them again.
    f.fake.messages.clear();
    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, m_archive, u"合并(&H)"_s);
        // No answer is queued, so the question ends with its default, and the window stays open,
        // unlike after a merge.
        QVERIFY(w.isVisible());
    }));
    const QString repeated =
        u"所选备份的3条记录中，有3条与登记册中的记录完全相同，合并后这些记录会重复出现。\n仍要合并吗？"_s;
    QCOMPARE(f.fake.messages.texts(), QStringList{repeated});
    QCOMPARE(f.fake.messages.shown().first().defaultButton, platform::Answer::No);
    QCOMPARE(f.count(u"sj"_s), 13);
    f.fake.messages.clear();
    f.fake.messages.answerNext(platform::Answer::Yes);
    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) { MaintenanceShell::run(w, m_archive, u"合并(&H)"_s); }));
    QCOMPARE(f.fake.messages.texts(), (QStringList{repeated, u"数据合并成功！\n\n共加入3条记录。"_s}));
    // 13 + 3 = 16: the repeated records are added again in full, none are skipped.
    QCOMPARE(f.count(u"sj"_s), 16);
    QCOMPARE(f.提示3(), u"共有16条记录！"_s);
    // No scratch folder is left beside data.
    QCOMPARE(QDir(f.root()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{u"data"_s});
}

void TestMergeWindow::nothingButCertificatesReachesData()
{
    MaintenanceShell f;
    QVERIFY(tenCertificates(f));
    auto before = snapshotFolder(store::dataDir(f.root()));
    before.remove(u"sj.kx"_s);
    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) { MaintenanceShell::run(w, m_archive, u"合并(&H)"_s); }));
    QCOMPARE(f.count(u"sj"_s), 13);
    QCOMPARE(f.count(u"yh"_s), 2);
    // Closes the files first so that the second snapshot compares what is left on disk.
    f.session().engine.closeAll();
    auto after = snapshotFolder(store::dataDir(f.root()));
    after.remove(u"sj.kx"_s);
    // The merge's own entry in the audit trail is the one other change.
    QVERIFY(after.remove(u".audit.kx"_s) == 1);
    // Unlike above, the count is not checked: a trail from before the merge may or may not exist.
    before.remove(u".audit.kx"_s);
    QCOMPARE(after, before);
}

void TestMergeWindow::failureLeavesTheRegisterUnchanged_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    const QByteArray good = readFile(m_archive);
    // Cut short by three bytes, the archive is refused with an untitled box. The other two
    // archives fail over their content: one has no sj.kx, the other has the bytes of id.kx under
    // that name.
    QTest::newRow("damaged") << good.left(good.size() - 3) << u"数据恢复失败，请检查备份目录!\n\n"_s << QString();
    QTest::newRow("no register")
        << testing_support::ArchiveBuilder()
               .add(u"data\\mr.kx"_s, readFile(m_other.filePath(u"root/data/mr.kx"_s)))
               .bytes()
        << u"数据合并失败，出生医学证明记录没有改动。\n\n所选的备份文件中没有出生医学证明记录"_s << u"错误！"_s;
    QTest::newRow("settings file as register")
        << testing_support::ArchiveBuilder()
               .add(u"data\\sj.kx"_s, readFile(m_other.filePath(u"root/data/id.kx"_s)))
               .bytes()
        << u"数据合并失败，出生医学证明记录没有改动。\n\n"_s << u"错误！"_s;
}

void TestMergeWindow::failureLeavesTheRegisterUnchanged()
{
    QFETCH(QByteArray, archive);
    QFETCH(QString, text);
    QFETCH(QString, title);
    MaintenanceShell f;
    QVERIFY(tenCertificates(f));
    const QString bad = f.root() + u"/bad.cssj"_s;
    QVERIFY(writeFile(bad, archive));

    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, bad, u"合并(&H)"_s);
        QVERIFY(w.isVisible());
    }));

    QCOMPARE(f.fake.messages.shown().size(), 1);
    // Only the start is compared: in two of the rows text ends at the blank line, which leaves the
    // reason after it open.
    QVERIFY2(f.fake.messages.shown().front().text.startsWith(text), qPrintable(f.fake.messages.shown().front().text));
    QCOMPARE(f.fake.messages.shown().front().title, title);
    QCOMPARE(f.count(u"sj"_s), 10);
    QCOMPARE(f.提示3(), u"共有10条记录！"_s);
}

void TestMergeWindow::mergeDuringAQueryShowsTheRegister()
{
    MaintenanceShell f;
    QVERIFY(tenCertificates(f));
    QVERIFY(f.queryChildName(u"李明"_s));
    QVERIFY(f.operatorPanel().contains(u"右键单击退出查询！"_s));
    QCOMPARE(f.提示3(), u"符合条件有3条！"_s);

    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) { MaintenanceShell::run(w, m_archive, u"合并(&H)"_s); }));

    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"数据合并成功！\n\n共加入3条记录。"_s, u"恭喜！"_s, platform::Icon::Information));
    // The merge leaves the query: 10 + 3 = 13 records are in view, not the matches for 李明.
    testing_support::verifyRegisterInView(f, 13);
}

QTEST_MAIN(TestMergeWindow)
#include "test_merge_window.moc"
