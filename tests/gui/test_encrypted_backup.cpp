/*
 * Drives backup, restore and merge through the main window's dialogs, and the passphrase window
 * through its own boxes. The restore and merge tests begin with backUpEncrypted, which makes and
 * checks an archive and then empties the fake's records, so later comparisons see just the step
 * under test. Passphrases and answers are queued on the fake before a dialog opens, because they
 * are asked for while it runs. The fake also notes the purpose of a request: "new" for a backup,
 * the archive's path for reading one. The last two tests leave the fake aside and build 口令窗口
 * directly.
 */
#include "maintenance/core/archive_encryption.h"
#include "maintenance/core/readable_archive.h"
#include "maintenance_fixture.h"
#include "platform/passphrase_window.h"
#include "support/core/folder_snapshot.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::MaintenanceShell;
using testing_support::onlyBox;

namespace {

// Shared by the backup and by the later reading, which must use the same text. It mixes Chinese
// characters with ASCII, so both sides have to turn it into the same bytes.
const QString passphrase = u"松柏长青-2025-产科"_s;

} // namespace

// Encrypted backups as the clerk makes and reads them: 加密备份 ticked in
// 数据备份, the passphrase asked through the platform's seam, and the
// passphrase window itself driven through its boxes and buttons.
class TestEncryptedBackup : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test function, so the setting holds before any
    // fixture is built.
    void initTestCase() { store::passwords::useFastCostForTests(); }
    void encryptedBackupRestoresWithItsPassphraseOnly();
    void cancelledPassphraseWritesNothing();
    void encryptedBackupMerges();
    void failedReadBackSaysWhyAndLeavesNoArchive();
    void newPassphraseIsTypedTwiceWithItsStrength();
    void passphraseForAnArchiveIsTypedOnce();

private:
    static void backUpEncrypted(MaintenanceShell &f, const QString &archive);
};

// A check that fails in here leaves this helper alone, not the calling test, which then goes on
// and may fail again further down.
void TestEncryptedBackup::backUpEncrypted(MaintenanceShell &f, const QString &archive)
{
    f.fake.passphrases.answerNext(passphrase);
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) {
        auto *encrypt = w.findChild<QCheckBox *>(u"加密备份"_s);
        QVERIFY(encrypt);
        // Encryption has to be off at first; the click below would otherwise turn it off.
        QVERIFY(!encrypt->isChecked());
        QTest::mouseClick(encrypt, Qt::LeftButton);
        QVERIFY(encrypt->isChecked());
        MaintenanceShell::run(w, archive, u"备份(&Y)"_s);
        // A finished backup closes the dialog, while a failed or cancelled one leaves it open.
        QVERIFY(!w.isVisible());
    }));
    QCOMPARE(f.fake.passphrases.asked, QStringList{u"new"_s});
    QCOMPARE(f.fake.messages.shown().size(), 1);
    QCOMPARE(f.fake.messages.shown().front().title, u"恭喜！"_s);
    QVERIFY(f.fake.messages.shown().front().text.startsWith(u"数据备份成功！\n\n备份已加密"_s));
    QVERIFY(maintenance::archive::isEncrypted(archive));
    // Without these two lines a caller's comparison of asked with the archive's path would also
    // find the earlier "new", and its message count would include the backup's box.
    f.fake.messages.clear();
    f.fake.passphrases.asked.clear();
}

