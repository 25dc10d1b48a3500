// 工具 > 数据检查…: the clerk checks the records in view, sorts the findings,
// double-clicks one to see its record and exports the list.
#include "data_check/data_check_window.h"
#include "data_check/data_check_window_opener.h"
#include "record_form/record_form.h"
#include "record_form/record_form_view.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/schema.h"
#include "support/core/csv_reader.h"
#include "support/core/real_identity_numbers.h"
#include "support/gui/shell_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::choose;
using testing_support::ShellFixture;

namespace {

// A register of three: the first-run record with real identity numbers, 二号
// weighing 9000 g, and 三号 on 二号's form number.
class CheckShell : public ShellFixture
{
public:
    // The register is built in full before any test logs in. A record starts from the sample
    // values and overrides just the fields named for it, so the check reports nothing beyond the
    // faults planted here.
    CheckShell()
        : ShellFixture({}, [](app::WindowOpeners &openers) { openers.数据检查窗口 = &data_check::打开数据检查窗口; })
    {
        // On this early return m_ready stays false, so ready() reports the failure before a test
        // touches a half-built register.
        if (!ok())
            return;
        m_ready = testing_support::giveFirstRecordRealIdentityNumbers(*context).isEmpty();
        store::RecordHandle sj = context->engine.file(store::别名::sj);
        const QList<QVariantMap> records{
            {{u"新生儿姓名"_s, u"二号"_s},
             {u"体重"_s, u"9000"_s},
             {u"出生证编号"_s, u"N0002"_s},
             {u"出生编号"_s, u"2"_s}},
            {{u"新生儿姓名"_s, u"三号"_s}, {u"出生证编号"_s, u"N0002"_s}, {u"出生编号"_s, u"3"_s}},
        };
        // The increment inside the loop dates the records three days apart: day goes 1 to 4 for 二号
        // and 4 to 7 for 三号, giving 4 and 7 November 2003.
        int day = 1;
        // The map is taken by value because identity numbers and a birth time are added to it for
        // this record.
        for (QVariantMap changes : records) {
            changes.insert(testing_support::realIdentityNumbers());
            changes.insert(u"出生时间"_s, QDateTime(QDate(2003, 11, day += 3), QTime(8, 0)));
            // Fields are matched by name and written by position, so the record follows the
            // schema's order. A field absent from the map keeps its sample value.
            QVariantList values = store::schema::示范记录();
            const store::FieldList fields = store::schema::证明字段();
            for (qsizetype i = 0; i < fields.size(); ++i)
                if (changes.contains(fields.at(i).name))
                    values[i] = changes.value(fields.at(i).name);
            // add() stands first in the condition so that it runs even after an earlier failure,
            // and one failure keeps m_ready false.
            m_ready = sj.add(values) && m_ready;
        }
        // Goes back to the first record, since doubleClickShowsTheRecord expects to start on
        // record 1 and then see the move to 3.
        sj.first();
    }

    bool ready() const { return ok() && m_ready; }

    // Chooses 工具 > 数据检查…, lets `inWindow` act on the open window once
    // its check has ended, and returns after the window has closed.
    void check(const std::function<void(data_check::数据检查窗口 &)> &inWindow)
    {
        // The menu choice blocks while the modal window is open, so the work is done from a timer
        // that fires inside the window's own event loop. The flag also tells afterwards whether
        // the window was ever reached.
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *window = dynamic_cast<data_check::数据检查窗口 *>(QApplication::activeModalWidget());
            if (!window || acted)
                return;
            // The check counts as ended when 取消 is disabled and the result label has text. Acting
            // sooner would read an incomplete list of findings.
            if (window->findChild<QPushButton *>(u"取消"_s)->isEnabled() ||
                window->findChild<QLabel *>(u"检查结果"_s)->text().isEmpty())
                return;
            // Set before the callback runs: the callback can process events, and another tick of
            // the timer must not enter it a second time.
            acted = true;
            inWindow(*window);
            // A double-click on a finding may have closed the window already. Otherwise it is
            // closed here, also after a failed comparison in the callback, which leaves just that
            // lambda; without this the menu choice would not return.
            if (window->isVisible())
                QTest::mouseClick(window->findChild<QPushButton *>(u"关闭"_s), Qt::LeftButton);
        });
        poll.start();
        QVERIFY(choose(menuItem(u"菜单数据检查"_s)));
        QVERIFY(acted);
    }

private:
    bool m_ready = false;
};

// Reads the displayed text through the table's own model, row by row from the top, so the result
// also shows the current sort order.
QStringList column(const QTableView &table, int column)
{
    QStringList values;
    for (int row = 0; row < table.model()->rowCount(); ++row)
        values << table.model()->index(row, column).data().toString();
    return values;
}

} // namespace

