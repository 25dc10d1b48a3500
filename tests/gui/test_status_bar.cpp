/*
 * Checks what the main window writes into its three status panels: the record counter in panel 0,
 * the operator in panel 1 and the time in panel 2. Each test builds its own ShellFixture, so no
 * window or clock setting passes from one test to the next. It then drives the window by a fake
 * clock, a timer signal, a login or a signal from the record form, and reads the label back. The
 * _data slots supply the rows that the slots of the same name fetch.
 */
#include "app/clock_text.h"
#include "app/main_window.h"
#include "record_form/record_form.h"
#include "support/gui/shell_fixture.h"

#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::ShellFixture;

class TestStatusBar : public QObject
{
    Q_OBJECT

private slots:
    void clockText_data();
    void clockText();
    void timerTickReadsTheClock();
    void clockTicksBeforeLogin();
    void operatorPanelAfterLogin_data();
    void operatorPanelAfterLogin();
    void counterPanelShowsLongRegistersWhole_data();
    void counterPanelShowsLongRegistersWhole();
};

void TestStatusBar::clockText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("panel");
    QTest::newRow("afternoon") << QTime(14, 0, 9) << u" 现在时间：14：00：09"_s;
    QTest::newRow("midnight") << QTime(0, 0, 0) << u" 现在时间：0：00：00"_s;
    // The hour has no leading zero while minutes and seconds are padded to two digits, so 9, 5, 3
    // becomes 9：05：03. The colons are full-width and the text begins with a space.
    QTest::newRow("morning") << QTime(9, 5, 3) << u" 现在时间：9：05：03"_s;
    QTest::newRow("ten past ten") << QTime(10, 10, 10) << u" 现在时间：10：10：10"_s;
    QTest::newRow("last second") << QTime(23, 59, 59) << u" 现在时间：23：59：59"_s;
}

void TestStatusBar::clockText()
{
    QFETCH(QTime, time);
    QFETCH(QString, panel);
    ShellFixture f;
    QVERIFY(f.ok());
    // The fake clock has to be set before the handler runs, because the handler reads the time at
    // that moment. The date plays no part in the expected text.
    f.fake.clock.set(QDateTime(QDate(2026, 12, 13), time));
    f.window->时钟1_周期事件();
    QCOMPARE(f.window->状态面板(2)->text(), panel);
    QCOMPARE(u" 现在时间："_s + app::时钟文字(time), panel);
}

void TestStatusBar::timerTickReadsTheClock()
{
    ShellFixture f;
    QVERIFY(f.ok());
    f.fake.clock.set(QDateTime(QDate(2026, 1, 2), QTime(8, 59, 58)));
    // A tick as the timer delivers it.
    QVERIFY(QMetaObject::invokeMethod(f.window->时钟1(), "timeout"));
    QCOMPARE(f.window->状态面板(2)->text(), u" 现在时间：8：59：58"_s);
    // Two seconds after 8：59：58 the carry runs through seconds, minutes and hour, giving 9：00：00.
    // A panel that did not read the clock again on the second tick would still show the first
    // time.
    f.fake.clock.advanceSeconds(2);
    QVERIFY(QMetaObject::invokeMethod(f.window->时钟1(), "timeout"));
    QCOMPARE(f.window->状态面板(2)->text(), u" 现在时间：9：00：00"_s);
}

void TestStatusBar::clockTicksBeforeLogin()
{
    ShellFixture f;
    QVERIFY(f.ok());
    QVERIFY(!f.window->isVisible());
    QVERIFY(QMetaObject::invokeMethod(f.window->时钟1(), "timeout"));
    // 14：00：09 is the time the fixture's clock starts with, as this test sets none. The counter
    // and operator panels stay empty until someone logs in.
    QCOMPARE(f.window->状态面板(2)->text(), u" 现在时间：14：00：09"_s);
    QCOMPARE(f.window->状态面板(0)->text(), QString());
    QCOMPARE(f.window->状态面板(1)->text(), QString());
}

void TestStatusBar::operatorPanelAfterLogin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("panel");
    // An administrator's text starts with a space and an ordinary user's does not; QCOMPARE is
    // exact, so the space counts.
    QTest::newRow("administrator") << u"王丽"_s << u"管理员"_s << u" 操作员：王丽"_s;
    QTest::newRow("ordinary user") << u"张三"_s << u"普通用户"_s << u"操作员：张三"_s;
    QTest::newRow("any other type counts as ordinary") << u"李四"_s << QString() << u"操作员：李四"_s;
}

void TestStatusBar::operatorPanelAfterLogin()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, panel);
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(name, type);
    QCOMPARE(f.window->状态面板(1)->text(), panel);
}

void TestStatusBar::counterPanelShowsLongRegistersWhole_data()
{
    QTest::addColumn<QString>("counter");
    QTest::addColumn<bool>("widened");
    QTest::newRow("small register keeps the panel's width") << u" 记录数：3/17"_s << false;
    QTest::newRow("a hundred thousand") << u" 记录数：1/100000"_s << true;
    QTest::newRow("two hundred thousand, last") << u" 记录数：200000/200000"_s << true;
    QTest::newRow("a million, first") << u" 记录数：1/1000000"_s << true;
    QTest::newRow("a million, last") << u" 记录数：1000000/1000000"_s << true;
}

void TestStatusBar::counterPanelShowsLongRegistersWhole()
{
    QFETCH(QString, counter);
    QFETCH(bool, widened);
    ShellFixture f;
    QVERIFY(f.ok());
    f.logIn(u"王丽"_s, u"管理员"_s);
    QLabel *panel = f.window->状态面板(0);
    QLabel *operatorPanel = f.window->状态面板(1);
    // Taken after login but before the counter changes, this sum is the reference for the later
    // check that one panel gains what the other loses.
    const int together = panel->width() + operatorPanel->width();

    emit f.window->form().recordCounterChanged(counter);
    QCOMPARE(panel->text(), counter);
    // The whole text inside the frame, whatever the font.
    const int room = panel->contentsRect().width() - 2 * panel->margin();
    QVERIFY2(panel->fontMetrics().horizontalAdvance(counter) <= room,
             qPrintable(u"%1 px for %2 px of text"_s.arg(room).arg(panel->fontMetrics().horizontalAdvance(counter))));
    if (!widened)
        QCOMPARE(panel->width(), 106);
    // The bar stays within the window: the operator panel gives the room up.
    QCOMPARE(panel->width() + operatorPanel->width(), together);
    // Moving about in the same register does not make the panel jump.
    const int width = panel->width();
    // Keeps the text up to the full-width colon and the total after the slash, and puts 2 between
    // them: 200000/200000 becomes 2/200000. That text is much shorter, so the width has to follow
    // the register's total and not the current record number.
    emit f.window->form().recordCounterChanged(counter.left(counter.indexOf(u'：') + 1) + u"2/"_s +
                                               counter.mid(counter.indexOf(u'/') + 1));
    QCOMPARE(panel->width(), width);
}

QTEST_MAIN(TestStatusBar)
#include "test_status_bar.moc"
