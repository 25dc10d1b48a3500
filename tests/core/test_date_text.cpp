/*
 * Checks store::dates in both directions: date values to Chinese display text, typed text to
 * values, and values to their storage text and back. The cases share one rule: a missing,
 * unreadable or pre-1900 date becomes dates::unset(), a valid value in 1899, not a null QDateTime.
 * Each _data slot fills the rows that the slot of the same base name fetches, one run per row.
 */
#include "store/date_text.h"

#include <QTest>

using namespace Qt::StringLiterals;
namespace dates = store::dates;

class TestDateText : public QObject
{
    Q_OBJECT

private slots:
    void unsetIsBefore1900();
    void dateTimeText_data();
    void dateTimeText();
    void parse_data();
    void parse();
    void storage_data();
    void storage();
};

void TestDateText::unsetIsBefore1900()
{
    QVERIFY(dates::unset().isValid());
    QVERIFY(dates::unset().date().year() < 1900);
    QVERIFY(dates::isUnset(dates::unset()));
    // A null QDateTime counts as unset too, while the first minute of 1900 below already counts as
    // a real date.
    QVERIFY(dates::isUnset(QDateTime()));
    QVERIFY(!dates::isUnset(QDateTime(QDate(1900, 1, 1), QTime(0, 0))));
    QCOMPARE(dates::dateText(QDate(2003, 12, 13)), u"2003年12月13日"_s);
    QCOMPARE(dates::dateText(QDate(2004, 1, 5)), u"2004年1月5日"_s);
}

void TestDateText::dateTimeText_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("hour and minute") << QDateTime(QDate(2003, 12, 13), QTime(21, 3)) << u"2003年12月13日21时3分"_s;
    QTest::newRow("midnight shows the date only") << QDateTime(QDate(2003, 12, 13), QTime(0, 0)) << u"2003年12月13日"_s;
    // Once there is a time part, zero minutes are still written: 08:00:05 gives 8时0分5秒, without
    // leading zeros.
    QTest::newRow("seconds when not zero")
        << QDateTime(QDate(2004, 2, 9), QTime(8, 0, 5)) << u"2004年2月9日8时0分5秒"_s;
    // Formatting does not blank an unset value; a caller that wants an empty field must test
    // isUnset() first.
    QTest::newRow("unset keeps its own year") << dates::unset() << u"1899年12月30日"_s;
}

void TestDateText::dateTimeText()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(dates::dateTimeText(value), text);
}

void TestDateText::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("value");

    const QDateTime birth(QDate(2003, 12, 13), QTime(21, 3));
    QTest::newRow("chinese date-time") << u"2003年12月13日21时3分"_s << birth;
    QTest::newRow("chinese with seconds")
        << u"2003年12月13日21时3分5秒"_s << QDateTime(QDate(2003, 12, 13), QTime(21, 3, 5));
    QTest::newRow("chinese date") << u"2003年12月13日"_s << QDateTime(QDate(2003, 12, 13), QTime(0, 0));
    QTest::newRow("iso") << u"2003-12-13 21:03"_s << birth;
    QTest::newRow("iso with seconds") << u"2003-12-13 21:03:05"_s << QDateTime(QDate(2003, 12, 13), QTime(21, 3, 5));
    QTest::newRow("iso with T") << u"2003-12-13T21:03:00"_s << birth;
    QTest::newRow("slashes") << u"2003/12/13 21:03"_s << birth;
    QTest::newRow("iso date") << u"2003-12-13"_s << QDateTime(QDate(2003, 12, 13), QTime(0, 0));
    QTest::newRow("surrounding blanks") << u"  2003年12月13日21时3分 "_s << birth;
    QTest::newRow("blank") << u"   "_s << dates::unset();
    QTest::newRow("empty") << QString() << dates::unset();
    QTest::newRow("unreadable") << u"昨天"_s << dates::unset();
    // The text has the right form but names no calendar day, so the result is unset and does not
    // roll over into March.
    QTest::newRow("no such day") << u"2003年2月30日"_s << dates::unset();
    QTest::newRow("no such hour") << u"2003-12-13 25:00"_s << dates::unset();
    // This is the text dateTimeText() gives for unset(), so showing an unset value and parsing it
    // again ends at unset.
    QTest::newRow("before 1900") << u"1899年12月30日"_s << dates::unset();
}

void TestDateText::parse()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, value);
    QCOMPARE(dates::parse(text), value);
}

void TestDateText::storage_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("stored");

    QTest::newRow("date-time") << QDateTime(QDate(2003, 12, 13), QTime(21, 3, 5)) << u"2003-12-13 21:03:05"_s;
    QTest::newRow("midnight") << QDateTime(QDate(2024, 1, 2), QTime(0, 0)) << u"2024-01-02 00:00:00"_s;
    QTest::newRow("unset stored as nothing") << dates::unset() << QString();
}

void TestDateText::storage()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, stored);

    // One row checks both directions, so the stored text must keep what the display drops:
    // midnight is written out as 00:00:00.
    QCOMPARE(dates::toStorage(value), stored);
    QCOMPARE(dates::fromStorage(stored), value);
}

QTEST_GUILESS_MAIN(TestDateText)
#include "test_date_text.moc"
