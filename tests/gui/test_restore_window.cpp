/*
 * Opens the data restore window from the main window's menu and checks what a restore, or a
 * refused one, does to the files, the open record engine and the register in view. initTestCase()
 * packs a second installation into one archive; the tests only read it, and the failing cases
 * write altered copies under other names. Each test builds its own MaintenanceShell, logs in, and
 * acts on the dialog inside the function passed to inWindow(). Files are compared byte by byte or
 * as a folder snapshot, so an unwanted change shows even if the program would still run.
 */
#include "maintenance_fixture.h"
#include "support/core/archive_builder.h"
#include "support/core/audit_entries.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::MaintenanceShell;
using testing_support::onlyBox;
using testing_support::readFile;
using testing_support::snapshotFolder;
using testing_support::writeFile;

class TestRestoreWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void layoutAndDialog();
    void emptyPathIsRefused();
    void restoreReplacesTheOtherInstallationsData();
    void failedRestoreChangesNoFile_data();
    void failedRestoreChangesNoFile();
    void archiveWithoutUsersKeepsTheUsers();
    void restoreDuringAQueryShowsTheRestoredRegister();

private:
    // A member, not a local, because the packed archive must outlive initTestCase(); the folder is
    // removed with the test object.
    QTemporaryDir m_other;
    QString m_archive;
};

void TestRestoreWindow::initTestCase()
{
    // Has to come before the first installation is made, since creating one hashes its users'
    // passwords.
    store::passwords::useFastCostForTests();
    m_archive = m_other.filePath(u"other.cssj"_s);
    // Made with 5, the other installation's register counts 6 records once restored, and that is
    // the number the later tests expect.
    QVERIFY(testing_support::packOtherInstallation(m_other.filePath(u"root"_s), 5, m_archive));
}

void TestRestoreWindow::layoutAndDialog()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    // Queued before the window opens, so the browse button clicked below gets this path from the
    // fake file dialog.
    f.fake.files.nextFileName(m_archive);
    // The check macros leave only this inner function when they fail. The test is marked failed,
    // but the lines after inWindow() still run.
    QVERIFY(f.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) {
        QCOMPARE(w.windowTitle(), u"数据恢复"_s);
        QCOMPARE(w.size(), QSize(318, 196));
        QCOMPARE(w.findChild<QGroupBox *>(u"分组框14"_s)->title(), u"数据恢复"_s);
        QCOMPARE(w.findChild<QGroupBox *>(u"分组框17"_s)->title(), u"请选择欲恢复的数据文件"_s);
        QCOMPARE(w.findChild<QWidget *>(u"编辑框2"_s)->geometry(), QRect(3, 24, 231, 18));
        QCOMPARE(w.findChild<QWidget *>(u"进度条2"_s)->geometry(), QRect(3, 90, 297, 19));
        QCOMPARE(w.findChild<QPushButton *>(u"按钮21"_s)->text(), u"恢复(&Y)"_s);
        QCOMPARE(w.findChild<QPushButton *>(u"按钮22"_s)->text(), u"返回(&N)"_s);
        // Browsing only puts the path into the box; no restore starts from it.
        QTest::mouseClick(w.findChild<QPushButton *>(u"按钮20"_s), Qt::LeftButton);
        QCOMPARE(w.findChild<QLineEdit *>(u"编辑框2"_s)->text(), m_archive);
    }));
    QCOMPARE(f.fake.files.kinds, QStringList{u"open"_s});
    QCOMPARE(f.fake.files.captions, QStringList{u"请选择欲恢复的数据文件存放位置"_s});
    QCOMPARE(f.fake.files.filters, QStringList{u"出生证明数据文件(*.cssj)"_s});
}

void TestRestoreWindow::emptyPathIsRefused()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    // Drops whatever the login showed, so the boxes compared below come from the restore window
    // alone.
    f.fake.messages.clear();
    QVERIFY(f.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) {
        QTest::mouseClick(w.findChild<QPushButton *>(u"按钮21"_s), Qt::LeftButton);
        QVERIFY(w.isVisible());
    }));
    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"请选择欲恢复的备份文件目录！"_s, u"错误！"_s, platform::Icon::Information));
    // The refusal leaves the register open and the program usable.
    QVERIFY(f.session().engine.isOpen(u"sj"_s));
}

