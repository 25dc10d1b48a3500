/*
 * Opens the backup window from the menu, works its buttons and checks the archive, the messages
 * and the state the program is left in. A backup closes the data files, packs them and opens them
 * again, so the tests look afterwards at whether the files are open and which record is shown,
 * also when it failed. inWindow() passes the open dialog to a function that does the clicking;
 * what has to be compared later is carried out of it in local variables. The longest test unpacks
 * its archive again and compares it with the data folder.
 */
#include "maintenance/core/archive_reader.h"
#include "maintenance_fixture.h"
#include "support/core/audit_entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::MaintenanceShell;
using testing_support::onlyBox;

// The fixture's login may leave messages of its own, so tests that compare message boxes clear
// them after logging in and before the step they check.
class TestBackupWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void layout();
    void chooseNamesTheArchive();
    void cancelledDialogKeepsThePath();
    void emptyPathIsRefused();
    void backupPacksTheDataFolder();
    void failedBackupSaysWhyAndKeepsTheWindow();
    void backupDuringAQueryShowsTheRegister();

private:
    static QStringList archived(const QString &archive);
    void folderGetsADatedArchive();
};

// Lists the paths in the archive's index, in index order. A missing or unreadable archive gives a
// marker in place of an empty list, so a failed comparison says which of the two it was.
QStringList TestBackupWindow::archived(const QString &archive)
{
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return {u"<missing>"_s};
    maintenance::archive::ArchiveReader reader(file);
    if (!reader.readIndex())
        return {u"<unreadable>"_s};
    QStringList paths;
    for (const auto &entry : reader.entries())
        paths << entry.relativePath;
    return paths;
}

void TestBackupWindow::layout()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [](QDialog &w) {
        QCOMPARE(w.windowTitle(), u"数据备份"_s);
        QCOMPARE(w.size(), QSize(318, 196));
        // geometry() is relative to a widget's parent, so equal numbers for widgets in different
        // group boxes do not mean the same place in the window.
        const auto at = [&](const QString &name) { return w.findChild<QWidget *>(name)->geometry(); };
        QCOMPARE(at(u"分组框12"_s), QRect(4, 7, 304, 154));
        QCOMPARE(w.findChild<QGroupBox *>(u"分组框12"_s)->title(), u"数据备份"_s);
        QCOMPARE(at(u"分组框13"_s), QRect(3, 16, 297, 64));
        QCOMPARE(w.findChild<QGroupBox *>(u"分组框13"_s)->title(), u"请选择备份数据存放的目录"_s);
        QCOMPARE(at(u"编辑框1"_s), QRect(3, 24, 231, 18));
        QCOMPARE(at(u"按钮15"_s), QRect(237, 24, 51, 20));
        QCOMPARE(at(u"进度条1"_s), QRect(3, 90, 297, 19));
        QCOMPARE(at(u"按钮17"_s), QRect(48, 118, 68, 24));
        QCOMPARE(at(u"按钮19"_s), QRect(192, 118, 68, 24));
        QCOMPARE(w.findChild<QPushButton *>(u"按钮15"_s)->text(), u"选择..."_s);
        QCOMPARE(w.findChild<QPushButton *>(u"按钮17"_s)->text(), u"备份(&Y)"_s);
        QCOMPARE(w.findChild<QPushButton *>(u"按钮19"_s)->text(), u"返回(&N)"_s);
        auto *bar = w.findChild<QProgressBar *>(u"进度条1"_s);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 0);
    }));
}

void TestBackupWindow::chooseNamesTheArchive()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    // The folder 备份 is never created: choosing a file fills in the path and writes nothing.
    const QString chosen = f.root() + u"/备份/三月"_s;
    f.fake.files.nextFileName(chosen);
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) {
        QTest::mouseClick(w.findChild<QPushButton *>(u"按钮15"_s), Qt::LeftButton);
        // The default extension is added to a name typed without one.
        QCOMPARE(w.findChild<QLineEdit *>(u"编辑框1"_s)->text(), chosen + u".cssj"_s);
    }));
    QCOMPARE(f.fake.files.kinds, QStringList{u"save"_s});
    QCOMPARE(f.fake.files.captions, QStringList{u"请选择备份数据存放的位置"_s});
    QCOMPARE(f.fake.files.filters, QStringList{u"出生证明数据文件(*.cssj)"_s});
}

