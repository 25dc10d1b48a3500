/*
 * Works the program's windows as a clerk would, then reads the audit trail back and checks which
 * entries the work left. The test functions build their own data folder and session, so entry
 * counts can be exact and no test depends on another. Answers for message boxes and file dialogs
 * are queued in the fake platform before the click or command that asks for them. The later tests
 * record entries directly with audit::记下 and then look at them through the log window: its
 * filters, its chain check and its two export formats.
 */
#include "audit/core/change_entries.h"
#include "core/export_read_back.h"
#include "support/core/audit_entries.h"
#include "support/core/csv_reader.h"
#include "support/core/server_roots.h"
#include "support/gui/data_folder.h"
#include "support/gui/record_form_fixture.h"

#include "app/main_window.h"
#include "audit/audit_log_model.h"
#include "audit/audit_log_window.h"
#include "audit/core/audit_log.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "store/audit_file.h"
#include "template/default_template_window.h"
#include "users/login_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using platform::Answer;
using platform::Icon;
using store::AuditDetail;
using testing_support::onlyBox;
using testing_support::RecordFormFixture;

namespace {

// Reads the trail afresh on each call. A list fetched before an operation does not grow with it,
// so call this again after the step to be checked.
QList<store::AuditEntry> entries(const session::Session &session)
{
    return testing_support::auditEntries(audit::日志文件(session));
}

// An empty result means that the entry does not name the item. The change test relies on that to
// show that untouched fields are left out.
std::optional<AuditDetail> detail(const store::AuditEntry &entry, const QString &item)
{
    return testing_support::auditDetail(entry, item);
}

// Clicks near the left edge, at half the height, where the box's own square is. A QCheckBox reacts
// to clicks on its square and label, so the centre of a box wider than its label could miss.
void clickVoidBox(RecordFormFixture &f)
{
    QCheckBox *box = f.form->view().选择框1;
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

} // namespace

// QtTest runs the slots in the order declared here. The _data slot is not a test: it fills the
// table for the slot of the same name, which then runs once for every row.
class TestAuditLog : public QObject
{
    Q_OBJECT

private slots:
    void recordOperationsLeaveTheirEntries_data();
    void recordOperationsLeaveTheirEntries();
    void refusedOperationsLeaveNoEntry();
    void saveWritesOnlyWhatTheClerkChanged();
    void deleteWithAPendingChangeLeavesNoStrayChange();
    void loginWindowEvents();
    void templateChangeNamesTheFieldsChanged();
    void historyItemShowsTheRecordsOwnEntries();
    void viewerFiltersAndShowsAChangeFieldByField();
    void viewerChainCheckNamesTheTamperedEntry();
    void viewerExportsTheFilteredEntries();
    void viewerExportsASpreadsheetByDefault();
};

// Each row: what the clerk does through the toolbar, then the entry expected
// last in the trail: event, 出生证编号, 新生儿姓名 and one detail.
void TestAuditLog::recordOperationsLeaveTheirEntries_data()
{
    // QFETCH finds columns by these names and types, so renaming or retyping one here means
    // changing its QFETCH as well.
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("name");
    QTest::addColumn<AuditDetail>("expected");
    QTest::addColumn<int>("detailCount"); // every field; -1: only the changed ones

    // Adding has no earlier value, so the before text is empty, and this is the one row whose last
    // flag is false. The time is typed as 2026年5月6日7时8分 and expected in the stored form 2026-05-06
    // 07:08.
    QTest::newRow("add") << 0 << u"新增记录"_s << u"N0000042"_s << u"刘洋"_s
                         << AuditDetail{u"出生时间"_s, {}, u"2026-05-06 07:08"_s, false} << 48;
    QTest::newRow("change") << 1 << u"修改记录"_s << u"20030917"_s << u"示范一"_s
                            << AuditDetail{u"体重"_s, u"3500"_s, u"3333"_s, true} << -1;
    // Voiding also ends in 保存, but has to be logged as 作废 and not as an ordinary 修改记录.
    QTest::newRow("void") << 2 << u"作废"_s << u"20030917"_s << u"示范一"_s
                          << AuditDetail{u"是否作废"_s, u"否"_s, u"是"_s, true} << -1;
    // The mirror of adding: the after text is empty and the entry keeps the old value of all 48
    // fields, so the trail still tells what was deleted.
    QTest::newRow("delete") << 3 << u"删除记录"_s << u"20030917"_s << u"示范一"_s
                            << AuditDetail{u"母亲姓名"_s, u"示范娘"_s, {}, true} << 48;
}

void TestAuditLog::recordOperationsLeaveTheirEntries()
{
    QFETCH(int, operation);
    QFETCH(QString, event);
    QFETCH(QString, certificate);
    QFETCH(QString, name);
    QFETCH(AuditDetail, expected);
    QFETCH(int, detailCount);

    RecordFormFixture f;
    // With a second record present, an entry that named the wrong one would show: the change, void
    // and delete rows all expect 示范一, the record on view after login.
    f.addNamed({u"二号"_s});
    QVERIFY(f.loggedIn());
    // The fake clock stands still, so the entry's time can be compared to the second. It is set
    // before the operation, because the entry takes its time while the command runs.
    f.platform.clock.set(QDateTime(QDate(2026, 12, 14), QTime(8, 30)));
    switch (operation) {
    case 0:
        f.命令(u"添加"_s);
        f.edit(u"出生证编号"_s)->setText(u"N0000042"_s);
        f.edit(u"新生儿姓名"_s)->setText(u"刘洋"_s);
        f.edit(u"出生时间"_s)->setText(u"2026年5月6日7时8分"_s);
        f.命令(u"保存"_s);
        break;
    case 1:
        f.命令(u"修改"_s);
        f.edit(u"体重"_s)->setText(u"3333"_s);
        f.命令(u"保存"_s);
        break;
    case 2:
        // No 修改 comes first here: clicking the box is enough to give 保存 something to write.
        clickVoidBox(f);
        f.命令(u"保存"_s);
        break;
    case 3:
        // Queued before the command, because the question is asked and answered inside that call.
        f.platform.messages.answerNext(Answer::Yes);
        f.命令(u"删除"_s);
        break;
    }
    const QList<store::AuditEntry> trail = entries(*f.context);
    // Exactly one entry: the fixture's login leaves none, and one operation must not be logged
    // twice.
    QCOMPARE(trail.size(), 1);
    const store::AuditEntry &last = trail.last();
    QCOMPARE(last.event, event);
    QCOMPARE(last.certificate, certificate);
    QCOMPARE(last.babyName, name);
    QCOMPARE(last.operatorName, u"超级用户"_s);
    QCOMPARE(last.time, QDateTime(QDate(2026, 12, 14), QTime(8, 30)));
    // Compares the whole detail, so the before text and the flag count as well as the new value.
    QCOMPARE(detail(last, expected.item), std::optional<AuditDetail>(expected));
    if (detailCount >= 0)
        QCOMPARE(last.details.size(), detailCount);
    else // a change names only what changed
        QVERIFY(!detail(last, u"母亲姓名"_s));
    // An entry may hold the right text and still be chained wrongly, so the hash chain is checked
    // after each kind of operation too.
    QVERIFY(store::audit::verifyChain(audit::日志文件(*f.context)).intact);
}

void TestAuditLog::refusedOperationsLeaveNoEntry()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s});
    QVERIFY(f.loggedIn());
    f.platform.messages.answerNext(Answer::No);
    f.命令(u"删除"_s); // the clerk says No
    f.命令(u"添加"_s);
    f.命令(u"保存"_s); // no birth time: refused
    // One look at the end covers both refusals, since an entry from either would still be there.
    QVERIFY(entries(*f.context).isEmpty());
}

