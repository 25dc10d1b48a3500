/*
 * Checks how a query condition is cleaned, worded and turned into a predicate on a field value.
 * The slots ending in _data fill a table, and Qt Test then runs the slot of the same name once per
 * row, fetching the columns by name. Conditions are built by hand through textCondition and
 * dateCondition, so no dialog or record file is involved. Field positions are written as bare
 * numbers in the rows, which is why fieldTable pins the order of the field table.
 */
#include "query/core/query_condition.h"
#include "query/core/query_fields.h"
#include "store/date_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Fills both forms of the input: the text as typed, which the wording shows, and the text without
// spaces, which the predicate compares. A condition with only one of them set would pass half of
// these tests.
query::查询条件 textCondition(int index, const QString &typed)
{
    query::查询条件 condition;
    condition.字段序号 = index;
    condition.输入文字 = typed;
    condition.内容 = query::去掉空格(typed);
    return condition;
}

// Leaves the text members empty, since the birth time field is matched by its two dates alone.
query::查询条件 dateCondition(const QDateTime &from, const QDateTime &to)
{
    query::查询条件 condition;
    condition.字段序号 = query::出生时间序号;
    condition.从 = from;
    condition.至 = to;
    return condition;
}

} // namespace

class TestQueryCondition : public QObject
{
    Q_OBJECT

private slots:
    void fieldTable();
    void valueCheck_data();
    void valueCheck();
    void conditionText_data();
    void conditionText();
    void textPredicate_data();
    void textPredicate();
    void dateRange_data();
    void dateRange();
    void dateRangeText();
};

void TestQueryCondition::fieldTable()
{
    QStringList items;
    for (const query::查询字段 &field : query::查询字段表())
        items << field.项目;
    // The order is part of the contract: the rows below rely on 0 being the child's name, 2 the
    // sex, 4 and 5 the parents and 7 the issue date.
    QCOMPARE(items, (QStringList{u"新生儿姓名"_s, u"出生时间"_s, u"性别"_s, u"健康状况"_s, u"母亲姓名"_s, u"父亲姓名"_s,
                                 u"出生医院"_s, u"签发日期"_s}));
    QCOMPARE(query::查询字段表().at(query::出生时间序号).类别, query::条件类别::日期范围);
}

void TestQueryCondition::valueCheck_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("value");

    QTest::newRow("plain") << u"张三"_s << 0 << true << u"张三"_s;
    QTest::newRow("half-width spaces everywhere") << u" 张 三 "_s << 0 << true << u"张三"_s;
    QTest::newRow("full-width spaces") << u"　张　三　"_s << 4 << true << u"张三"_s;
    // Two kinds of space were typed, so the input is not empty and passes, yet nothing is left
    // once they are removed.
    QTest::newRow("spaces only pass as empty") << u" 　 "_s << 0 << true << QString();
    QTest::newRow("empty refused") << QString() << 0 << false << QString();
    QTest::newRow("empty refused for a date text field") << QString() << 7 << false << QString();
    // Index 1 is the date range, which needs no text, so an empty box passes and hands back the
    // earlier value given as the third argument.
    QTest::newRow("empty with the date range keeps the old value") << QString() << 1 << true << u"上次"_s;
    QTest::newRow("text left in a hidden box still counts") << u"李 四"_s << 1 << true << u"李四"_s;
}

void TestQueryCondition::valueCheck()
{
    QFETCH(QString, typed);
    QFETCH(int, index);
    QFETCH(bool, passes);
    QFETCH(QString, value);

    const std::optional<QString> result = query::检查查询内容(typed, index, u"上次"_s);
    QCOMPARE(result.has_value(), passes);
    // A refused input has no value, and dereferencing an empty optional is undefined, so the value
    // is compared only after a pass.
    if (passes)
        QCOMPARE(*result, value);
}

void TestQueryCondition::conditionText_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("second");
    QTest::addColumn<QString>("expected");

    // The wording uses a shorter label than the field table, whose entry 0 is 新生儿姓名.
    QTest::newRow("name is labelled 姓名") << 0 << u"张三"_s << false << u"[姓名]等于[张三]"_s;
    QTest::newRow("spaces kept") << 0 << u" 张 三"_s << false << u"[姓名]等于[ 张 三]"_s;
    QTest::newRow("second condition") << 2 << u"女"_s << true << u"且[性别]等于[女]"_s;
    QTest::newRow("health") << 3 << u"良好"_s << false << u"[健康状况]等于[良好]"_s;
    QTest::newRow("mother") << 4 << u"王芳"_s << true << u"且[母亲姓名]等于[王芳]"_s;
    QTest::newRow("father") << 5 << u"李强"_s << false << u"[父亲姓名]等于[李强]"_s;
    QTest::newRow("hospital") << 6 << u"人民医院"_s << false << u"[出生医院]等于[人民医院]"_s;
    QTest::newRow("issue date") << 7 << u"2003年12月13日"_s << false << u"[签发日期]等于[2003年12月13日]"_s;
}

