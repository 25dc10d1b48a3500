// The data check: what on a certificate is very likely typed wrong, said in
// the clerk's words, before the form is saved or printed.
#include "session/record_checks.h"
#include "session/session.h"
#include "store/aliases.h"
#include "store/date_text.h"
#include "store/record_engine.h"
#include "store/schema.h"
#include "support/core/session_fixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using session::数据问题;
using testing_support::SessionFixture;

namespace {

// The check is handed its time, so the expected texts do not depend on the day of the run. The
// date rows are placed around this moment: 13:59 today has passed, 15:00 has not.
const QDateTime now(QDate(2026, 12, 13), QTime(14, 0, 9));

// Born 1975-06-15 and 1977-03-02: 28 and 26 when the demonstration child was
// born on 2003-12-13, as its ages say.
const QString 母亲号码 = u"110105197506150028"_s;
const QString 父亲号码 = u"110105197703020011"_s;

// The demonstration record with real identity numbers and these changes.
QVariantList record(const QVariantMap &changes)
{
    // insert overwrites keys already present, so a row's own identity number replaces the valid
    // one. A field name the schema lacks is dropped unnoticed, and the row would then test the
    // unchanged record.
    QVariantMap all{{u"母亲身份证号"_s, 母亲号码}, {u"父亲身份证号"_s, 父亲号码}};
    all.insert(changes);
    QVariantList values = store::schema::示范记录();
    const store::FieldList fields = store::schema::证明字段();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (all.contains(fields.at(i).name))
            values[i] = all.value(fields.at(i).name);
    return values;
}

// Keeps the order of the findings, so a row with several of them fixes their order as well as
// their words.
QStringList 说明(const QList<数据问题> &findings)
{
    QStringList texts;
    for (const 数据问题 &finding : findings)
        texts << finding.说明;
    return texts;
}

QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Rows of changes to the valid record and the findings they give.
void addColumns()
{
    QTest::addColumn<QVariantMap>("changes");
    QTest::addColumn<QStringList>("findings");
}

// Shared body of the table-driven slots. It fetches by column name, so it works only for tables
// set up with addColumns. The whole list is compared, which means an additional finding fails a
// row just as a lacking one does.
void verifyRow()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QStringList, findings);
    QCOMPARE(说明(session::数据检查(record(changes), now)), findings);
}

} // namespace

class TestRecordChecks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot's _data partner first and then runs the slot once for each row.
    // fieldsNamed has a body of its own because its second column has another name and type.
    void validRecordHasNoFindings();
    void identityNumbers_data();
    void identityNumbers() { verifyRow(); }
    void agesAgreeWithIdentityNumbers_data();
    void agesAgreeWithIdentityNumbers() { verifyRow(); }
    void dates_data();
    void dates() { verifyRow(); }
    void plausibility_data();
    void plausibility() { verifyRow(); }
    void fieldsNamed_data();
    void fieldsNamed();
    void voidedRecordIsNotChecked();
    void demonstrationRecordGetsFindings();
    void questionListsEveryFinding();
    void declinedSaveWritesNothingAndNamesTheField();
};

void TestRecordChecks::validRecordHasNoFindings()
{
    // The rows elsewhere change this record, so it must have no findings itself; otherwise they
    // would turn up in rows about something else.
    QCOMPARE(说明(session::数据检查(record({}), now)), QStringList{});
}