// A record whose 胞胎 is empty shows it as "其它"; saving a change to its
// weight writes the weight only, and a save with nothing changed writes nothing.
void TestAuditLog::saveWritesOnlyWhatTheClerkChanged()
{
    RecordFormFixture f;
    // The null text leaves 胞胎 empty in the register, which differs from what the form will show
    // for it.
    f.addRecord({{u"新生儿姓名"_s, u"二号"_s}, {u"胞胎"_s, QString()}});
    QVERIFY(f.loggedIn());
    // The added record is the last one; after login the form stands on the sample record.
    f.命令(u"尾记录"_s);
    QCOMPARE(f.combo(u"胞胎"_s)->currentText(), u"其它"_s);

    f.命令(u"修改"_s);
    f.命令(u"保存"_s);
    // The clerk is told of success even though nothing differed, so the message cannot serve as
    // proof of a write; the empty trail shows that none was logged.
    QCOMPARE(f.platform.messages.texts(), QStringList{u"修改成功！"_s});
    QVERIFY(entries(*f.context).isEmpty());

    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3333"_s);
    f.命令(u"保存"_s);
    const QList<store::AuditEntry> trail = entries(*f.context);
    QCOMPARE(trail.size(), 1);
    // One detail, 体重. If the form compared its shown "其它" with the stored empty text, 胞胎 would
    // appear as a second one.
    QCOMPARE(trail.last().details.size(), 1);
    QCOMPARE(detail(trail.last(), u"体重"_s)->after, u"3333"_s);
    // Reads the register itself, because the form would show "其它" whether or not that text had
    // been written. A handle has its own place to be set, hence last() before reading.
    store::RecordHandle sj = f.context->engine.file(u"sj"_s);
    sj.last();
    QCOMPARE(sj.readText(u"胞胎"_s), QString());
    QCOMPARE(sj.readText(u"体重"_s), u"3333"_s);
}

