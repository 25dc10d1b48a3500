// The blank-form ledger as a clerk meets it: stock received through 证件管理,
// a save and a print checked against it, a print recorded, a reprint that
// spoils the earlier form, and a reconciliation that names a gap.
#include "app/command_actions.h"
#include "app/main_window.h"
#include "ledger/core/ledger_file.h"
#include "session/form_ledger.h"
#include "session/session.h"
#include "support/gui/certificate_print_fixture.h"
#include "support/gui/shell_fixture.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Answer;
using testing_support::CertificatePrintFixture;
using testing_support::choose;

namespace {

// Replaces the text through key events, as a clerk's typing would, so the box's own limits apply.
// QTest::keyClicks handles Latin text, which is enough for serials such as Q440009999.
void retype(QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// A button that is not found fails the test and returns from this helper; the calling function
// still runs on. When the click opens a modal window, the call comes back after that window has
// closed.
void press(QWidget *window, const QString &button)
{
    QPushButton *b = window->findChild<QPushButton *>(button);
    QVERIFY2(b, qPrintable(button));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Adds to what the box already holds instead of replacing it, so a caller correcting a value has
// to clear the box first.
void type(QWidget *window, const QString &box, const QString &text)
{
    QLineEdit *edit = window->findChild<QLineEdit *>(box);
    QVERIFY2(edit, qPrintable(box));
    edit->setFocus();
    // QTest types Latin keys only; Chinese arrives as an input method commits it.
    bool latin = true;
    // A single character at or above 0x80 sends the whole text through insert(); a mixed text is
    // not split. Empty text counts as Latin and types nothing.
    for (QChar c : text)
        latin = latin && c.unicode() < 0x80;
    if (latin)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// Reads the model behind the table, so rows scrolled out of view count too, in model order. The
// named table must exist and have its model set.
QStringList column(QWidget *window, const QString &list, int column)
{
    QStringList texts;
    const QAbstractItemModel *model = window->findChild<QTableView *>(list)->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

QString ledgerPath(CertificatePrintFixture &f)
{
    return f.session->dataFile(ledger::LedgerFile::fileName());
}

// One batch, recorded as 入库 does, for the tests that start from stock.
bool receive(CertificatePrintFixture &f, qint64 first, qint64 last, const QDate &day = {2026, 3, 1})
{
    // The prefix and the nine digits together give the printed serial: Q and 440000001 make
    // Q440000001.
    ledger::入库批次 batch;
    batch.日期 = day;
    batch.来源 = u"省卫生健康委员会"_s;
    batch.前缀 = u"Q"_s;
    batch.位数 = 9;
    batch.起号 = first;
    batch.止号 = last;
    // Both ends belong to the range: 440000500 - 440000001 + 1 = 500.
    batch.张数 = last - first + 1;
    // 入库 answers with a text that is empty on success, so true here means the batch was taken.
    return session::证件台账(*f.session).入库(batch).isEmpty();
}

// Gives serial and kind of issue, oldest first: the ledger's page starts with the latest issue and
// prepend() turns it round. A ledger that cannot be opened gives an empty list, and the page ends
// at 100 issues.
QStringList issuedSerials(CertificatePrintFixture &f)
{
    const auto file = session::证件台账(*f.session).打开(false);
    QStringList serials;
    if (file)
        for (const ledger::签发记录 &issue : file->签发页(0, 100))
            serials.prepend(issue.编号 + u' ' + issue.方式);
    return serials;
}

} // namespace

// Each test builds its own fixture, so stock, messages and issued forms do not carry over to the
// next one. Tests that meet a modal window queue their clicks with a zero timer before choosing
// the command, because choose() does not return while the window is open.
class TestFormLedger : public QObject
{
    Q_OBJECT

private slots:
    void stockIsReceivedThroughTheMenu()
    {
        CertificatePrintFixture f;
        QVERIFY(f.loggedIn());
        // A ward that keeps no ledger has none.
        QVERIFY(!QFileInfo::exists(ledgerPath(f)));
        QVERIFY(!session::证件台账(*f.session).已启用());
        QAction *menu = f.window->actions().item(app::命令号::入库);
        bool filled = false;
        // Runs inside the modal window's event loop. A failed check in here leaves the lambda
        // early with the flag still false, which the check after choose() then reports.
        QTimer::singleShot(0, [&] {
            QWidget *window = QApplication::activeModalWidget();
            QVERIFY(window && window->objectName() == u"入库窗口"_s);
            type(window, u"来源框"_s, u"省卫生健康委员会"_s);
            type(window, u"前缀框"_s, u"Q"_s);
            type(window, u"起号框"_s, u"440000001"_s);
            type(window, u"止号框"_s, u"440000500"_s);
            // A count that disagrees with the range is refused, and the window keeps its other
            // boxes. That is why this box alone is cleared and typed again for the second try.
            type(window, u"张数框"_s, u"499"_s);
            press(window, u"入库按钮"_s); // the count is one short
            window->findChild<QLineEdit *>(u"张数框"_s)->clear();
            type(window, u"张数框"_s, u"500"_s);
            press(window, u"入库按钮"_s);
            // One row shows that the refused try left no batch behind.
            QCOMPARE(column(window, u"批次列表"_s, 3), QStringList{u"Q440000001"_s});
            filled = true;
            // Closing the window lets choose() return, so the flag is set before this click.
            press(window, u"返回按钮"_s);
        });
        QVERIFY(choose(menu));
        QTRY_VERIFY(filled);
        QCOMPARE(f.platform.messages.texts(),
                 (QStringList{u"张数499与号段Q440000001–Q440000500的500张不符，没有入库！"_s,
                              u"已入库500张：Q440000001–Q440000500。"_s}));
        // The first batch is what starts the ledger; the same question was answered with no at the
        // top of the test.
        QVERIFY(session::证件台账(*f.session).已启用());
    }

    void aSaveAsksAboutASerialOutOfStock()
    {
        CertificatePrintFixture f;
        QVERIFY(f.loggedIn());
        QVERIFY(receive(f, 440000001, 440000500));
        // Kept to show later that the declined save did not reach the file.
        const QString before = f.edit(u"出生证编号"_s)->text();
        retype(f.edit(u"出生证编号"_s), u"Q440009999"_s);
        // No, the default: the clerk stays on the typed record.
        QVERIFY(choose(f.window->actions().item(app::命令号::保存)));
        QCOMPARE(f.platform.messages.shown().size(), 1);
        const platform::Message &question = f.platform.messages.shown().constFirst();
        QVERIFY2(question.text.contains(u"出生证编号Q440009999不在已入库的空白证件中"_s), qPrintable(question.text));
        QCOMPARE(question.defaultButton, Answer::No);
        // Declining leaves three things as they were: the editing mode, the stored serial of
        // record 1 and the text in the box, which the clerk can then correct.
        QCOMPARE(f.session->登记.编辑状态(), session::EditMode::修改);
        QCOMPARE(f.session->engine.file(store::别名::sj).readAt(1, u"出生证编号"_s).toString(), before);
        QCOMPARE(f.edit(u"出生证编号"_s)->text(), u"Q440009999"_s);
        // A serial in stock saves without a word about it.
        f.platform.messages.clear();
        retype(f.edit(u"出生证编号"_s), u"Q440000001"_s);
        QVERIFY(choose(f.window->actions().item(app::命令号::保存)));
        // The list holds the success text alone, so no question came before it. The serial is the
        // first of its batch, which shows that the lower end counts as stock.
        QCOMPARE(f.platform.messages.texts(), QStringList{u"修改成功！"_s});
    }

    // One birth record goes through two forms. The first print is recorded as 首次签发, a repeat of it
    // is declined, and a print under a new serial spoils the first form and is recorded as 换发.
    void aPrintIsRecordedAndAReprintSpoilsTheEarlierForm()
    {
        CertificatePrintFixture f;
        QVERIFY(f.loggedIn());
        QVERIFY(f.setSettings({{u"dyxz"_s, 1}, {u"yy"_s, 1}}));
        QVERIFY(receive(f, 440000001, 440000500));
        retype(f.edit(u"出生证编号"_s), u"Q440000001"_s);
        QVERIFY(choose(f.window->actions().item(app::命令号::保存)));
        f.platform.messages.clear();

        QVERIFY(choose(f.打印()));
        // The usual print question is the one box shown: a first print on a form in stock adds no
        // question from the ledger.
        QCOMPARE(f.platform.messages.boxes(),
                 QList<testing_support::Box>{CertificatePrintFixture::打印询问(f.edit(u"新生儿姓名"_s)->text(), true)});
        QCOMPARE(issuedSerials(f), QStringList{u"Q440000001 首次签发"_s});
        f.platform.messages.clear();
        // Kept open until after the reprint, when it is asked for the first form's state and must
        // show what was recorded in between.
        const auto file = session::证件台账(*f.session).打开(false);
        QVERIFY(file);
        // One issue exists so far, so a page of one holds it. The issue keeps the printed fields
        // as labelled text, which is searched for the name below.
        const QString printed = file->签发页(0, 1).constFirst().打印内容;
        const QString name = f.edit(u"新生儿姓名"_s)->text();
        QVERIFY2(printed.contains(u"新生儿姓名："_s + name), qPrintable(printed));
        // Printing the same form again is asked, No by default.
        QVERIFY(choose(f.打印()));
        // The default answer stops the print; the list compared after the reprint still has a
        // single entry for Q440000001.
        QCOMPARE(f.platform.messages.shown().size(), 1);
        QVERIFY(f.platform.messages.texts().constFirst().contains(u"Q440000001已于"_s));
        QCOMPARE(f.platform.messages.shown().constFirst().defaultButton, Answer::No);
        f.platform.messages.clear();

        // The form came out soiled: a new one, and the earlier one spoiled with its reason.
        f.platform.clock.advanceSeconds(600);
        // The record stays the same and gets another serial, which is what makes the next print a
        // replacement and not a first issue.
        retype(f.edit(u"出生证编号"_s), u"Q440000002"_s);
        QVERIFY(choose(f.window->actions().item(app::命令号::保存)));
        f.platform.messages.clear();
        bool asked = false;
        QTimer::singleShot(0, [&] {
            QWidget *window = QApplication::activeModalWidget();
            QVERIFY(window && window->objectName() == u"废证原因窗口"_s);
            QVERIFY(window->findChild<QLabel *>(u"废证说明"_s)->text().contains(u"Q440000001将登记为废证"_s));
            window->findChild<QComboBox *>(u"原因框"_s)->setCurrentText(u"污损"_s);
            type(window, u"说明框"_s, u"卡纸"_s);
            asked = true;
            press(window, u"确定按钮"_s);
        });
        QVERIFY(choose(f.打印()));
        // No waiting is needed: choose() returns after the reason window has closed, and the flag
        // was set before 确定 was pressed.
        QVERIFY(asked);
        // Spoiling a form changes its state but keeps its entry among the issues, so both serials
        // are listed.
        QCOMPARE(issuedSerials(f), (QStringList{u"Q440000001 首次签发"_s, u"Q440000002 换发"_s}));
        QCOMPARE(file->状态(u"Q440000001"_s).状况, ledger::证件状况::已作废);
        // The record's history, from the list's context menu's 证件记录.
        const auto history = session::证件台账(*f.session).记录历史(u"Q440000002"_s);
        QStringList lines;
        for (const auto &line : history)
            lines << line.编号 + u' ' + line.事项 + u' ' + line.原因 + u' ' + line.操作员;
        // Asked by the newer serial, the history also brings the earlier form's lines. A first
        // issue has no reason, which leaves two spaces before the operator's name.
        QCOMPARE(lines, (QStringList{u"Q440000001 首次签发  超级用户"_s, u"Q440000001 作废 污损，卡纸 超级用户"_s,
                                     u"Q440000002 换发 原证件Q440000001作废：污损，卡纸 超级用户"_s}));
    }

    // Of 100 forms, numbers 1, 2 and 6 are issued, which leaves 3 to 5 as the gap. Numbers 7 to
    // 100 follow the last issue and are not reported.
    void reconciliationNamesAPlantedGap()
    {
        CertificatePrintFixture f;
        QVERIFY(f.loggedIn());
        // Received in February, so that the forms are already in stock when the reconciled month
        // of March begins.
        QVERIFY(receive(f, 440000001, 440000100, QDate(2026, 2, 1)));
        const auto file = session::证件台账(*f.session).打开(false);
        QVERIFY(file);
        // Issues go straight into the ledger, without a print. 签发 returns an empty text on
        // success, which the comparison expects.
        for (const QString &serial : {u"Q440000001"_s, u"Q440000002"_s, u"Q440000006"_s})
            QCOMPARE(
                file->签发({0, serial, 1, u"首次签发"_s, {}, u"超级用户"_s, QDateTime({2026, 3, 2}, QTime(9, 0)), {}},
                           {}),
                QString());
        const QString exported = f.dir.filePath(u"对账.xlsx"_s);
        // The file dialog and the printer are answered in advance: the export goes to this path
        // and the print to a PDF that can be read back.
        f.platform.files.nextFileName(exported);
        const QString pdf = f.dir.filePath(u"对账.pdf"_s);
        f.platform.printers.outputFile = pdf;
        bool ran = false;
        bool printed = false;
        QTimer::singleShot(0, [&] {
            QWidget *window = QApplication::activeModalWidget();
            QVERIFY(window && window->objectName() == u"对账窗口"_s);
            window->findChild<QDateEdit *>(u"起始日期框"_s)->setDate({2026, 3, 1});
            window->findChild<QDateEdit *>(u"截止日期框"_s)->setDate({2026, 3, 31});
            press(window, u"对账按钮"_s);
            QVERIFY(window->findChild<QLabel *>(u"结果标签"_s)->text().contains(u"有1处问题"_s));
            // The gap comes after the account rows, so it is looked for at the end and the figures
            // in the first five rows.
            QCOMPARE(column(window, u"对账列表"_s, 0).constLast(), u"断号"_s);
            QCOMPARE(column(window, u"对账列表"_s, 1).constLast(), u"Q440000003–Q440000005"_s);
            // 100 forms from February less 3 issued in March leave 97. The three skipped forms do
            // not lower the balance, as they were not issued.
            QCOMPARE(column(window, u"对账列表"_s, 2).first(5),
                     (QStringList{u"100"_s, u"0"_s, u"3"_s, u"0"_s, u"97"_s}));
            // The timer for the preview has to be queued before 打印按钮 is pressed, since that click
            // returns after the preview has closed.
            press(window, u"导出按钮"_s);
            // Printed through the report's preview: one page, the gap named on it.
            QTimer::singleShot(0, [&] {
                QWidget *preview = QApplication::activeModalWidget();
                QVERIFY(preview && preview->objectName() == u"打印预览窗口"_s);
                QVERIFY(preview->findChild<QLabel *>(u"总页数"_s)->text().contains(u"共 1 页"_s));
                auto *toolbar = preview->findChild<QToolBar *>(u"预览工具条"_s);
                QAction *print = preview->findChild<QAction *>(u"打印"_s);
                QVERIFY(toolbar && print && print->isEnabled());
                // Clicks the button in the toolbar instead of triggering the action, so the way a
                // clerk prints is what is tested.
                QTest::mouseClick(toolbar->widgetForAction(print), Qt::LeftButton);
                printed = true;
                preview->close();
            });
            press(window, u"打印按钮"_s);
            ran = true;
            press(window, u"返回按钮"_s);
        });
        QVERIFY(choose(f.window->actions().item(app::命令号::对账)));
        QTRY_VERIFY(ran);
        QVERIFY(QFileInfo(exported).size() > 0);
        QVERIFY(printed);
        QCOMPARE(f.platform.printers.jobs, 1);
        // Reading the PDF back needs pdftotext on the machine; without it the checks above still
        // count.
        if (!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
            QProcess text;
            text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
            QVERIFY(text.waitForFinished(30'000));
            // Text taken from a PDF can hold compatibility forms of characters, such as full-width
            // digits. NFKC folds them to the ordinary ones so that contains() can find them.
            const QString page =
                QString::fromUtf8(text.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
            QVERIFY2(page.contains(u"Q440000003"_s) && page.contains(u"2026-03-01"_s), qPrintable(page));
        }
    }

    // Receiving stock is closed to a 普通用户 while registering a spoiled form stays open. The single
    // name in the list of opened windows shows that the refused choice opened nothing.
    void anOrdinaryUserReceivesNoStock()
    {
        testing_support::ShellFixture f;
        QVERIFY(f.loggedIn(u"张三"_s, u"普通用户"_s));
        QVERIFY(!choose(f.menuItem(u"菜单入库"_s)));
        QVERIFY(choose(f.menuItem(u"菜单废证登记"_s)));
        QCOMPARE(f.opened, QStringList{u"废证登记窗口"_s});
    }
};

QTEST_MAIN(TestFormLedger)
#include "test_form_ledger.moc"
