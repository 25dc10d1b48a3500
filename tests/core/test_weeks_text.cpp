/*
 * Runs store::weeks::read over a table of texts, one call of forms per row of forms_data, and
 * checks the weeks and days read or that the text is refused.
 */
#include "store/weeks_text.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestWeeksText : public QObject
{
    Q_OBJECT

private slots:
    void forms_data();
    void forms();
};

void TestWeeksText::forms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("weeks"); // -1: not read
    QTest::addColumn<int>("days");
    QTest::newRow("weeks") << u"39"_s << 39 << 0;
    QTest::newRow("weeks and days") << u"36+5"_s << 36 << 5;
    QTest::newRow("with 周") << u"39周"_s << 39 << 0;
    QTest::newRow("36+5周") << u"36+5周"_s << 36 << 5;
    QTest::newRow("36周5天") << u"36周5天"_s << 36 << 5;
    QTest::newRow("36周+5") << u"36周+5"_s << 36 << 5;
    // The plus sign is full-width here as well as the digits, so both have to be recognised.
    QTest::newRow("full-width") << u"３６＋５"_s << 36 << 5;
    QTest::newRow("blanks around") << u" 40 "_s << 40 << 0;
    // The fraction is dropped: 36.9 gives 36 weeks and 0 days, neither rounded up to 37 nor taken
    // as 9 days.
    QTest::newRow("a fraction") << u"36.9"_s << 36 << 0;
    QTest::newRow("empty") << QString() << -1 << 0;
    QTest::newRow("days without a mark") << u"39周5"_s << -1 << 0;
    // Days run from 0 to 6; a seventh is refused, not carried over into week 37.
    QTest::newRow("seven days") << u"36+7"_s << -1 << 0;
    QTest::newRow("words") << u"足月"_s << -1 << 0;
    QTest::newRow("plus alone") << u"39+"_s << -1 << 0;
    QTest::newRow("three digits") << u"390"_s << -1 << 0;
}

void TestWeeksText::forms()
{
    QFETCH(QString, text);
    QFETCH(int, weeks);
    QFETCH(int, days);
    // Held in a variable because the string_view below points into these bytes.
    const QByteArray utf8 = text.toUtf8();
    const auto read = store::weeks::read(std::string_view(utf8.constData(), size_t(utf8.size())));
    QCOMPARE(read.has_value(), weeks >= 0);
    if (read) {
        QCOMPARE(read->weeks, weeks);
        QCOMPARE(read->days, days);
    }
}

QTEST_GUILESS_MAIN(TestWeeksText)
#include "test_weeks_text.moc"