// 删除 while a change is pending: the change is settled first (here undone),
// and the record shown afterwards is not in 修改 mode.
void TestAuditLog::deleteWithAPendingChangeLeavesNoStrayChange()
{
    RecordFormFixture f;
    f.addNamed({u"二号"_s, u"三号"_s});
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3111"_s);
    // The order of the answers matters, as the boxes take them in turn: first whether to save the
    // change, then whether to delete. Swapped, they would save 3111 and keep the record.
    f.platform.messages.answerNext(Answer::No);  // do not save the change
    f.platform.messages.answerNext(Answer::Yes); // do delete
    f.命令(u"删除"_s);
    QCOMPARE(f.platform.messages.texts(),
             (QStringList{u"记录已被修改，是否保存！"_s,
                          u"你真的要删除当前记录吗？\n出生证编号：20030917　新生儿姓名：示范一"_s}));
    // The sample record and the two added make three; one deleted leaves two.
    QCOMPARE(f.context->登记.登记记录数(), 2);
    QCOMPARE(f.context->登记.编辑状态(), session::EditMode::浏览);
    QVERIFY(!f.toolbarEnabled(2));
    QVERIFY(!f.toolbarEnabled(3));

    f.platform.messages.clear();
    // Moving to another record would ask about unsaved changes if the form were still in 修改 mode,
    // so the lack of any box shows that the mode was left.
    f.命令(u"首记录"_s);
    QVERIFY(f.platform.messages.shown().isEmpty());
    const QList<store::AuditEntry> trail = entries(*f.context);
    // The deletion alone. An entry for the weight would mean that the undone change had been saved
    // on the way.
    QCOMPARE(trail.size(), 1);
    QCOMPARE(trail.last().event, u"删除记录"_s);
}

void TestAuditLog::loginWindowEvents()
{
    // The fake platform and the folder are declared before the session so that they are destroyed
    // after it; the session uses both.
    testing_support::FakePlatform fake;
    QTemporaryDir dir;
    session::Session context(dir.path(), fake.get(), audit::改动条目());
    QVERIFY(testing_support::openDataFolder(context).isEmpty());
    users::登录窗口 window(context);
    window.show();
    auto *password = window.findChild<QLineEdit *>(u"编辑框2"_s);
    auto *enter = window.findChild<QPushButton *>(u"按钮1"_s);
    QVERIFY(password && enter);
    QTest::keyClicks(password, u"wrong-secret"_s);
    QTest::mouseClick(enter, Qt::LeftButton);
    // Typed without clearing the box, so after a refusal the window has to leave it empty or its
    // text selected; otherwise the two texts would run together and this login would fail too.
    QTest::keyClicks(password, u"kite"_s);
    QTest::mouseClick(enter, Qt::LeftButton);

    const QList<store::AuditEntry> trail = entries(context);
    QCOMPARE(trail.size(), 2);
    QCOMPARE(trail.at(0).event, u"登录失败"_s);
    // Nobody is logged in after a failed attempt, so the operator stays empty and the name that
    // was tried is kept as a detail instead.
    QCOMPARE(trail.at(0).operatorName, QString());
    QCOMPARE(detail(trail.at(0), u"输入的用户名"_s)->after, u"超级用户"_s);
    QCOMPARE(trail.at(1).event, u"登录成功"_s);
    QCOMPARE(trail.at(1).operatorName, u"超级用户"_s);
    if (testing_support::registersOnServer())
        return; // the trail is the server's table: no file here to search
    // What was typed as a password appears nowhere in the trail file.
    QFile file(audit::日志文件(context));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes and not the parsed entries, so a password left in any column or
    // unused part of the file would be found as well.
    const QByteArray bytes = file.readAll();
    QVERIFY(!bytes.contains("wrong-secret"));
    QVERIFY(!bytes.contains("kite"));
}

