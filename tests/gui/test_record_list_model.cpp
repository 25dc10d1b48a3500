/*
 * These tests check the two-column list that shows the register: name and birth date, one row per
 * record. Apart from the plain date-text check and the long-list test, each test builds a
 * RecordFormFixture, adds any extra records to the register file, logs in and then reads cells
 * through the form's model. Records added before login are there when the list is first filled;
 * records added later show up after a refill. The last test builds its own engine and file,
 * because it needs thousands of rows and a view that can be scrolled.
 */
#include "support/gui/record_form_fixture.h"

#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "record_form/record_list_model.h"
#include "session/session.h"
#include "store/date_text.h"
#include "store/record_engine.h"
#include "store/schema.h"

#include <QHelpEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QTreeView>
#include <QtTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;
using testing_support::RecordFormFixture;

class TestRecordListModel : public QObject
{
    Q_OBJECT

private slots:
    void listDate_data();
    void listDate();
    void headersAndColumns();
    void rowShowsRecordOneFurther();
    void everyCellHasItsValueAsTip();
    void unsetBirthShowsYearBelow1900();
    void readsTheListedFileWhileAnotherIsCurrent();
    void refillFollowsAddedRecords();
    void refillSetsReturnRecordAndKeepsCurrent();
    void totalHint();
    void longListComesInBatches();
};

// The rows cover both sides of zero padding: month 3 and day 5 must become 03 and 05, while 12/13
// and 10/10 must pass through without an extra zero. The time of day must leave no trace in the
// text.
void TestRecordListModel::listDate_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded month and day") << QDateTime(QDate(2003, 3, 5), QTime(8, 0)) << u"2003/03/05"_s;
    QTest::newRow("two-digit month and day") << QDateTime(QDate(2003, 12, 13), QTime(21, 3)) << u"2003/12/13"_s;
    // A null QTime beside a valid date makes QDateTime take midnight, so this row still holds a
    // valid value.
    QTest::newRow("tenth") << QDateTime(QDate(2024, 10, 10), QTime()) << u"2024/10/10"_s;
}

void TestRecordListModel::listDate()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, expected);
    QCOMPARE(record_form::RecordListModel::listDate(value), expected);
}

void TestRecordListModel::headersAndColumns()
{
    RecordFormFixture f;
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    f.login();
    const auto &model = f.form->listModel();
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"姓名"_s);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"出生时间"_s);
    // This compares addresses: the view must show the very model the form hands out, otherwise the
    // checks made through listModel() in the other tests would say nothing about what is on
    // screen.
    QCOMPARE(f.form->view().超级列表框1->model(), &model);
    QCOMPARE(f.form->view().超级列表框1->columnWidth(0), 50);
    QCOMPARE(f.form->view().超级列表框1->columnWidth(1), 72);
}

// Row numbers count from 0 and record numbers from 1, so row n shows record n + 1. The register
// already holds 示范一 as record 1, which puts the two added records at rows 1 and 2.
void TestRecordListModel::rowShowsRecordOneFurther()
{
    RecordFormFixture f;
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    f.addRecord({{u"新生儿姓名"_s, u"王小明"_s}, {u"出生时间"_s, QDateTime(QDate(2003, 3, 5), QTime(6, 30))}});
    f.addRecord({{u"新生儿姓名"_s, u"李芳"_s}, {u"出生时间"_s, QDateTime(QDate(2021, 11, 2), QTime(0, 0))}});
    f.login();
    const auto &model = f.form->listModel();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.index(0, 0).data().toString(), u"示范一"_s);
    QCOMPARE(model.index(0, 1).data().toString(), u"2003/12/13"_s);
    QCOMPARE(model.index(1, 0).data().toString(), u"王小明"_s);
    QCOMPARE(model.index(1, 1).data().toString(), u"2003/03/05"_s);
    QCOMPARE(model.index(2, 0).data().toString(), u"李芳"_s);
    QCOMPARE(model.index(2, 1).data().toString(), u"2021/11/02"_s);
    // With three records the last valid row is 2, so row 3 must give an invalid index and not a
    // blank line.
    QVERIFY(!model.index(3, 0).isValid());
}