void TestRecordChecks::identityNumbers_data()
{
    addColumns();
    // The age rule is kept out of these rows: the age is left empty.
    const auto mother = [](const QString &number) {
        return QVariantMap{{u"母亲身份证号"_s, number}, {u"母亲年龄"_s, QString()}};
    };
    const QString 日期错 = u"母亲身份证号的第7至14位应是真实的出生年月日，输入的是%1"_s;
    // The first 17 digits, weighted 7 9 10 5 8 4 2 1 6 3 7 9 10 5 8 4 2, add up to 202. 202 mod 11
    // is 4, which stands for the check digit 8.
    QTest::newRow("valid check digit") << mother(u"110105197506150028"_s) << QStringList{};
    // The weighted sum is 255 and 255 mod 11 is 2, the one remainder written as X.
    QTest::newRow("check character X, 29 February 1992") << mother(u"44030419920229003X"_s) << QStringList{};
    QTest::newRow("lowercase x") << mother(u"44030419920229003x"_s) << QStringList{};
    // The first 17 digits are those of the valid number, so 8 is still expected and only the last
    // digit is at fault.
    QTest::newRow("wrong check digit") << mother(u"110105197506150023"_s)
                                       << QStringList{u"母亲身份证号的校验位应为8，输入的是3"_s};
    QTest::newRow("a digit where X belongs")
        << mother(u"440304199202290033"_s) << QStringList{u"母亲身份证号的校验位应为X，输入的是3"_s};
    QTest::newRow("X where a digit belongs")
        << mother(u"11010519750615002X"_s) << QStringList{u"母亲身份证号的校验位应为8，输入的是X"_s};
    // The check digits in the date rows that follow match their numbers, so a finding there comes
    // from the date alone.
    QTest::newRow("29 February 1993") << mother(u"440304199302290037"_s) << QStringList{日期错.arg(u"19930229"_s)};
    // 2000 is a leap year and 1900 is not, so the two rows together need the full century rule and
    // not just division by four.
    QTest::newRow("29 February 2000") << mother(u"440304200002290030"_s) << QStringList{};
    QTest::newRow("29 February 1900") << mother(u"440304190002290034"_s) << QStringList{日期错.arg(u"19000229"_s)};
    // A real calendar day, but the years accepted start at 1900.
    QTest::newRow("born before 1900") << mother(u"110105189912310023"_s) << QStringList{日期错.arg(u"18991231"_s)};
    // The day is real but lies after the fixed 13 December 2026. Only the number is reported: the
    // date it holds is not also compared with the child's birth.
    QTest::newRow("born after today") << mother(u"110105202701010024"_s) << QStringList{日期错.arg(u"20270101"_s)};
    // 16 lies between 11 and 44, which are both accepted, so the codes are checked against a list
    // and not a range. The check digit 7 fits, which keeps this to one finding.
    QTest::newRow("not a province") << mother(u"160105197506150027"_s)
                                    << QStringList{
                                           u"母亲身份证号的前两位应是省份代码（如11北京、44广东），输入的是16"_s};
    QTest::newRow("nor 91") << mother(u"910105197506150027"_s)
                            << QStringList{u"母亲身份证号的前两位应是省份代码（如11北京、44广东），输入的是91"_s};
    QTest::newRow("Taiwan 71") << mother(u"71010519750615002X"_s) << QStringList{};
    QTest::newRow("Macao 82") << mother(u"820105197506150025"_s) << QStringList{};
    // A lowercase x is accepted where X is due, but the message quotes the character as it was
    // typed.
    QTest::newRow("lowercase x where a digit belongs")
        << mother(u"11010519750615002x"_s) << QStringList{u"母亲身份证号的校验位应为8，输入的是x"_s};
    QTest::newRow("blanks around") << mother(u" 110105197506150028\u3000"_s) << QStringList{};
    // The space is taken off before positions are counted. Left in, it would make 19 characters
    // and shift every digit by one, and the check digit could not be judged.
    QTest::newRow("full-width space before")
        << mother(u"\u3000110105197506150023"_s) << QStringList{u"母亲身份证号的校验位应为8，输入的是3"_s};
    QTest::newRow("a Chinese check character")
        << mother(u"11010519750615002三"_s) << QStringList{u"母亲身份证号的校验位应为8，输入的是三"_s};
    // The character is the 17th, inside the part that is summed. No check digit finding comes with
    // it, since the sum needs 17 digits.
    QTest::newRow("a Chinese character in the first 17")
        << mother(u"1101051975061500二8"_s)
        << QStringList{u"母亲身份证号的前17位应全是数字，输入的是“1101051975061500二8”"_s};
    QTest::newRow("letters in the first 17")
        << mother(u"1101051975061500ab"_s)
        << QStringList{u"母亲身份证号的前17位应全是数字，输入的是“1101051975061500ab”"_s};
    // The three rules report independently and in the order of the digits they look at: province,
    // date, check digit. Here the weighted sum is 340, 340 mod 11 is 10, and that stands for 2.
    QTest::newRow("everything wrong at once")
        << mother(u"990105197513450021"_s)
        << QStringList{u"母亲身份证号的前两位应是省份代码（如11北京、44广东），输入的是99"_s, 日期错.arg(u"19751345"_s),
                       u"母亲身份证号的校验位应为2，输入的是1"_s};
    // The old form has a two-digit year, read as 19xx, and no check digit: 750615 is 15 June 1975.
    // The leap-year rows below show the same reading, as 1976 had a 29 February and 1975 did not.
    QTest::newRow("15 characters") << mother(u"110105750615002"_s) << QStringList{};
    QTest::newRow("15 characters, 29 February 1975")
        << mother(u"110105750229002"_s)
        << QStringList{u"母亲身份证号的第7至12位应是真实的出生年月日，输入的是750229"_s};
    QTest::newRow("15 characters, 29 February 1976") << mother(u"110105760229002"_s) << QStringList{};
    QTest::newRow("15 characters with a letter")
        << mother(u"11010575061500A"_s)
        << QStringList{u"母亲身份证号是15位的老号码，应全是数字，输入的是“11010575061500A”"_s};
    // Only lengths of 15 and 18 are tested as identity numbers; this other length passes without a
    // finding.
    QTest::newRow("10 characters are not examined") << mother(u"A123456789"_s) << QStringList{};
    QTest::newRow("empty") << mother(QString()) << QStringList{};
    // The father's age stays filled in here: the number's date is still 2 March 1977, so the age
    // of 26 agrees and only the check digit is reported.
    QTest::newRow("father's number") << QVariantMap{{u"父亲身份证号"_s, u"110105197703020012"_s}}
                                     << QStringList{u"父亲身份证号的校验位应为1，输入的是2"_s};
}