void TestAuditLog::templateChangeNamesTheFieldsChanged()
{
    testing_support::FakePlatform fake;
    QTemporaryDir dir;
    session::Session context(dir.path(), fake.get(), audit::改动条目());
    QVERIFY(testing_support::openDataFolder(context).isEmpty());
    // Stands in for a login, so that the window has an operator to work under.
    context.当前操作员 = u"超级用户"_s;
    default_template::默认模板窗口 window(context);
    window.show();
    auto *province = window.findChild<QLineEdit *>(u"ss"_s);
    // The box already holds the template's 范例. Without emptying it first, the typed text would be
    // added to the old value.
    province->selectAll();
    QTest::keyClick(province, Qt::Key_Delete);
    QTest::keyClicks(province, u"Hebei"_s);
    QTest::mouseClick(window.findChild<QPushButton *>(u"按钮11"_s), Qt::LeftButton);

    const QList<store::AuditEntry> trail = entries(context);
    QCOMPARE(trail.size(), 1);
    QCOMPARE(trail.at(0).event, u"修改模板"_s);
    // The whole list is compared, so a template field that was not touched must not turn up in it.
    QCOMPARE(trail.at(0).details, (QList<AuditDetail>{{u"省"_s, u"范例"_s, u"Hebei"_s, true}}));
}

void TestAuditLog::historyItemShowsTheRecordsOwnEntries()
{
    RecordFormFixture f;
    f.addRecord({{u"出生证编号"_s, u"N0000002"_s}, {u"新生儿姓名"_s, u"二号"_s}});
    QVERIFY(f.loggedIn());
    // Changes both records, which puts two entries in the trail. With a single one, a window that
    // ignored the record could not be told from one that filters by it.
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3333"_s);
    f.命令(u"保存"_s);
    f.命令(u"下一记录"_s);
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"2999"_s);
    f.命令(u"保存"_s);

    // The second record's row, right-clicked.
    auto *list = f.window->findChild<QTreeView *>(u"超级列表框1"_s);
    // Rows count from 0, so row 1 is the second record. visualRect() answers in viewport
    // coordinates, which is why the event goes to the viewport and not to the list.
    const QPoint at = list->visualRect(list->model()->index(1, 0)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &click);
    auto *menu = f.window->findChild<QMenu *>(u"记录菜单"_s);
    QVERIFY(menu);
    QAction *history = menu->findChild<QAction *>(u"菜单历史"_s);
    QVERIFY(history && history->isEnabled());

    int rows = -1;
    QString title;
    // trigger() does not return while the modal log window is open, so the look inside has to be
    // queued first; the timer fires once that window's own event loop runs.
    QTimer::singleShot(0, [&] {
        auto *window = dynamic_cast<audit::操作日志窗口 *>(QApplication::activeModalWidget());
        // Should another window be in front, title and rows keep their starting values and the
        // comparisons below fail.
        if (!window)
            return;
        title = window->windowTitle();
        rows = window->findChild<QTableView *>(u"日志表"_s)->model()->rowCount();
        // Closes the window, which ends its loop and lets trigger() return.
        window->reject();
    });
    history->trigger();
    QCOMPARE(title, u"操作日志 — 出生证编号 N0000002"_s);
    QCOMPARE(rows, 1);
}