// Each test builds its own CheckShell, so a record added or a position changed in one is not seen
// by the next.
class TestDataCheckWindow : public QObject
{
    Q_OBJECT

private slots:
    void anOrdinaryClerkChecksTheRegister()
    {
        CheckShell f;
        QVERIFY(f.ready());
        f.logIn(u"张三"_s, u"普通用户"_s);
        f.check([](data_check::数据检查窗口 &window) {
            QCOMPARE(window.findChild<QLabel *>(u"检查范围"_s)->text(), u"检查范围：全部记录，共3条"_s);
            // The three findings are the 9000 g weight of 二号 and the form number N0002, which is
            // reported once for 二号 and once for 三号.
            QCOMPARE(window.findChild<QLabel *>(u"检查结果"_s)->text(), u"共检查3条记录，发现3个问题。"_s);
            const auto *table = window.findChild<QTableView *>(u"问题列表"_s);
            QCOMPARE(column(*table, 0), (QStringList{u"2"_s, u"2"_s, u"3"_s}));
            QCOMPARE(column(*table, 3), (QStringList{u"体重"_s, u"出生证编号"_s, u"出生证编号"_s}));

            // A click on the header sorts by that column: the latest record first.
            const QHeaderView *header = table->horizontalHeader();
            const QPoint 记录号 = QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2);
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, 记录号);
            // The first click may sort in ascending order, which gives 2, 2, 3. A second click
            // then reverses it to 3, 2, 2, so the test does not depend on the initial direction.
            if (header->sortIndicatorOrder() == Qt::AscendingOrder)
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, 记录号);
            QCOMPARE(column(*table, 0), (QStringList{u"3"_s, u"2"_s, u"2"_s}));
        });
    }

    void doubleClickShowsTheRecord()
    {
        CheckShell f;
        QVERIFY(f.ready());
        f.logIn(u"王丽"_s, u"管理员"_s);
        QCOMPARE(f.context->登记.记录号(), 1);
        f.check([](data_check::数据检查窗口 &window) {
            auto *table = window.findChild<QTableView *>(u"问题列表"_s);
            // Row 2 is the last of the three findings and column 2 holds the child's name.
            const QModelIndex third = table->model()->index(2, 2); // 三号
            QCOMPARE(third.data().toString(), u"三号"_s);
            const QPoint where = table->visualRect(third).center();
            // A plain click comes first to make the cell current, then the double-click lands on
            // the same point.
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, where);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, where);
        });
        QCOMPARE(f.context->登记.记录号(), 3);
        // The data file's own position must follow the form to the third record, not just the
        // number it shows.
        QCOMPARE(f.context->engine.file(store::别名::sj).readText(u"新生儿姓名"_s), u"三号"_s);
    }

    // A finding double-clicked while a new certificate is typed: the new
    // record is dropped only when the clerk says so, and is never saved over
    // the finding's record.
    void doubleClickWhileAddingAsksFirst()
    {
        CheckShell f;
        QVERIFY(f.ready());
        f.logIn(u"王丽"_s, u"管理员"_s);
        QVERIFY(choose(f.toolbar(0))); // 添加
        // The box belongs to the main window's form, so the pointer stays good through both
        // openings of the check window.
        QLineEdit *name = f.window->form().view().edit(u"新生儿姓名"_s);
        QTest::keyClicks(name, u"xin"_s);
        const auto doubleClickThird = [](data_check::数据检查窗口 &window) {
            auto *table = window.findChild<QTableView *>(u"问题列表"_s);
            const QPoint where = table->visualRect(table->model()->index(2, 2)).center();
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, where);
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, where);
        };

        // The answer is queued beforehand because the question appears while check() is still
        // running. With No, the adding mode and the typed xin must both survive.
        f.fake.messages.answerNext(platform::Answer::No);
        f.check(doubleClickThird);
        QCOMPARE(f.fake.messages.texts(), QStringList{u"新增的记录还没有保存，确实要放弃吗？"_s});
        // No is the default button, so a stray Enter keeps the unsaved record.
        QCOMPARE(f.fake.messages.shown().first().defaultButton, platform::Answer::No);
        QCOMPARE(f.context->登记.编辑状态(), session::EditMode::新增);
        QCOMPARE(name->text(), u"xin"_s);

        f.fake.messages.clear();
        f.fake.messages.answerNext(platform::Answer::Yes);
        f.check(doubleClickThird);
        // With Yes the addition ends, the form moves to record 3 and the same name box shows the
        // stored 三号 in place of xin.
        QCOMPARE(f.context->登记.编辑状态(), session::EditMode::浏览);
        QCOMPARE(f.context->登记.记录号(), 3);
        QCOMPARE(name->text(), u"三号"_s);
        // Nothing left to save: the register still holds three records.
        QVERIFY(!f.menuItem(u"菜单保存"_s)->isEnabled());
        QCOMPARE(f.context->登记.登记记录数(), 3);
    }

    // The chosen name's suffix picks the kind; a name without one is a spreadsheet.
    void findingsAreExported_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("CSV") << u"检查结果.csv"_s << u"检查结果.csv"_s;
        QTest::newRow("no suffix: XLSX") << u"检查结果"_s << u"检查结果.xlsx"_s;
    }

    void findingsAreExported()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        CheckShell f;
        QVERIFY(f.ready());
        f.logIn(u"王丽"_s, u"管理员"_s);
        // The file dialog's answer is queued before the window opens, since 导出 asks for it from
        // inside.
        f.fake.files.nextFileName(QDir(f.root()).filePath(chosen));
        f.check([](data_check::数据检查窗口 &window) {
            QTest::mouseClick(window.findChild<QPushButton *>(u"导出"_s), Qt::LeftButton);
        });
        QCOMPARE(f.fake.files.filters.last(), u"XLSX文件 (*.xlsx);;CSV文件 (*.csv)"_s);
        QFile file(QDir(f.root()).filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        if (written.endsWith(u".csv"_s)) {
            const auto rows = testing_support::readCsv(file.readAll());
            QVERIFY(rows);
            // One heading row and three findings make four rows, so row 1 is the first finding,
            // the weight of 二号.
            QCOMPARE(rows->size(), 4);
            QCOMPARE(rows->at(1).value(2), u"二号"_s);
        } else {
            QCOMPARE(file.read(2), QByteArray("PK")); // a zip: the XLSX container
        }
        QCOMPARE(f.fake.messages.shown().last().title, u"导出完成"_s);
        // Confirms that the queued file name was really asked for.
        QVERIFY(f.fake.files.allAnswersUsed());
    }
};

QTEST_MAIN(TestDataCheckWindow)
#include "test_data_check_window.moc"