void TestRestoreWindow::restoreReplacesTheOtherInstallationsData()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn(u"本地管理员"_s, u"管理员"_s));
    // The raw bytes are kept to prove below that the undo folder holds the very file that was
    // replaced.
    const QByteArray oldRegister = readFile(f.dataFile(u"sj.kx"_s));
    const int countBefore = f.session().engine.file(u"sj"_s).recordCount();
    f.fake.messages.clear();

    // -1 is no reading of the bar, so the 0 expected below can only come from the window itself.
    int progressAfter = -1;
    QVERIFY(f.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, m_archive, u"恢复(&Y)"_s);
        QVERIFY(!w.isVisible());
        // Read after the restore has ended: the bar is back at 0 and does not stay full.
        progressAfter = MaintenanceShell::progress(w);
    }));

    const QString undo = QDir::toNativeSeparators(f.root() + u"/data.restore-undo"_s);
    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"数据恢复成功！\n\n被替换的数据文件已保存在“%1”，下次恢复时才会删除。"_s.arg(undo), u"恭喜！"_s,
                     platform::Icon::Information));
    QCOMPARE(progressAfter, 0);
    // The replaced register survives byte for byte, which makes the box's promise about the undo
    // folder true.
    QCOMPARE(readFile(f.root() + u"/data.restore-undo/sj.kx"_s), oldRegister);

    auto &engine = f.session().engine;
    QCOMPARE(f.session().登记.显示文件别名(), u"sj"_s);
    QCOMPARE(engine.file(u"sj"_s).recordCount(), 6);
    QCOMPARE(f.提示3(), u"共有6条记录！"_s);
    // The restored register is shown from its first record.
    QCOMPARE(f.session().登记.记录号(), 1);
    QCOMPARE(f.shownText(u"新生儿姓名"_s), u"示范一"_s);
    // The template and the report settings come from the archive as well, not just the register.
    QCOMPARE(engine.file(u"mr"_s).readText(u"省"_s), u"别省"_s);
    QCOMPARE(engine.file(u"id"_s).readText(u"标题"_s), u"别处的报表"_s);
    store::RecordHandle users = engine.file(u"yh"_s);
    // Three users with 外来 as the last: the accounts now are those of the other installation.
    QCOMPARE(users.recordCount(), 3);
    users.last();
    QCOMPARE(users.readText(u"用户名"_s), u"外来"_s);
    // The clerk stays logged in under the name held in memory.
    QCOMPARE(f.session().当前操作员, u"本地管理员"_s);
    // The trail is the ward's own, not rolled back, and the restore is in it.
    QCOMPARE(testing_support::lastAuditLine(f.dataFile(u".audit.kx"_s)),
             u"数据恢复|备份文件=%1|记录数=%2→6"_s.arg(QDir::toNativeSeparators(m_archive)).arg(countBefore));
}

void TestRestoreWindow::failedRestoreChangesNoFile_data()
{
    QTest::addColumn<QByteArray>("archive");
    const QByteArray good = readFile(m_archive);
    // Keeps the first two thirds, so the archive breaks off before its end.
    QTest::newRow("truncated") << good.left(good.size() * 2 / 3);
    QByteArray flipped = good;
    // XOR with 0x40 turns over a single bit, 30 bytes before the end. The length stays right, so
    // only a check of the content can notice it.
    flipped[good.size() - 30] = char(flipped.at(good.size() - 30) ^ 0x40);
    QTest::newRow("bit flipped in the last file") << flipped;
    // From the data folder the two .. steps lead above the installation's root. The entry before
    // it is a good register, so the test also shows that one bad entry stops the good one from
    // being put in place.
    QTest::newRow("path leaving the folder")
        << testing_support::ArchiveBuilder()
               .add(u"data\\sj.kx"_s, readFile(m_other.filePath(u"root/data/sj.kx"_s)))
               .add(u"data\\..\\..\\evil.kx"_s, "evil")
               .bytes();
    // The archive itself is well formed here, and only the register inside it cannot be opened.
    QTest::newRow("register that is no record file")
        << testing_support::ArchiveBuilder().add(u"data\\sj.kx"_s, "plain text").bytes();
}