void TestAuditLog::viewerFiltersAndShowsAChangeFieldByField()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    f.命令(u"修改"_s);
    f.edit(u"体重"_s)->setText(u"3333"_s);
    f.edit(u"身长"_s)->setText(u"51"_s);
    f.命令(u"保存"_s);
    f.platform.messages.clear();
    // Records a backup entry without making a backup, to give the filter a second kind of event.
    QVERIFY(audit::记下(f.context->经手方(), audit::事件::数据备份, {audit::项(u"备份文件"_s, u"/tmp/a.cssj"_s)}));

    audit::操作日志窗口 window(*f.context);
    window.show();
    auto *table = window.findChild<QTableView *>(u"日志表"_s);
    auto *details = window.findChild<QTableView *>(u"明细表"_s);
    QVERIFY(table && details);
    QCOMPARE(table->model()->rowCount(), 2);
    // The newest entry comes first: the backup was recorded after the change.
    QCOMPARE(table->model()->index(0, audit::日志模型::事件).data().toString(), u"数据备份"_s);

    window.findChild<QComboBox *>(u"事件"_s)->setCurrentText(u"修改记录"_s);
    QTest::mouseClick(window.findChild<QPushButton *>(u"筛选按钮"_s), Qt::LeftButton);
    QCOMPARE(table->model()->rowCount(), 1);
    // Filtering has to select the first row by itself, as the details table shows the entry of the
    // current row and nothing was clicked here.
    QCOMPARE(table->currentIndex().row(), 0);
    const QAbstractItemModel *shown = details->model();
    // Only what the clerk changed: the sample record's empty 胞胎, shown as
    // "其它", is not written back.
    QCOMPARE(shown->rowCount(), 2);
    // Columns are the item, the value before and the value after; rows are the changed fields.
    QCOMPARE(shown->index(0, 0).data().toString(), u"体重"_s);
    QCOMPARE(shown->index(0, 1).data().toString(), u"3500"_s);
    QCOMPARE(shown->index(0, 2).data().toString(), u"3333"_s);
    QCOMPARE(shown->index(1, 0).data().toString(), u"身长"_s);

    // Added to the event filter, which still stands. The one 修改记录 entry belongs to 20030917, which
    // does not match N9, so no row is left.
    auto *number = window.findChild<QLineEdit *>(u"出生证编号"_s);
    QTest::keyClicks(number, u"N9"_s);
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(table->model()->rowCount(), 0);
}

void TestAuditLog::viewerChainCheckNamesTheTamperedEntry()
{
    // The test alters the trail's SQLite file behind the program's back, which needs that file to
    // be in the data folder.
    if (testing_support::registersOnServer())
        QSKIP("about the data folder's own files; the register is on the server");
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    // Four entries, so that the altered third one has a successor whose hash can give it away.
    for (int n = 0; n < 4; ++n)
        QVERIFY(
            audit::记下(f.context->经手方(), audit::事件::打印出生证, {audit::项(u"横坐标"_s, QString::number(n))}));
    audit::操作日志窗口 window(*f.context);
    auto *check = window.findChild<QPushButton *>(u"校验按钮"_s);
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(u"操作日志完整：共4条，每条都与校验值相符。"_s, u"校验日志"_s, Icon::Information));

    sqlite3 *db = nullptr;
    // sqlite3_open takes its path in UTF-8 on every platform, hence toUtf8() and not the local
    // encoding.
    QCOMPARE(sqlite3_open(audit::日志文件(*f.context).toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "UPDATE audit_entries SET operator = '别人' WHERE seq = 3", nullptr, nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    // Its own hash made anew: only the next entry's hash, taken over the old one, gives it away.
    QVERIFY(testing_support::rehashEntry(audit::日志文件(*f.context), 3));
    f.platform.messages.clear();
    // The same window checks again, so a click has to read the file anew and not repeat its first
    // result.
    QTest::mouseClick(check, Qt::LeftButton);
    // Entry 3 now agrees with its own hash and the break appears between 3 and 4. The check cannot
    // tell which side was altered, so it names both and distrusts everything from the earlier one
    // on.
    QCOMPARE(f.platform.messages.boxes(),
             onlyBox(u"操作日志被改动过：第3条或第4条的内容与校验值不符。\n第3条起的记录不可信。"_s, u"校验日志"_s,
                     Icon::Warning));
}

void TestAuditLog::viewerExportsTheFilteredEntries()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(audit::记下(f.context->经手方(), audit::事件::数据合并, {audit::项(u"合并记录数"_s, u"3"_s)}));
    // The comma and the quotes force CSV quoting, with inner quotes doubled, and the new value
    // starts with an equals sign. Both must come back from the file unchanged.
    QVERIFY(audit::记下(f.context->经手方(), audit::事件::数据备份, {audit::改(u"备注"_s, u"a,\"b\""_s, u"=1+1"_s)}));
    audit::操作日志窗口 window(*f.context);
    window.findChild<QComboBox *>(u"事件"_s)->setCurrentText(u"数据备份"_s);
    QTest::mouseClick(window.findChild<QPushButton *>(u"筛选按钮"_s), Qt::LeftButton);
    // The .csv ending chooses the format; the next test gives a name without one and gets a
    // spreadsheet.
    const QString path = f.dir.filePath(u"日志.csv"_s);
    f.platform.files.nextFileName(path);
    QTest::mouseClick(window.findChild<QPushButton *>(u"导出按钮"_s), Qt::LeftButton);
    QCOMPARE(f.platform.messages.boxes(), onlyBox(u"已导出1条操作日志到“%1”。"_s.arg(QDir::toNativeSeparators(path)),
                                                  u"导出操作日志"_s, Icon::Information));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QList<QStringList>> read = testing_support::readCsv(file.readAll());
    QVERIFY(read);
    const QList<QStringList> &rows = *read;
    // The heading and one entry: the merge, hidden by the filter, must not be exported.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0), (QStringList{u"序号"_s, u"时间"_s, u"操作员"_s, u"工作站"_s, u"事件"_s, u"出生证编号"_s,
                                      u"新生儿姓名"_s, u"明细"_s}));
    QCOMPARE(rows.at(1).at(4), u"数据备份"_s);
    // A detail with both values reads item：before → after. One without an earlier value has no
    // arrow, as in 合并记录数：3 in the next test.
    QCOMPARE(rows.at(1).at(7), u"备注：a,\"b\" → =1+1"_s);
}