void TestRecordChecks::agesAgreeWithIdentityNumbers_data()
{
    addColumns();
    // The mother turned 28 on 15 June 2003.
    const auto born = [](const QDateTime &birth, const QString &age) {
        // The issue date moves along with the birth. 1 July 2003 is after both birth times and
        // within a year of them, so the date rules add no findings to these rows.
        return QVariantMap{{u"出生时间"_s, birth}, {u"签发日期"_s, at(2003, 7, 1)}, {u"母亲年龄"_s, age}};
    };
    const QString wrong = u"母亲年龄填的是%1岁，按母亲身份证号上的出生日期（1975年6月15日），孩子出生时应为%2岁"_s;
    // Two minutes apart across midnight, these times give the ages 27 and 28, so the age changes
    // with the calendar day of the birthday.
    const QDateTime dayBefore = at(2003, 6, 14, 23, 59);
    const QDateTime birthday = at(2003, 6, 15, 0, 1);
    QTest::newRow("day before, 27 exact") << born(dayBefore, u"27"_s) << QStringList{};
    QTest::newRow("day before, 26 one under") << born(dayBefore, u"26"_s) << QStringList{};
    QTest::newRow("day before, 28 one over") << born(dayBefore, u"28"_s) << QStringList{};
    // One year either way is tolerated: with 27 expected, 26 to 28 pass, while 25 and 29 are two
    // years off and are reported.
    QTest::newRow("day before, 25") << born(dayBefore, u"25"_s) << QStringList{wrong.arg(25).arg(27)};
    QTest::newRow("day before, 29") << born(dayBefore, u"29"_s) << QStringList{wrong.arg(29).arg(27)};
    QTest::newRow("birthday, 28 exact") << born(birthday, u"28"_s) << QStringList{};
    QTest::newRow("birthday, 27 one under") << born(birthday, u"27"_s) << QStringList{};
    QTest::newRow("birthday, 29 one over") << born(birthday, u"29"_s) << QStringList{};
    QTest::newRow("birthday, 26") << born(birthday, u"26"_s) << QStringList{wrong.arg(26).arg(28)};
    QTest::newRow("birthday, 30") << born(birthday, u"30"_s) << QStringList{wrong.arg(30).arg(28)};
    // The old number gives a birth date too. The child's birth is the record's own 13 December
    // 2003, after the June birthday, so 2003 - 1975 = 28 is expected.
    QTest::newRow("15-character number") << QVariantMap{{u"母亲身份证号"_s, u"110105750615002"_s},
                                                        {u"母亲年龄"_s, u"40"_s}}
                                         << QStringList{wrong.arg(40).arg(28)};
    QTest::newRow("father")
        << QVariantMap{{u"父亲年龄"_s, u"36"_s}}
        << QStringList{u"父亲年龄填的是36岁，按父亲身份证号上的出生日期（1977年3月2日），孩子出生时应为26岁"_s};
    // The mother's age is still filled in, but no expected age is worked out from a birth after
    // the child's; this finding takes the place of the age one.
    QTest::newRow("parent born after the child")
        << QVariantMap{{u"母亲身份证号"_s, u"110105200402290055"_s}}
        << QStringList{u"母亲身份证号上的出生日期（2004年2月29日）晚于孩子的出生时间（2003年12月13日）"_s};
    // An age that cannot be read as a number is not compared. The next two rows skip the
    // comparison for want of the child's birth time and of a date in the number.
    QTest::newRow("age not a number") << QVariantMap{{u"母亲年龄"_s, u"二十八"_s}} << QStringList{};
    QTest::newRow("no birth time") << QVariantMap{{u"出生时间"_s, store::dates::unset()}, {u"母亲年龄"_s, u"40"_s}}
                                   << QStringList{};
    QTest::newRow("unreadable number") << QVariantMap{{u"母亲身份证号"_s, u"A123456789"_s}, {u"母亲年龄"_s, u"40"_s}}
                                       << QStringList{};
}