void TestQueryCondition::conditionText()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(bool, second);
    QFETCH(QString, expected);

    QCOMPARE(query::条件文字(textCondition(index, typed), second), expected);
}

void TestQueryCondition::textPredicate_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("matches");

    QTest::newRow("name homophone") << 0 << u"张丽"_s << QVariant(u"章莉"_s) << true;
    // 陈 and 程 differ only in the final n or ng. Field 0 tells them apart, while the parents' names
    // at 4 and 5 accept such near sounds, as the next two rows show.
    QTest::newRow("name near-homophone is strict") << 0 << u"陈"_s << QVariant(u"程"_s) << false;
    QTest::newRow("mother near-homophone is loose") << 4 << u"陈"_s << QVariant(u"程"_s) << true;
    QTest::newRow("father loose n l") << 5 << u"刘强"_s << QVariant(u"牛强"_s) << true;
    QTest::newRow("spaces in the value ignored") << 0 << u"张 丽"_s << QVariant(u"张丽"_s) << true;
    // The condition's content is empty after cleaning, so it matches an empty value and not every
    // value.
    QTest::newRow("spaces only against empty") << 0 << u"  "_s << QVariant(QString()) << true;
    QTest::newRow("spaces only against a name") << 0 << u"  "_s << QVariant(u"张丽"_s) << false;
    // The stored date is compared in its written form, so the same day typed as 2003-12-13 does
    // not match.
    QTest::newRow("issue date in its text form") << 7 << u"2003年12月13日"_s << QVariant(at(2003, 12, 13)) << true;
    QTest::newRow("issue date typed otherwise") << 7 << u"2003-12-13"_s << QVariant(at(2003, 12, 13)) << false;
    QTest::newRow("issue date another day") << 7 << u"2003年12月14日"_s << QVariant(at(2003, 12, 13)) << false;
    QTest::newRow("sex") << 2 << u"女"_s << QVariant(u"男"_s) << false;
}

void TestQueryCondition::textPredicate()
{
    QFETCH(int, index);
    QFETCH(QString, typed);
    QFETCH(QVariant, value);
    QFETCH(bool, matches);

    QCOMPARE(query::字段条件(textCondition(index, typed))(value), matches);
}

void TestQueryCondition::dateRange_data()
{
    QTest::addColumn<QDateTime>("birth");
    QTest::addColumn<bool>("inside");

    QTest::newRow("any time on the from-date") << at(2024, 1, 5, 0, 1) << true;
    QTest::newRow("the from-box itself") << at(2024, 1, 5) << true;
    QTest::newRow("a minute before") << at(2024, 1, 4, 23, 59) << false;
    QTest::newRow("the to-box itself") << at(2024, 1, 10) << true;
    // The to-box holds midnight of 10 January, but the range runs to the end of that day: 23:59:59
    // is inside and 00:00 on the 11th is outside.
    QTest::newRow("21:03 on the to-date") << at(2024, 1, 10, 21, 3) << true;
    QTest::newRow("the to-date's last second") << QDateTime(QDate(2024, 1, 10), QTime(23, 59, 59)) << true;
    QTest::newRow("the next day's midnight") << at(2024, 1, 11) << false;
    QTest::newRow("between") << at(2024, 1, 7, 12, 0) << true;
    QTest::newRow("unset") << store::dates::unset() << false;
}

void TestQueryCondition::dateRange()
{
    QFETCH(QDateTime, birth);
    QFETCH(bool, inside);

    const query::查询条件 condition = dateCondition(at(2024, 1, 5), at(2024, 1, 10));
    QCOMPARE(query::字段条件(condition)(QVariant(birth)), inside);
    // Reversed, the same range holds nothing.
    QVERIFY(!query::字段条件(dateCondition(at(2024, 1, 10), at(2024, 1, 5)))(QVariant(birth)));
}

void TestQueryCondition::dateRangeText()
{
    // The end carries a time of 21:03, which must not appear in the wording; months and days are
    // written without leading zeros.
    const query::查询条件 condition = dateCondition(at(2024, 1, 5), at(2024, 12, 10, 21, 3));
    QCOMPARE(query::条件文字(condition, false), u"[出生时间]介于[2024年1月5日至2024年12月10日]"_s);
    // The second condition brings its own 且, so the two texts can be joined with nothing between
    // them.
    QCOMPARE(query::条件文字(textCondition(2, u"女"_s), false) + query::条件文字(condition, true),
             u"[性别]等于[女]且[出生时间]介于[2024年1月5日至2024年12月10日]"_s);
}

QTEST_GUILESS_MAIN(TestQueryCondition)
#include "test_query_condition.moc"