void TestAuditLog::viewerExportsASpreadsheetByDefault()
{
    RecordFormFixture f;
    QVERIFY(f.loggedIn());
    QVERIFY(audit::记下(f.context->经手方(), audit::事件::数据合并, {audit::项(u"合并记录数"_s, u"3"_s)}));
    audit::操作日志窗口 window(*f.context);
    const QString path = f.dir.filePath(u"日志"_s);
    f.platform.files.nextFileName(path);
    QTest::mouseClick(window.findChild<QPushButton *>(u"导出按钮"_s), Qt::LeftButton);
    // The name was given without an ending, so the window adds .xlsx, and its message has to name
    // the file really written.
    const QString written = path + u".xlsx"_s;
    QCOMPARE(
        f.platform.messages.boxes(),
        onlyBox(u"已导出%1条操作日志到“%2”。"_s.arg(entries(*f.context).size()).arg(QDir::toNativeSeparators(written)),
                u"导出操作日志"_s, Icon::Information));
    // The workbook is read by Python with openpyxl, not by the program's own code. Where that is
    // not installed the rest is skipped, after the message has been checked.
    const QString python = testing_support::pythonWithOpenpyxl();
    if (python.isEmpty())
        QSKIP(testing_support::noReaderMessage);
    QString error;
    const auto read = testing_support::readBack(python, {written}, &error);
    QVERIFY2(read, qPrintable(error));
    const QJsonArray rows = read->value(written).toObject().value(u"rows"_s).toArray();
    QCOMPARE(rows.size(), entries(*f.context).size() + 1);
    QCOMPARE(rows.at(0).toArray().at(7).toString(), u"明细"_s);
    // Newest first: the merge; its number a number and its time a real date.
    const QJsonArray merge = rows.at(1).toArray();
    QCOMPARE(merge.at(4).toString(), u"数据合并"_s);
    // Typed cells come back as objects and text cells as plain strings. A number written as text
    // would give an empty object here and so 0, which is no entry's seq.
    QCOMPARE(merge.at(0).toObject().value(u"number"_s).toInt(), int(entries(*f.context).last().seq));
    QCOMPARE(merge.at(1).toObject().value(u"date"_s).toString(),
             entries(*f.context).last().time.toString(u"yyyy-MM-dd HH:mm:ss"_s));
    QCOMPARE(merge.at(7).toString(), u"合并记录数：3"_s);
}

QTEST_MAIN(TestAuditLog)
#include "test_audit_log.moc"