void TestBackupWindow::cancelledDialogKeepsThePath()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    // An empty name is the fake dialog's way of being cancelled.
    f.fake.files.nextFileName({});
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) {
        auto *path = w.findChild<QLineEdit *>(u"编辑框1"_s);
        // Typed beforehand, because an empty box would look the same whether the cancelled dialog
        // left it alone or cleared it.
        QTest::keyClicks(path, u"/tmp/typed.cssj"_s);
        QTest::mouseClick(w.findChild<QPushButton *>(u"按钮15"_s), Qt::LeftButton);
        QCOMPARE(path->text(), u"/tmp/typed.cssj"_s);
    }));
}

void TestBackupWindow::emptyPathIsRefused()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    f.fake.messages.clear();
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) {
        QTest::mouseClick(w.findChild<QPushButton *>(u"按钮17"_s), Qt::LeftButton);
        // The refusal leaves the window open, so the clerk can still give a path.
        QVERIFY(w.isVisible());
    }));
    QCOMPARE(f.fake.messages.boxes(), onlyBox(u"请选择备份目录！"_s, {}, platform::Icon::None));
    QVERIFY(f.session().engine.isOpen(u"sj"_s));
}

void TestBackupWindow::backupPacksTheDataFolder()
{
    MaintenanceShell f;
    // Uses ok() and logs in further down, so that the records are added and the place is set
    // before the form first shows them.
    QVERIFY(f.ok());
    auto &engine = f.session().engine;
    store::RecordHandle sj = engine.file(u"sj"_s);
    QVERIFY(sj.add({u"二号"_s}));
    QVERIFY(sj.add({u"三号"_s}));
    // Record 2 and not 1, because a program that merely went back to the first record after the
    // backup would pass unnoticed on 1.
    sj.moveTo(2);
    f.logIn(u"管理员"_s, u"管理员"_s);
    QCOMPARE(f.shownText(u"出生证编号"_s), u"二号"_s);
    f.fake.messages.clear();
    // Neither backup-disk nor 2025 exists yet; the backup has to create both.
    const QString archive = f.root() + u"/backup-disk/2025/backup.cssj"_s;

    int progressAfter = -1;
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, archive, u"备份(&Y)"_s);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        progressAfter = MaintenanceShell::progress(w);
    }));

    QCOMPARE(f.fake.messages.boxes(), onlyBox(u"数据备份成功！"_s, u"恭喜！"_s, platform::Icon::Information));
    // Back to 0 after success. After a failure the bar stays where it stopped, as the failure test
    // shows.
    QCOMPARE(progressAfter, 0);
    QCOMPARE(archived(archive), QStringList({u"data/id.kx"_s, u"data/mr.kx"_s, u"data/sj.kx"_s, u"data/yh.kx"_s}));
    for (const QString &alias : {u"sj"_s, u"mr"_s, u"id"_s, u"yh"_s})
        QVERIFY2(engine.isOpen(alias), qPrintable(alias));
    // The files were closed and opened again; the clerk is still on the same record.
    QCOMPARE(f.session().登记.显示文件别名(), u"sj"_s);
    QCOMPARE(f.session().登记.记录号(), 2);
    // The handle was made before the backup closed the files and has to work on the reopened ones,
    // at the same record.
    QCOMPARE(sj.readText(u"出生证编号"_s), u"二号"_s);
    QCOMPARE(f.shownText(u"出生证编号"_s), u"二号"_s);
    const QList<store::AuditEntry> trail = testing_support::auditEntries(f.dataFile(u".audit.kx"_s));
    QVERIFY(!trail.isEmpty());
    QCOMPARE(trail.last().event, u"数据备份"_s);
    QCOMPARE(trail.last().operatorName, u"管理员"_s);
    QCOMPARE(testing_support::auditDetail(trail.last(), u"备份文件"_s)->after, QDir::toNativeSeparators(archive));
    // The size of the finished archive can be known only after packing, so the entry is written
    // last and cannot itself be in the archive.
    QCOMPARE(testing_support::auditDetail(trail.last(), u"备份文件大小"_s)->after,
             QString::number(QFileInfo(archive).size()));

    // What was packed unpacks to the same bytes.
    engine.closeAll();
    // An empty text means success; otherwise the reason is returned and shows up in the failed
    // comparison.
    QCOMPARE(maintenance::数据解包(archive, f.root() + u"/check"_s), QString());
    // The audit trail stays with the ward: a backup never carries it, so a
    // restore cannot roll it back.
    auto packed = testing_support::snapshotFolder(store::dataDir(f.root()));
    // remove() returns how many keys it took out, so the 1 also proves that the trail is in the
    // data folder.
    QVERIFY(packed.remove(u".audit.kx"_s) == 1);
    // The backup's own entry, written after it, noted the trail's new end in
    // the register: of sj.kx the records are compared.
    auto unpacked = testing_support::snapshotFolder(f.root() + u"/check/data"_s);
    QVERIFY(packed.remove(u"sj.kx"_s) == 1);
    QVERIFY(unpacked.remove(u"sj.kx"_s) == 1);
    QCOMPARE(unpacked, packed);
    // A second engine, because both files go by the alias sj and one engine could not tell them
    // apart.
    store::RecordEngine packedRegister;
    QVERIFY(packedRegister.open(f.root() + u"/check/data/sj.kx"_s));
    QVERIFY(engine.open(f.dataFile(u"sj.kx"_s)));
    store::RecordHandle before = engine.file(u"sj"_s);
    store::RecordHandle after = packedRegister.file(u"sj"_s);
    QCOMPARE(after.recordCount(), before.recordCount());
    // Records count from 1, so the last number is included. The two handles are moved in step to
    // compare the same record.
    for (int n = 1; n <= before.recordCount(); ++n) {
        before.moveTo(n);
        after.moveTo(n);
        QCOMPARE(after.currentRow().values(), before.currentRow().values());
    }
}