void TestRestoreWindow::failedRestoreChangesNoFile()
{
    QFETCH(QByteArray, archive);
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    const QString bad = f.root() + u"/bad.cssj"_s;
    QVERIFY(writeFile(bad, archive));
    // Taken after bad.cssj was written into the same folder, so that file is in both snapshots and
    // does not count as a change.
    const auto before = snapshotFolder(f.root());
    f.fake.messages.clear();

    QVERIFY(f.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, bad, u"恢复(&Y)"_s);
        QVERIFY(w.isVisible());
    }));

    QCOMPARE(f.fake.messages.shown().size(), 1);
    const auto &box = f.fake.messages.shown().front();
    // Only the start and the end of the text are fixed; the reason between them differs from row
    // to row.
    QVERIFY2(box.text.startsWith(u"数据恢复失败，请检查备份目录!\n\n"_s), qPrintable(box.text));
    QVERIFY2(box.text.endsWith(u"数据文件没有改动。"_s), qPrintable(box.text));
    QCOMPARE(box.title, QString());
    QCOMPARE(box.icon, platform::Icon::None);
    // All four files must be open after the failure, or the clerk could not go on working.
    for (const QString &alias : {u"sj"_s, u"mr"_s, u"id"_s, u"yh"_s})
        QVERIFY2(f.session().engine.isOpen(alias), qPrintable(alias));
    // The engine is closed first, so the files are compared with none of its connections open on
    // them.
    f.session().engine.closeAll();
    QCOMPARE(snapshotFolder(f.root()), before);
}

void TestRestoreWindow::archiveWithoutUsersKeepsTheUsers()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    const QString partial = f.root() + u"/partial.cssj"_s;
    // The archive holds nothing but the register, so the users file has no replacement in it.
    QVERIFY(testing_support::ArchiveBuilder()
                .add(u"data\\sj.kx"_s, readFile(m_other.filePath(u"root/data/sj.kx"_s)))
                .writeTo(partial));
    const QByteArray users = readFile(f.dataFile(u"yh.kx"_s));

    QVERIFY(f.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) { MaintenanceShell::run(w, partial, u"恢复(&Y)"_s); }));

    QCOMPARE(f.count(u"sj"_s), 6);
    QCOMPARE(f.count(u"yh"_s), 2);
    // The users file is compared by its bytes and not just by its count of 2, after the engine has
    // let go of it.
    f.session().engine.closeAll();
    QCOMPARE(readFile(f.dataFile(u"yh.kx"_s)), users);
}

void TestRestoreWindow::restoreDuringAQueryShowsTheRestoredRegister()
{
    MaintenanceShell f;
    QVERIFY(f.ok());
    // Two of the three children share a name, so the query below finds 2 and leaves a view
    // narrower than the register.
    QVERIFY(f.addChildren({u"李明"_s, u"王芳"_s, u"李明"_s}));
    QVERIFY(f.loggedIn());
    QVERIFY(f.queryChildName(u"李明"_s));
    QVERIFY(f.operatorPanel().contains(u"右键单击退出查询！"_s));
    QCOMPARE(f.提示3(), u"符合条件有2条！"_s);
    f.fake.messages.clear();

    QVERIFY(f.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) { MaintenanceShell::run(w, m_archive, u"恢复(&Y)"_s); }));

    QCOMPARE(f.fake.messages.shown().size(), 1);
    QVERIFY(f.fake.messages.shown().front().text.startsWith(u"数据恢复成功！"_s));
    // The restore must also end the query: the view has to show all 6 restored records and not a
    // filter made for the old data.
    testing_support::verifyRegisterInView(f, 6);
}

QTEST_MAIN(TestRestoreWindow)
#include "test_restore_window.moc"