void TestRecordChecks::dates_data()
{
    addColumns();
    // Far from 2003 the parents' ages would disagree: they are left out.
    const auto dates = [](const QVariant &birth, const QVariant &issued) {
        return QVariantMap{
            {u"出生时间"_s, birth}, {u"签发日期"_s, issued}, {u"母亲年龄"_s, QString()}, {u"父亲年龄"_s, QString()}};
    };
    // Midnight at the start of the fixed day, the form in which issue dates are given in these
    // rows.
    const QDateTime today = at(2026, 12, 13);
    QTest::newRow("born a minute ago, issued today") << dates(at(2026, 12, 13, 13, 59), today) << QStringList{};
    // The birth is compared with the clock, not just the day, so a later hour today is reported.
    // The issue date's midnight is earlier than 15:00, yet no finding says it was issued before
    // the birth.
    QTest::newRow("born in the next hour")
        << dates(at(2026, 12, 13, 15, 0), today)
        << QStringList{u"出生时间2026年12月13日15时0分还没有到，出生时间不能晚于现在"_s};
    QTest::newRow("issued before the birth")
        << dates(at(2026, 12, 10, 23, 0), at(2026, 12, 9))
        << QStringList{u"签发日期2026年12月9日早于出生时间2026年12月10日，签发日期应在出生之后"_s};
    // Birth and issue are compared by day: the issue date's midnight comes 23 hours before this
    // birth and still passes.
    QTest::newRow("issued the day of the birth") << dates(at(2026, 12, 10, 23, 0), at(2026, 12, 10)) << QStringList{};
    QTest::newRow("issued tomorrow") << dates(at(2026, 12, 10), at(2026, 12, 14))
                                     << QStringList{u"签发日期2026年12月14日还没有到，签发日期不能晚于今天"_s};
    QTest::newRow("birth unset: the save checks' concern") << dates(store::dates::unset(), today) << QStringList{};
    // Read as unset, this birth escapes the rule on the year's gap as well; the one in 1900
    // further down does not.
    QTest::newRow("birth before 1900 reads as unset") << dates(at(1899, 5, 1), today) << QStringList{};
    QTest::newRow("issue date unset") << dates(at(2026, 12, 10), QVariant()) << QStringList{};
    // A certificate is issued in the days after the birth: more than a year
    // between them is most likely a year typed wrong.
    QTest::newRow("issued a year to the day after") << dates(at(2025, 12, 13, 8, 0), today) << QStringList{};
    // A year after 12 December 2025 is 12 December 2026, one day before the issue date. In the row
    // above, the year ends on the issue date itself, which still passes.
    QTest::newRow("issued a year and a day after")
        << dates(at(2025, 12, 12, 8, 0), today)
        << QStringList{u"出生时间2025年12月12日比签发日期2026年12月13日早一年以上，请核对出生和签发的年份"_s};
    QTest::newRow("born in 1900")
        << dates(at(1900, 5, 1), today)
        << QStringList{u"出生时间1900年5月1日比签发日期2026年12月13日早一年以上，请核对出生和签发的年份"_s};
    // 2025 has no 29 February, so the year ends on 28 February: that day passes and 1 March is
    // reported.
    QTest::newRow("born on 29 February, issued a year after")
        << dates(at(2024, 2, 29), at(2025, 2, 28)) << QStringList{};
    QTest::newRow("born on 29 February, issued the day after that")
        << dates(at(2024, 2, 29), at(2025, 3, 1))
        << QStringList{u"出生时间2024年2月29日比签发日期2025年3月1日早一年以上，请核对出生和签发的年份"_s};
}