void TestRecordListModel::everyCellHasItsValueAsTip()
{
    RecordFormFixture f;
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    f.addRecord({{u"新生儿姓名"_s, u"王丽之女"_s}, {u"出生时间"_s, QDateTime(QDate(2003, 3, 5), QTime(6, 30))}});
    f.login();
    const auto &model = f.form->listModel();
    for (int row = 0; row < model.rowCount(); ++row)
        for (int column = 0; column < model.columnCount(); ++column)
            QCOMPARE(model.index(row, column).data(Qt::ToolTipRole), model.index(row, column).data());

    // The name column is 50 px: the clerk reads a four-character name in the tip.
    QTreeView *list = f.form->view().超级列表框1;
    // Row 1 is the added record with the four-character name. visualRect answers in viewport
    // coordinates, which is why the help event below goes to the viewport and not to the tree view
    // itself.
    const QRect cell = list->visualRect(model.index(1, 0));
    QVERIFY(cell.isValid());
    QHelpEvent hover(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(list->viewport(), &hover);
    // The tip text is polled for, since QToolTip::text() stays empty until a tip is really
    // visible.
    QTRY_COMPARE(QToolTip::text(), u"王丽之女"_s);
    // The tip is global to the application; left open, its text could be mistaken for the result
    // of a later check.
    QToolTip::hideText();
}

void TestRecordListModel::unsetBirthShowsYearBelow1900()
{
    RecordFormFixture f;
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    f.addRecord({{u"出生时间"_s, QVariant()}});
    f.login();
    // Row 1 is the record added without a birth time. The part before the first slash is the year,
    // and a year below 1900 tells the clerk at a glance that no real date is stored.
    const QString shown = f.form->listModel().index(1, 1).data().toString();
    QVERIFY2(shown.section(u'/', 0, 0).toInt() < 1900, qPrintable(shown));
}

void TestRecordListModel::readsTheListedFileWhileAnotherIsCurrent()
{
    RecordFormFixture f;
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    f.addRecord({{u"新生儿姓名"_s, u"张伟"_s}});
    f.login();
    // Work on the template moves nothing the list reads.
    f.context->engine.file(u"mr"_s).first();
    QCOMPARE(f.form->listModel().index(1, 0).data().toString(), u"张伟"_s);
    // The list reads the register and not whichever file was used last; the register's current
    // record must also still be the one shown after login.
    QCOMPARE(f.context->登记.记录号(), 1);
}

void TestRecordListModel::refillFollowsAddedRecords()
{
    RecordFormFixture f;
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    f.login();
    QCOMPARE(f.form->listModel().rowCount(), 1);
    f.addRecord({{u"新生儿姓名"_s, u"赵磊"_s}});
    // Adding the record writes to the file only. This call makes the list count the records again,
    // so the row count goes from 1 to 2 and the new name can be read at row 1.
    f.context->登记.重新显示登记册(1);
    QCOMPARE(f.form->listModel().rowCount(), 2);
    QCOMPARE(f.form->listModel().index(1, 0).data().toString(), u"赵磊"_s);
}

void TestRecordListModel::refillSetsReturnRecordAndKeepsCurrent()
{
    RecordFormFixture f;
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    f.addRecord({});
    f.addRecord({});
    f.login();
    // The cursor is set to record 2 first, so the check of the record number below fails if
    // filling the three rows drags the cursor along to another record.
    f.context->engine.file(u"sj"_s).moveTo(2);
    f.context->登记.重新显示登记册(2);
    // The argument given to the refill is kept as the record to return to, which undoing an
    // addition later relies on.
    QCOMPARE(f.context->登记.返回记录号(), 2);
    QCOMPARE(f.context->登记.记录号(), 2);
    QCOMPARE(f.form->listModel().rowCount(), 3);
}

void TestRecordListModel::totalHint()
{
    RecordFormFixture f;
    QVERIFY2(f.isReady(), qPrintable(f.failure()));
    f.addRecord({});
    f.login();
    // One record from the fixture plus one added makes 2. The counter reads current record over
    // total, so after login it stands at 1/2.
    QCOMPARE(f.form->view().提示3->text(), u"共有2条记录！"_s);
    QCOMPARE(f.counter, u" 记录数：1/2"_s);
}

void TestRecordListModel::longListComesInBatches()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"sj.kx"_s);
    store::RecordEngine engine;
    QVERIFY(engine.create(path, store::schema::证明字段()));
    {
        // The rows are inserted through a separate SQLite connection in one statement, since
        // adding ten thousand records one by one would make the test slow.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // The recursive query counts i from 1 to 10000, so record k gets the name 婴k. Later checks
        // can therefore tell from a name alone which record a row has read.
        const int rc = sqlite3_exec(db,
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                                    "INSERT INTO kx_records (\"新生儿姓名\", \"出生时间\") "
                                    "SELECT '婴' || i, '2003-12-13 21:03:00' FROM n",
                                    nullptr, nullptr, nullptr);
        // The connection is closed before the result is compared, because a failing QCOMPARE
        // returns at once and would leave it open.
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
    }
    QVERIFY(engine.open(path));

    record_form::RecordListModel model(engine);
    QTreeView list;
    list.setModel(&model);
    list.resize(143, 400);
    list.show();
    model.refill(u"sj"_s);
    // The view is given a first batch, not the whole file.
    QCOMPARE(model.rowCount(), 4096);
    // An empty parent index means the top level of the list, the only level checked here. More
    // rows must still be on offer after the first 4096 of 10000.
    QVERIFY(model.canFetchMore({}));
    QCOMPARE(model.index(4095, 0).data().toString(), u"婴4096"_s);

    // Scrolled to the bottom, as a clerk drags the bar, the list grows.
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QScrollBar *bar = list.verticalScrollBar();
    // The scroll range is worked out when the view lays out its rows, so the test waits for it.
    // Setting the bar earlier would leave it at 0 and fetch nothing.
    QTRY_VERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    QVERIFY(model.rowCount() > 4096);
    // Five drags are the upper limit, so a model that goes on offering rows without adding any
    // fails the count below and does not hang the test.
    for (int drag = 0; drag < 5 && model.canFetchMore({}); ++drag) {
        // Pending layout work has to run first, so that the bar's maximum takes in the rows just
        // added; otherwise the next drag would stop at the old end.
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
    }
    QCOMPARE(model.rowCount(), 10000);
    QVERIFY(!model.canFetchMore({}));
    QCOMPARE(model.index(9999, 0).data().toString(), u"婴10000"_s);
    QCOMPARE(model.index(9999, 1).data().toString(), u"2003/12/13"_s);
    // Row 5000 lies beyond the first batch and is read after the last row, so the model must also
    // find its record when going backwards: 5000 + 1 gives 婴5001.
    QCOMPARE(model.index(5000, 0).data().toString(), u"婴5001"_s);
}

// The test class with Q_OBJECT is declared in this source file and has no header, so the moc
// output has to be included here for the program to link.
QTEST_MAIN(TestRecordListModel)
#include "test_record_list_model.moc"