void TestEncryptedBackup::encryptedBackupRestoresWithItsPassphraseOnly()
{
    MaintenanceShell f;
    QVERIFY(f.ok());
    QVERIFY(f.addChildren({u"李明"_s, u"王芳"_s}));
    QVERIFY(f.loggedIn());
    const QString archive = f.root() + u"/usb/enc.cssj"_s;
    backUpEncrypted(f, archive);
    // Added after the backup, so the register holds four records and the archive three. The
    // restore must bring the count back to three.
    QVERIFY(f.addChildren({u"赵刚"_s}));
    // The data files are closed while the folder is photographed, then opened again because the
    // restore dialog works on a live session.
    f.session().engine.closeAll();
    const auto before = testing_support::snapshotFolder(store::dataDir(f.root()));
    QVERIFY(store::openDataFiles(f.session().engine, f.root(), QDate(2024, 1, 1), u"kite"_s).ok);

    // The wrong passphrase comes first, so that the unchanged folder can be proved before the
    // right one replaces the data.
    f.fake.passphrases.answerNext(u"不是这个口令"_s);
    QVERIFY(f.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, archive, u"恢复(&Y)"_s);
        QVERIFY(w.isVisible());
    }));
    QCOMPARE(f.fake.passphrases.asked, QStringList{archive});
    QCOMPARE(f.fake.messages.boxes(),
             onlyBox(u"数据恢复失败，请检查备份目录!\n\n%1\n数据文件没有改动。"_s.arg(maintenance::口令不对说明()), {},
                     platform::Icon::None));
    // Closed again so that both snapshots are taken in the same state; the comparison then shows
    // whether the refused restore touched a file.
    f.session().engine.closeAll();
    QCOMPARE(testing_support::snapshotFolder(store::dataDir(f.root())), before);
    QVERIFY(store::openDataFiles(f.session().engine, f.root(), QDate(2024, 1, 1), u"kite"_s).ok);

    f.fake.messages.clear();
    f.fake.passphrases.answerNext(passphrase);
    QVERIFY(f.inWindow(u"菜单数据恢复"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, archive, u"恢复(&Y)"_s);
        QVERIFY(!w.isVisible());
    }));
    QCOMPARE(f.fake.messages.shown().size(), 1);
    QVERIFY(f.fake.messages.shown().front().text.startsWith(u"数据恢复成功！"_s));
    QCOMPARE(f.count(u"sj"_s), 3); // the demonstration record and the two backed up
    QVERIFY(f.fake.allAnswersUsed());
}

void TestEncryptedBackup::cancelledPassphraseWritesNothing()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    f.fake.messages.clear();
    // An empty optional stands for a clerk who cancels the passphrase window.
    f.fake.passphrases.answerNext(std::nullopt);
    const QString archive = f.root() + u"/cancelled.cssj"_s;
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) {
        QTest::mouseClick(w.findChild<QCheckBox *>(u"加密备份"_s), Qt::LeftButton);
        MaintenanceShell::run(w, archive, u"备份(&Y)"_s);
        QVERIFY(w.isVisible());
        // Progress is still 0, so the cancellation takes effect before any packing starts.
        QCOMPARE(MaintenanceShell::progress(w), 0);
    }));
    QCOMPARE(f.fake.passphrases.asked, QStringList{u"new"_s});
    QVERIFY(f.fake.messages.boxes().isEmpty());
    QVERIFY(!QFile::exists(archive));
    // The register must still be open after the cancellation, or the session could not go on.
    QVERIFY(f.session().engine.isOpen(u"sj"_s));
}

void TestEncryptedBackup::encryptedBackupMerges()
{
    MaintenanceShell f;
    QVERIFY(f.ok());
    QVERIFY(f.addChildren({u"李明"_s, u"王芳"_s}));
    QVERIFY(f.loggedIn());
    const QString archive = f.root() + u"/enc.cssj"_s;
    backUpEncrypted(f, archive);

    // Two answers are waiting: the passphrase to read the archive, then Yes to the question about
    // identical records.
    f.fake.passphrases.answerNext(passphrase);
    // The register's own backup: every record is here already, and the clerk says merge anyway.
    f.fake.messages.answerNext(platform::Answer::Yes);
    QVERIFY(f.inWindow(u"菜单数据合并"_s, [&](QDialog &w) {
        MaintenanceShell::run(w, archive, u"合并(&H)"_s);
        QVERIFY(!w.isVisible());
    }));
    QCOMPARE(f.fake.passphrases.asked, QStringList{archive});
    QCOMPARE(
        f.fake.messages.texts(),
        (QStringList{u"所选备份的3条记录中，有3条与登记册中的记录完全相同，合并后这些记录会重复出现。\n仍要合并吗？"_s,
                     u"数据合并成功！\n\n共加入3条记录。"_s}));
    // The register's three records and the same three from the archive make six, since merging
    // does not drop duplicates after a Yes.
    QCOMPARE(f.count(u"sj"_s), 6);
    QCOMPARE(f.提示3(), u"共有6条记录！"_s);
}