void TestRecordChecks::plausibility_data()
{
    addColumns();
    // The pair of weight and weeks is kept out of the bounds rows of either.
    const auto weeks = [](const QString &n) { return QVariantMap{{u"出生孕周"_s, n}, {u"体重"_s, QString()}}; };
    // An empty value switches off its own bounds and the comparison with the other one, so each
    // row meets one rule.
    const auto grams = [](const QString &n) { return QVariantMap{{u"体重"_s, n}, {u"出生孕周"_s, QString()}}; };
    const auto length = [](const QString &n) { return QVariantMap{{u"身长"_s, n}}; };
    // And the identity numbers out of the bounds rows of the ages.
    const auto parentAge = [](const QString &who, const QString &n) {
        // With the identity number empty there is no date to compare with, so an age of 11 or 81
        // meets only the bounds.
        return QVariantMap{{who + u"年龄"_s, n}, {who + u"身份证号"_s, QString()}};
    };
    const auto pair = [](const QString &w, const QString &g) {
        return QVariantMap{{u"出生孕周"_s, w}, {u"体重"_s, g}};
    };
    const auto births = [](const QString &孕次, const QString &产次) {
        return QVariantMap{{u"孕次"_s, 孕次}, {u"产次"_s, 产次}};
    };
    // The bounds belong to the accepted range: 20 and 45 pass, 19 and 46 do not. Weight, length
    // and the parents' ages are tested at their edges in the same way.
    QTest::newRow("19 weeks") << weeks(u"19"_s) << QStringList{u"出生孕周为19周，应在20至45周之间"_s};
    QTest::newRow("20 weeks") << weeks(u"20"_s) << QStringList{};
    QTest::newRow("45 weeks") << weeks(u"45"_s) << QStringList{};
    QTest::newRow("46 weeks") << weeks(u"46"_s) << QStringList{u"出生孕周为46周，应在20至45周之间"_s};
    QTest::newRow("weeks with days") << weeks(u"39+2"_s) << QStringList{};
    QTest::newRow("weeks with 周") << weeks(u"39周"_s) << QStringList{};
    // The days are read but not counted: 46+1 is judged and reported as 46.
    QTest::newRow("46 weeks and a day") << weeks(u"46+1"_s) << QStringList{u"出生孕周为46周，应在20至45周之间"_s};
    // A number after 周 without 天 is not a form that is understood. Unreadable weeks are reported,
    // whereas an unreadable weight further down gives no finding.
    QTest::newRow("weeks unreadable") << weeks(u"39周5"_s)
                                      << QStringList{u"出生孕周“39周5”读不出周数，应写作“39”“39+2”或“39周2天”"_s};
    QTest::newRow("299 g") << grams(u"299"_s) << QStringList{u"体重为299克，应在300至7000克之间"_s};
    QTest::newRow("300 g") << grams(u"300"_s) << QStringList{};
    QTest::newRow("7000 g") << grams(u"7000"_s) << QStringList{};
    QTest::newRow("7001 g") << grams(u"7001"_s) << QStringList{u"体重为7001克，应在300至7000克之间"_s};
    QTest::newRow("weight empty") << grams(QString()) << QStringList{};
    const QStringList over{u"体重为7001克，应在300至7000克之间"_s};
    // These rows use a weight over the limit on purpose: its finding proves that the text was read
    // as a number, where an acceptable weight would look just like an ignored one. The message
    // shows the number, without the blanks, sign or zeros typed.
    QTest::newRow("weight with blanks") << grams(u" 7001\n"_s) << over;
    QTest::newRow("weight in full-width spaces") << grams(u"\u30007001\u3000"_s) << over;
    QTest::newRow("weight after a no-break space") << grams(u"\u00a07001"_s) << over;
    QTest::newRow("weight with a sign") << grams(u"+7001"_s) << over;
    QTest::newRow("weight with leading zeros") << grams(u"0007001"_s) << over;
    QTest::newRow("weight in words") << grams(u"七千"_s) << QStringList{};
    // Full-width digits are not read as a number, so even a value over the limit passes
    // unreported.
    QTest::newRow("weight in full-width digits") << grams(u"７００１"_s) << QStringList{};
    QTest::newRow("19 cm") << length(u"19"_s) << QStringList{u"身长为19厘米，应在20至65厘米之间"_s};
    QTest::newRow("20 cm") << length(u"20"_s) << QStringList{};
    QTest::newRow("65 cm") << length(u"65"_s) << QStringList{};
    QTest::newRow("66 cm") << length(u"66"_s) << QStringList{u"身长为66厘米，应在20至65厘米之间"_s};
    QTest::newRow("25 weeks, 900 g") << pair(u"25"_s, u"900"_s) << QStringList{};
    // The usual weights depend on the band the weeks fall in. 25 weeks is in the band 24 to 27, so
    // 3500 is far above 1600 while 900 fits; at 40 weeks it is 1500 that is too little.
    QTest::newRow("25 weeks, 3500 g")
        << pair(u"25"_s, u"3500"_s)
        << QStringList{u"体重3500克与出生孕周25周不相称，孕24至27周的新生儿体重一般在400至1600克之间"_s};
    QTest::newRow("40 weeks, 1500 g")
        << pair(u"40"_s, u"1500"_s)
        << QStringList{u"体重1500克与出生孕周40周不相称，孕39至42周的新生儿体重一般在2000至5500克之间"_s};
    // 200 is also below the 2000 expected at 40 weeks, but a weight already outside the general
    // bounds is not reported a second time.
    QTest::newRow("40 weeks, 200 g: only the bound")
        << pair(u"40"_s, u"200"_s) << QStringList{u"体重为200克，应在300至7000克之间"_s};
    QTest::newRow("mother 11") << parentAge(u"母亲"_s, u"11"_s) << QStringList{u"母亲年龄为11岁，应在12至60岁之间"_s};
    QTest::newRow("mother 12") << parentAge(u"母亲"_s, u"12"_s) << QStringList{};
    QTest::newRow("mother 60") << parentAge(u"母亲"_s, u"60"_s) << QStringList{};
    QTest::newRow("mother 61") << parentAge(u"母亲"_s, u"61"_s) << QStringList{u"母亲年龄为61岁，应在12至60岁之间"_s};
    QTest::newRow("father 13") << parentAge(u"父亲"_s, u"13"_s) << QStringList{u"父亲年龄为13岁，应在14至80岁之间"_s};
    QTest::newRow("father 14") << parentAge(u"父亲"_s, u"14"_s) << QStringList{};
    QTest::newRow("father 80") << parentAge(u"父亲"_s, u"80"_s) << QStringList{};
    QTest::newRow("father 81") << parentAge(u"父亲"_s, u"81"_s) << QStringList{u"父亲年龄为81岁，应在14至80岁之间"_s};
    QTest::newRow("孕次 2, 产次 1") << births(u"2"_s, u"1"_s) << QStringList{};
    QTest::newRow("孕次 1, 产次 2") << births(u"1"_s, u"2"_s) << QStringList{u"孕次（1）不应少于产次（2）"_s};
    // 1 is not less than 0, so the comparison of the two counts is satisfied and only the minimum
    // of 1 is broken.
    QTest::newRow("产次 0") << births(u"1"_s, u"0"_s) << QStringList{u"产次为0，应至少为1"_s};
    QTest::newRow("both 0") << births(u"0"_s, u"0"_s) << QStringList{u"孕次为0，应至少为1"_s, u"产次为0，应至少为1"_s};
    // An empty count is not taken as 0: neither the minimum nor the comparison with 3 gives a
    // finding.
    QTest::newRow("孕次 empty") << births(QString(), u"3"_s) << QStringList{};
    QTest::newRow("malformation named") << QVariantMap{{u"畸形"_s, u"有"_s}, {u"畸形种类"_s, u"多指"_s}}
                                        << QStringList{};
    // A kind made up of blanks counts as not filled in.
    QTest::newRow("malformation not named") << QVariantMap{{u"畸形"_s, u"有"_s}, {u"畸形种类"_s, u" "_s}}
                                            << QStringList{u"畸形选的是“有”，但没有填畸形种类"_s};
    QTest::newRow("line break in a name")
        << QVariantMap{{u"新生儿姓名"_s, u"陈五\n"_s}}
        << QStringList{u"“新生儿姓名”含有换行、制表符等控制字符，查询和打印时会出错"_s};
    // Each affected field gets its own finding; a lone carriage return counts as much as a tab.
    QTest::newRow("tab in the form number")
        << QVariantMap{{u"出生证编号"_s, u"Q44\t0001"_s}, {u"母亲姓名"_s, u"李\r"_s}}
        << QStringList{u"“出生证编号”含有换行、制表符等控制字符，查询和打印时会出错"_s,
                       u"“母亲姓名”含有换行、制表符等控制字符，查询和打印时会出错"_s};
    // The full-width space before 有 is ignored when the choice is read, and the one in the kind
    // does not count as text.
    QTest::newRow("malformation in full-width spaces")
        << QVariantMap{{u"畸形"_s, u"\u3000有"_s}, {u"畸形种类"_s, u"\u3000"_s}}
        << QStringList{u"畸形选的是“有”，但没有填畸形种类"_s};
}