// The box asks for a folder: a folder given gets a dated archive inside it.
void TestBackupWindow::folderGetsADatedArchive()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    const QString folder = f.root() + u"/U盘"_s;
    QVERIFY(QDir().mkpath(folder));
    f.fake.messages.clear();
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) { MaintenanceShell::run(w, folder, u"备份(&Y)"_s); }));
    QCOMPARE(f.fake.messages.texts(), QStringList{u"数据备份成功！"_s});
    const QString expected = u"数据备份-"_s + f.fake.clock.now().toString(u"yyyyMMdd-HHmmss"_s) + u".cssj"_s;
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{expected});
}

void TestBackupWindow::failedBackupSaysWhyAndKeepsTheWindow()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    f.fake.messages.clear();
    // The archive's folder cannot be made: a file of that name is in the way.
    const QString blocker = f.root() + u"/blocker"_s;
    {
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, blocker + u"/backup.cssj"_s, u"备份(&Y)"_s);
        QVERIFY(w.isVisible());
        // The bar stops at 40 and is not reset, and the window stays open for another try.
        QCOMPARE(MaintenanceShell::progress(w), 40);
    }));
    QCOMPARE(f.fake.messages.shown().size(), 1);
    const QString told = f.fake.messages.texts().first();
    // Checks the beginning with the path and the end; what stands between them is left open.
    QVERIFY2(told.startsWith(u"创建文件夹"_s + blocker) && told.endsWith(u"失败！"_s), qPrintable(told));
    // A failure must not leave the program without its register: the data files have to be open
    // again, and the same record on view.
    for (const QString &alias : {u"sj"_s, u"mr"_s, u"id"_s, u"yh"_s})
        QVERIFY2(f.session().engine.isOpen(alias), qPrintable(alias));
    QCOMPARE(f.session().登记.显示文件别名(), u"sj"_s);
    QCOMPARE(f.shownText(u"新生儿姓名"_s), u"示范一"_s);
}

void TestBackupWindow::backupDuringAQueryShowsTheRegister()
{
    MaintenanceShell f;
    QVERIFY(f.ok());
    // Four children and the sample record make the five that the register has to show at the end;
    // two of them are named 李明.
    QVERIFY(f.addChildren({u"李明"_s, u"王芳"_s, u"李明"_s, u"赵刚"_s}));
    QVERIFY(f.loggedIn());
    QVERIFY(f.queryChildName(u"李明"_s));
    QVERIFY(f.operatorPanel().contains(u"右键单击退出查询！"_s));
    QCOMPARE(f.提示3(), u"符合条件有2条！"_s);
    f.fake.messages.clear();
    const QString archive = f.root() + u"/q.cssj"_s;

    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) { MaintenanceShell::run(w, archive, u"备份(&Y)"_s); }));

    QCOMPARE(f.fake.messages.boxes(), onlyBox(u"数据备份成功！"_s, u"恭喜！"_s, platform::Icon::Information));
    // data/cx.kx is not among the files of a plain backup, but is packed while a query is on.
    QVERIFY(archived(archive).contains(u"data/cx.kx"_s));
    // The backup ends the query: afterwards the form shows the full register of 5 and not the 2
    // matches.
    testing_support::verifyRegisterInView(f, 5);
}

QTEST_MAIN(TestBackupWindow)
#include "test_backup_window.moc"