void TestEncryptedBackup::failedReadBackSaysWhyAndLeavesNoArchive()
{
    MaintenanceShell f;
    QVERIFY(f.loggedIn());
    // A query result file that no longer opens is packed as it is, and the
    // read-back finds it.
    QVERIFY(testing_support::writeFile(f.dataFile(u"cx1.kx"_s), QByteArray(4096, 'x')));
    f.fake.messages.clear();
    const QString archive = f.root() + u"/bad.cssj"_s;
    QVERIFY(f.inWindow(u"菜单数据备份"_s, [&](QDialog &w) {
        // 加密备份 is left unticked, so the read-back check is exercised on a plain backup and no
        // passphrase is queued.
        MaintenanceShell::run(w, archive, u"备份(&Y)"_s);
        QVERIFY(w.isVisible());
    }));
    QCOMPARE(f.fake.messages.shown().size(), 1);
    const QString text = f.fake.messages.shown().front().text;
    QVERIFY2(text.startsWith(u"备份没有通过读回核对，没有写成备份文件“%1”"_s.arg(archive)), qPrintable(text));
    // The message must name the damaged file, not merely say that the check failed.
    QVERIFY2(text.contains(u"data\\cx1.kx"_s), qPrintable(text));
    QVERIFY(!QFile::exists(archive));
    QVERIFY(f.session().engine.isOpen(u"sj"_s));
}

void TestEncryptedBackup::newPassphraseIsTypedTwiceWithItsStrength()
{
    platform::口令窗口 window(platform::口令窗口::用途::新备份, {});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *first = window.findChild<QLineEdit *>(u"口令框1"_s);
    auto *second = window.findChild<QLineEdit *>(u"口令框2"_s);
    auto *strength = window.findChild<QLabel *>(u"强度标签"_s);
    auto *hint = window.findChild<QLabel *>(u"提示标签"_s);
    auto *ok = window.findChild<QPushButton *>(u"确定按钮"_s);
    QCOMPARE(first->echoMode(), QLineEdit::Password);
    QCOMPARE(second->echoMode(), QLineEdit::Password);
    QCOMPARE(QApplication::focusWidget(), first);

    // Four characters, below the minimum of eight, so the strength label warns while typing and 确定
    // refuses.
    QTest::keyClicks(first, u"kite"_s);
    QVERIFY(strength->text().startsWith(u"太短"_s));
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(hint->text(), u"口令太短：至少8个字符。"_s);
    // The keys are appended to kite, giving the 15 characters of kite-2025-Ward!, which rates as
    // strong.
    QTest::keyClicks(first, u"-2025-Ward!"_s);
    QCOMPARE(strength->text(), u"强"_s);

    // Differs from the first box in the last character alone, ? against !.
    QTest::keyClicks(second, u"kite-2025-Ward?"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(window.isVisible());
    QCOMPARE(hint->text(), u"两次输入的口令不一样，请重新输入。"_s);
    // The second box is emptied after a mismatch, so the retry below starts afresh and is not
    // appended to the wrong text.
    QVERIFY(second->text().isEmpty());
    QVERIFY(!window.取出口令());

    QTest::keyClicks(second, u"kite-2025-Ward!"_s);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // Taking the passphrase hands it over once: the boxes are emptied and a second call returns
    // nothing.
    std::optional<platform::口令> taken = window.取出口令();
    QVERIFY(taken);
    QCOMPARE(QByteArray(taken->data(), qsizetype(taken->size())), QByteArray("kite-2025-Ward!"));
    // Nothing typed stays in the window.
    QVERIFY(first->text().isEmpty());
    QVERIFY(second->text().isEmpty());
    QVERIFY(!window.取出口令());
}

void TestEncryptedBackup::passphraseForAnArchiveIsTypedOnce()
{
    platform::口令窗口 window(platform::口令窗口::用途::读备份, u"/media/u盘/三月.cssj"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // An existing archive shows by itself whether the passphrase fits, so there is no box for
    // repeating it.
    QVERIFY(!window.findChild<QLineEdit *>(u"口令框2"_s));
    QVERIFY(window.findChild<QLabel *>(u"说明标签"_s)->text().contains(u"/media/u盘/三月.cssj"_s));
    // Four characters are accepted here, because the minimum length applies to new passphrases and
    // not to reading.
    QTest::keyClicks(QApplication::focusWidget(), u"ward"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    std::optional<platform::口令> taken = window.取出口令();
    QVERIFY(taken);
    QCOMPARE(QByteArray(taken->data(), qsizetype(taken->size())), QByteArray("ward"));

    platform::口令窗口 cancelled(platform::口令窗口::用途::读备份, u"x.cssj"_s);
    cancelled.show();
    // The box is found by name and not through the focus, so this window need not be waited for.
    QTest::keyClicks(cancelled.findChild<QLineEdit *>(u"口令框1"_s), u"whatever"_s);
    QTest::mouseClick(cancelled.findChild<QPushButton *>(u"取消按钮"_s), Qt::LeftButton);
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
    QVERIFY(!cancelled.取出口令());
}

QTEST_MAIN(TestEncryptedBackup)
#include "test_encrypted_backup.moc"