void TestRecordChecks::fieldsNamed_data()
{
    QTest::addColumn<QVariantMap>("changes");
    // One list of field names for each finding. The order inside a list is compared too: an issue
    // date before the birth names 签发日期 first, a gap of more than a year names 出生时间 first.
    QTest::addColumn<QList<QStringList>>("fields");
    QTest::newRow("one number") << QVariantMap{{u"父亲身份证号"_s, u"110105197703020012"_s}}
                                << QList<QStringList>{{u"父亲身份证号"_s}};
    QTest::newRow("age against the number")
        << QVariantMap{{u"母亲年龄"_s, u"40"_s}} << QList<QStringList>{{u"母亲年龄"_s, u"母亲身份证号"_s}};
    QTest::newRow("issue date against the birth")
        << QVariantMap{{u"签发日期"_s, at(2003, 12, 1)}} << QList<QStringList>{{u"签发日期"_s, u"出生时间"_s}};
    // The birth was on 13 December 2003, so an issue date after 13 December 2004 is more than a
    // year later.
    QTest::newRow("birth long before the issue")
        << QVariantMap{{u"签发日期"_s, at(2005, 1, 1)}} << QList<QStringList>{{u"出生时间"_s, u"签发日期"_s}};
    // Only the weeks are changed; the weight is the demonstration child's own and does not fit 30
    // weeks.
    QTest::newRow("weight against weeks")
        << QVariantMap{{u"出生孕周"_s, u"30"_s}} << QList<QStringList>{{u"体重"_s, u"出生孕周"_s}};
    QTest::newRow("malformation kind first")
        << QVariantMap{{u"畸形"_s, u"有"_s}} << QList<QStringList>{{u"畸形种类"_s, u"畸形"_s}};
    // In the order of the form: the birth time comes before the mother's number.
    QTest::newRow("form order") << QVariantMap{{u"母亲身份证号"_s, u"110105197506150023"_s},
                                               {u"出生孕周"_s, u"50"_s},
                                               {u"体重"_s, QString()}}
                                << QList<QStringList>{{u"出生孕周"_s}, {u"母亲身份证号"_s}};
}

void TestRecordChecks::fieldsNamed()
{
    QFETCH(QVariantMap, changes);
    QFETCH(QList<QStringList>, fields);
    QList<QStringList> named;
    for (const 数据问题 &finding : session::数据检查(record(changes), now))
        named << finding.字段;
    QCOMPARE(named, fields);
}

void TestRecordChecks::voidedRecordIsNotChecked()
{
    // A voided mark another tool wrote as 2 is still a voided record, as the form reads it.
    QCOMPARE(说明(session::数据检查(record({{u"体重"_s, u"9000"_s}, {u"是否作废"_s, 2}}), now)), QStringList{});
    // The weight is expected first although the map names the number first: findings follow the
    // form, not the order of the changes.
    const QVariantMap wrong{{u"母亲身份证号"_s, u"110105197506150023"_s}, {u"体重"_s, u"20"_s}};
    QCOMPARE(说明(session::数据检查(record(wrong), now)),
             (QStringList{u"体重为20克，应在300至7000克之间"_s, u"母亲身份证号的校验位应为8，输入的是3"_s}));
    // The same wrong values with just the mark added, so the empty result can only come from the
    // mark.
    QVariantMap voided = wrong;
    voided.insert(u"是否作废"_s, true);
    QCOMPARE(说明(session::数据检查(record(voided), now)), QStringList{});
}

void TestRecordChecks::demonstrationRecordGetsFindings()
{
    // Its identity numbers are a count from 1 to 9, twice: no real date, a wrong check digit.
    const QStringList expected{
        u"母亲身份证号的第7至14位应是真实的出生年月日，输入的是78912345"_s, u"母亲身份证号的校验位应为3，输入的是9"_s,
        u"父亲身份证号的第7至14位应是真实的出生年月日，输入的是78912345"_s, u"父亲身份证号的校验位应为3，输入的是9"_s};
    // 12 is a province code, so that rule is silent. The weighted sum is 416 and 416 mod 11 is 9,
    // which stands for 3, while the number ends in 9. Without a readable date the ages are not
    // compared.
    QCOMPARE(说明(session::数据检查(store::schema::示范记录(), now)), expected);

    // The first-run register holds it: the stored row reads the same.
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    f.session->engine.file(store::别名::sj).first();
    QCOMPARE(说明(session::数据检查(f.session->登记.当前记录(), now)), expected);
}

void TestRecordChecks::questionListsEveryFinding()
{
    // Made by hand, so this tests the wording alone: the findings are numbered from 1, one to a
    // line, and the closing question is the caller's own text.
    const QList<数据问题> findings{{{u"体重"_s}, u"体重为20克，应在300至7000克之间"_s},
                                   {{u"母亲身份证号"_s}, u"母亲身份证号的校验位应为8，输入的是3"_s}};
    QCOMPARE(session::数据检查提问(findings, u"仍要打印吗？"_s), u"这份证明有以下内容可能填错了，请核对：\n"
                                                                 u"1、体重为20克，应在300至7000克之间\n"
                                                                 u"2、母亲身份证号的校验位应为8，输入的是3\n"
                                                                 u"仍要打印吗？"_s);
}

void TestRecordChecks::declinedSaveWritesNothingAndNamesTheField()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    f.session->当前操作员 = u"超级用户"_s;
    f.session->当前操作员类型 = store::操作员类型::管理员;
    session::Register &登记 = f.session->登记;
    // What the form's boxes would hold for the values below.
    const auto typed = [](const QString &control) {
        static const QHash<QString, QString> boxes{{u"出生时间"_s, u"2003年12月13日21时3分"_s},
                                                   {u"出生地点分类"_s, u"医院"_s},
                                                   {u"母亲身份证"_s, u"110105197506150023"_s},
                                                   {u"父亲身份证"_s, 父亲号码}};
        // The keys are names of controls, which can differ from field names: 母亲身份证 here, 母亲身份证号 in
        // the record. A control not listed gives an empty text.
        return boxes.value(control);
    };
    const QVariantList values = record(
        {{u"母亲身份证号"_s, u"110105197506150023"_s}, {u"新生儿姓名"_s, u"新的"_s}, {u"出生证编号"_s, u"20030918"_s}});

    QList<QStringList> asked;
    // The refusal comes first: the count must still be 1, the first-run record alone, before the
    // same values are accepted and make it 2.
    for (bool answer : {false, true}) {
        登记.开始新增();
        const session::操作结果 outcome = 登记.保存新增(values, typed, [&](const QList<数据问题> &findings) {
            asked << 说明(findings);
            return answer;
        });
        QCOMPARE(outcome.结果, answer ? session::操作结果::状况::完成 : session::操作结果::状况::已放弃);
        // A refused save names the field of the finding, so the form can go to it; an accepted one
        // names none. The text is empty either way, as nothing has failed.
        QCOMPARE(outcome.focus, answer ? QString() : u"母亲身份证号"_s);
        QCOMPARE(outcome.text, QString());
        QCOMPARE(登记.登记记录数(), answer ? 2 : 1);
    }
    // The question was put once in each round, with the same single finding.
    QCOMPARE(asked, QList<QStringList>(2, QStringList{u"母亲身份证号的校验位应为8，输入的是3"_s}));

    // A record with nothing wrong is saved without asking.
    asked.clear();
    登记.开始新增();
    QVERIFY(登记.保存新增(record({{u"出生证编号"_s, u"20030919"_s}}), typed,
                          [&](const QList<数据问题> &) {
                              // Being called would leave an entry in asked, and the answer false
                              // would give up the save, so a needless question fails both this
                              // check and the next.
                              asked << QStringList();
                              return false;
                          })
                .成功());
    QVERIFY(asked.isEmpty());
    QCOMPARE(登记.登记记录数(), 3);
}

QTEST_MAIN(TestRecordChecks)
#include "test_record_checks.moc"
