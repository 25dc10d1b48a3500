// Where every value of a certificate lands on the form, in which font size
// and in which order: the main page and the two side parts.
#include "printing/core/certificate_layout.h"
#include "printing/core/print_offset.h"
#include "store/date_text.h"

#include <QTest>

using namespace Qt::StringLiterals;
using printing::CertificateValues;
using printing::PrintStep;
using printing::PrintSteps;

namespace {

// A write as it lands on paper: where, what, and the font size then in force
// (0 when no size was set before it in the steps given).
struct Written
{
    int x = 0;
    int y = 0;
    int size = 0;
    QString text;
};

// Font size is a running state: a size step produces no write but applies to the texts after it
// until the next size step. Size 9 followed by two texts gives two writes of size 9. A side part
// taken alone starts with writes of size 0 unless sizeAtStart is given.
QList<Written> written(const PrintSteps &steps, int sizeAtStart = 0)
{
    QList<Written> result;
    int size = sizeAtStart;
    for (const PrintStep &step : steps) {
        if (step.kind == PrintStep::Kind::FontSize)
            size = step.size;
        else
            result.append({step.x, step.y, size, step.text});
    }
    return result;
}

// Returns a list and not one write, so callers can tell a missing item (0) from one printed twice
// (2). Callers that use first() need a write there, since first() on an empty list is invalid.
QList<Written> at(const QList<Written> &writes, int x, int y)
{
    QList<Written> result;
    for (const Written &w : writes)
        if (w.x == x && w.y == y)
            result.append(w);
    return result;
}

// Compares whole texts, so 医院 does not match 丁乡卫生院, and an empty text counts the writes that are
// present but blank.
int count(const QList<Written> &writes, const QString &text)
{
    return int(std::count_if(writes.begin(), writes.end(), [&text](const Written &w) { return w.text == text; }));
}

// Every field a value of its own, so each write can be told apart.
CertificateValues sample()
{
    CertificateValues v;
    v.新生儿姓名 = u"张小宝"_s;
    v.性别 = u"男"_s;
    // The parts of this date have two digits from month to minute and differ from those of the
    // issue date, so padding plays no part here and a swapped part shows up. Single-digit parts
    // have their own test.
    v.出生时间 = QDateTime(QDate(2004, 11, 25), QTime(14, 37));
    v.出生孕周 = u"39"_s;
    v.健康状况 = u"良好"_s;
    v.体重 = u"3400"_s;
    v.身长 = u"51"_s;
    v.省 = u"甲省"_s;
    v.市 = u"乙市"_s;
    v.县 = u"丙县"_s;
    v.乡 = u"丁乡"_s;
    v.出生地点分类 = u"医院"_s;
    v.母亲姓名 = u"李母"_s;
    v.母亲年龄 = u"29"_s;
    v.母亲国籍 = u"中华"_s;
    v.母亲民族 = u"汉"_s;
    // The stored numbers begin with 110 and those in the boxes with 220, so a layout that reads
    // the wrong source is caught. The side parts print the stored ones.
    v.母亲身份证号 = u"110105198001010022"_s;
    v.父亲姓名 = u"张父"_s;
    v.父亲年龄 = u"31"_s;
    v.父亲国籍 = u"中国"_s;
    v.父亲民族 = u"回"_s;
    v.父亲身份证号 = u"110105197801010031"_s;
    v.接生机构名称 = u"丙县妇幼"_s;
    v.签发日期 = QDateTime(QDate(2005, 12, 28), QTime(0, 0));
    v.出生医院 = u"丁乡卫生院"_s;
    v.家庭住址 = u"丁乡一号"_s;
    v.胞胎 = u"单胎"_s;
    // The boxes may show something else than the record holds: the main page prints the boxes.
    v.母亲身份证 = u"220105198001010022"_s;
    v.父亲身份证 = u"22010519780101003X"_s;
    return v;
}

// The two offsets differ and are not round, so swapping them, or leaving one out, moves an item
// away from its expected place.
constexpr int X = 123;
constexpr int Y = 45;

} // namespace

// Three layout functions are compared as lists of steps: 主页版面 for the main page, 副联版面 for one side
// part, and 证明版面 for the whole sheet. Items are checked by position, then the sequence as a whole,
// then the values that choose between boxes. Sequence matters because a size step affects what
// follows it.
class TestCertificateLayout : public QObject
{
    Q_OBJECT

private slots:
    void mainPageItem_data();
    void mainPageItem();
    void mainPageOrder();
    void sidePartItem_data();
    void sidePartItem();
    void sidePartOrder();
    void defaultOffsetsPutTheNamesWhereTheFormHasThem();
    void offsetTextsTruncateBeforePlacing();
    void sexTick_data();
    void sexTick();
    void healthTick_data();
    void healthTick();
    void placeOfBirth_data();
    void placeOfBirth();
    void plurality_data();
    void plurality();
    void earlyMorningDatePartsAreUnpaddedOnTheMainPageOnly();
    void unsetDatesLeaveTheirBoxesBlank();
    void sidePartsKeepTheSizeTheMainPageLeaves();
};

void TestCertificateLayout::mainPageItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("size");

    // Positions are written as offset plus distance, so the name lands at 123 + 10 = 133 and 45 +
    // 20 = 65.
    QTest::newRow("name") << u"张小宝"_s << X + 10 << Y + 20 << 10;
    QTest::newRow("sex tick, 男") << u"√"_s << X + 195 << Y + 20 << 10;
    // Date parts are separate writes in size 9, to fit boxes printed on the form. Their spacing is
    // not shared by the two dates: the birth day stands 66 after its month, the issue day 80
    // after.
    QTest::newRow("birth year") << u"2004"_s << X + 480 << Y + 10 << 9;
    QTest::newRow("birth month") << u"11"_s << X + 600 << Y + 10 << 9;
    QTest::newRow("birth day") << u"25"_s << X + 666 << Y + 10 << 9;
    QTest::newRow("birth hour") << u"14"_s << X + 736 << Y + 10 << 9;
    QTest::newRow("birth minute") << u"37"_s << X + 800 << Y + 10 << 9;
    QTest::newRow("province") << u"甲省"_s << X - 50 << Y + 100 << 10;
    QTest::newRow("city") << u"乙市"_s << X + 90 << Y + 100 << 10;
    QTest::newRow("county") << u"丙县"_s << X + 250 << Y + 100 << 10;
    QTest::newRow("township") << u"丁乡"_s << X + 430 << Y + 100 << 10;
    QTest::newRow("gestational weeks") << u"39"_s << X + 776 << Y + 100 << 10;
    QTest::newRow("health tick, 良好") << u"√"_s << X + 120 << Y + 190 << 10;
    // Weight and length are one write joined by eight spaces, so there is no separate position for
    // the length, and changing the number of spaces would move it.
    QTest::newRow("weight, eight spaces, length") << u"3400        51"_s << X + 550 << Y + 180 << 10;
    QTest::newRow("mother's name") << u"李母"_s << X - 30 << Y + 285 << 10;
    QTest::newRow("mother's age") << u"29岁"_s << X + 250 << Y + 285 << 10;
    QTest::newRow("mother's nationality") << u"中华"_s << X + 390 << Y + 285 << 10;
    QTest::newRow("mother's ethnic group") << u"汉"_s << X + 700 << Y + 285 << 10;
    // The number is spread out with one space between characters and two after the sixth, so
    // 220105198001010022 starts 2 2 0 1 0 5 and continues, after the wider gap, with 1 9 8 0.
    QTest::newRow("mother's identity number from the box")
        << u"2 2 0 1 0 5  1 9 8 0 0 1 0 1 0 0 2 2"_s << X + 40 << Y + 367 << 10;
    QTest::newRow("father's name") << u"张父"_s << X - 30 << Y + 450 << 10;
    QTest::newRow("father's age") << u"31岁"_s << X + 250 << Y + 450 << 10;
    QTest::newRow("father's nationality") << u"中国"_s << X + 390 << Y + 450 << 10;
    QTest::newRow("father's ethnic group") << u"回"_s << X + 700 << Y + 450 << 10;
    // The final letter X is spaced like a digit; it must not be dropped or treated as a number.
    QTest::newRow("father's identity number from the box")
        << u"2 2 0 1 0 5  1 9 7 8 0 1 0 1 0 0 3 X"_s << X + 40 << Y + 532 << 10;
    QTest::newRow("place of birth tick, 医院") << u"√"_s << X + 245 << Y + 620 << 10;
    QTest::newRow("delivering institution") << u"丙县妇幼"_s << X + 40 << Y + 695 << 10;
    QTest::newRow("issue year") << u"2005"_s << X + 480 << Y + 810 << 9;
    QTest::newRow("issue month") << u"12"_s << X + 600 << Y + 810 << 9;
    QTest::newRow("issue day") << u"28"_s << X + 680 << Y + 810 << 9;
    QTest::newRow("plurality") << u"单胎"_s << X + 760 << Y + 810 << 10;
}

void TestCertificateLayout::mainPageItem()
{
    QFETCH(QString, text);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, size);

    // Requiring exactly one write at the position also catches two items landing on top of each
    // other, which a search by text would miss.
    const QList<Written> there = at(written(printing::主页版面(sample(), X, Y)), x, y);
    QCOMPARE(there.size(), 1);
    QCOMPARE(there.first().text, text);
    QCOMPARE(there.first().size, size);
}

void TestCertificateLayout::mainPageOrder()
{
    // Size changes are listed among the texts, so a size step that moves past an item fails here
    // even when positions stay right. The sizes run 10, 9, 10, 9, 10: both dates are in 9 and the
    // page goes back to 10 after each.
    QStringList order;
    for (const PrintStep &step : printing::主页版面(sample(), X, Y))
        order << (step.kind == PrintStep::Kind::FontSize ? u"size %1"_s.arg(step.size) : step.text);
    const QStringList expected{u"size 10"_s,
                               u"张小宝"_s,
                               u"√"_s,
                               u"size 9"_s,
                               u"2004"_s,
                               u"11"_s,
                               u"25"_s,
                               u"14"_s,
                               u"37"_s,
                               u"size 10"_s,
                               u"甲省"_s,
                               u"乙市"_s,
                               u"丙县"_s,
                               u"丁乡"_s,
                               u"39"_s,
                               u"√"_s,
                               u"3400        51"_s,
                               u"李母"_s,
                               u"29岁"_s,
                               u"中华"_s,
                               u"汉"_s,
                               u"2 2 0 1 0 5  1 9 8 0 0 1 0 1 0 0 2 2"_s,
                               u"张父"_s,
                               u"31岁"_s,
                               u"中国"_s,
                               u"回"_s,
                               u"2 2 0 1 0 5  1 9 7 8 0 1 0 1 0 0 3 X"_s,
                               u"√"_s,
                               u"丙县妇幼"_s,
                               u"size 9"_s,
                               u"2005"_s,
                               u"12"_s,
                               u"28"_s,
                               u"size 10"_s,
                               u"单胎"_s};
    QCOMPARE(order, expected);
}

void TestCertificateLayout::sidePartItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("dx"); // from x0
    QTest::addColumn<int>("dy"); // from y0 = Y + 14
    QTest::addColumn<int>("size");

    // The distances are taken from x0 and Y + 14, so -70 lies above the part's origin: with Y = 45
    // the name is at 45 + 14 - 70 = -11. Negative positions are passed on as they are.
    QTest::newRow("name") << u"张小宝"_s << 1480 << -70 << 10;
    QTest::newRow("sex as text") << u"男"_s << 1760 << -70 << 10;
    QTest::newRow("plurality") << u"单胎"_s << 1390 << 830 << 10;
    QTest::newRow("birth year") << u"2004"_s << 1486 << 0 << 9;
    // The issue date shares its row with the plurality, at 830, and is listed between the birth
    // year and the birth month because the side part writes it in that order.
    QTest::newRow("issue year") << u"2005"_s << 1506 << 830 << 9;
    QTest::newRow("issue month") << u"12"_s << 1606 << 830 << 9;
    QTest::newRow("issue day") << u"28"_s << 1676 << 830 << 9;
    QTest::newRow("birth month") << u"11"_s << 1591 << 0 << 9;
    QTest::newRow("birth day") << u"25"_s << 1641 << 0 << 9;
    QTest::newRow("birth hour") << u"14"_s << 1700 << 0 << 9;
    QTest::newRow("birth minute") << u"37"_s << 1755 << 0 << 9;
    QTest::newRow("hospital of birth") << u"丁乡卫生院"_s << 1480 << 65 << 10;
    QTest::newRow("mother's name") << u"李母"_s << 1480 << 140 << 10;
    // The side parts print the bare age, while the main page adds 岁 to it.
    QTest::newRow("mother's age, no 岁") << u"29"_s << 1760 << 140 << 10;
    QTest::newRow("mother's nationality") << u"中华"_s << 1410 << 210 << 10;
    QTest::newRow("mother's ethnic group") << u"汉"_s << 1760 << 210 << 10;
    // Printed without spacing and in size 9, unlike the main page, which spreads the number from
    // the box in size 10.
    QTest::newRow("mother's identity number as stored") << u"110105198001010022"_s << 1510 << 280 << 9;
    QTest::newRow("father's name") << u"张父"_s << 1480 << 350 << 10;
    QTest::newRow("father's age") << u"31"_s << 1760 << 350 << 10;
    QTest::newRow("father's nationality") << u"中国"_s << 1410 << 420 << 10;
    QTest::newRow("father's ethnic group") << u"回"_s << 1760 << 420 << 10;
    QTest::newRow("father's identity number as stored") << u"110105197801010031"_s << 1510 << 490 << 9;
    QTest::newRow("home address") << u"丁乡一号"_s << 1480 << 560 << 10;
}

void TestCertificateLayout::sidePartItem()
{
    QFETCH(QString, text);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(int, size);

    // Both side parts of the whole sheet, at X - 4 and X + 596.
    const QList<Written> sheet = written(printing::证明版面(sample(), X, Y));
    // With X = 123 the parts start at 119 and 719, 600 apart. Looking in the whole sheet also
    // shows that neither the main page nor the other part writes to the same spot.
    for (int x0 : {X - 4, X + 596}) {
        const QList<Written> there = at(sheet, x0 + dx, Y + 14 + dy);
        QCOMPARE(there.size(), 1);
        QCOMPARE(there.first().text, text);
        QCOMPARE(there.first().size, size);
    }
}

void TestCertificateLayout::sidePartOrder()
{
    QStringList order;
    // Offsets of 0 are enough because only texts and sizes are compared. The list begins with no
    // size step, which makes the part depend on the size in force before it.
    for (const PrintStep &step : printing::副联版面(sample(), 0, 0))
        order << (step.kind == PrintStep::Kind::FontSize ? u"size %1"_s.arg(step.size) : step.text);
    const QStringList expected{u"张小宝"_s,
                               u"男"_s,
                               u"单胎"_s,
                               u"size 9"_s,
                               u"2004"_s,
                               u"2005"_s,
                               u"12"_s,
                               u"28"_s,
                               u"11"_s,
                               u"25"_s,
                               u"14"_s,
                               u"37"_s,
                               u"size 10"_s,
                               u"丁乡卫生院"_s,
                               u"李母"_s,
                               u"29"_s,
                               u"中华"_s,
                               u"汉"_s,
                               u"size 9"_s,
                               u"110105198001010022"_s,
                               u"size 10"_s,
                               u"张父"_s,
                               u"31"_s,
                               u"中国"_s,
                               u"回"_s,
                               u"size 9"_s,
                               u"110105197801010031"_s,
                               u"size 10"_s,
                               u"丁乡一号"_s};
    QCOMPARE(order, expected);

    // The whole sheet is the main page followed by the two side parts.
    QCOMPARE(printing::证明版面(sample(), X, Y), printing::主页版面(sample(), X, Y) +
                                                     printing::副联版面(sample(), X - 4, Y) +
                                                     printing::副联版面(sample(), X + 596, Y));
}

void TestCertificateLayout::defaultOffsetsPutTheNamesWhereTheFormHasThem()
{
    // The expected places are plain numbers, independent of the X and Y used elsewhere. With
    // offsets 220 and 240 the main name is at 220 + 10, 240 + 20; the side names are at 220 - 4 +
    // 1480 = 1696 and 220 + 596 + 1480 = 2296, both at 240 + 14 - 70 = 184.
    const QList<Written> sheet = written(printing::证明版面(sample(), 220, 240));
    QCOMPARE(at(sheet, 230, 260).size(), 1);
    QCOMPARE(at(sheet, 230, 260).first().text, u"张小宝"_s);
    QCOMPARE(at(sheet, 260, 607).size(), 1);
    QCOMPARE(at(sheet, 260, 607).first().text, u"2 2 0 1 0 5  1 9 8 0 0 1 0 1 0 0 2 2"_s);
    QCOMPARE(at(sheet, 1696, 184).size(), 1);
    QCOMPARE(at(sheet, 1696, 184).first().text, u"张小宝"_s);
    QCOMPARE(at(sheet, 2296, 184).size(), 1);
    QCOMPARE(at(sheet, 2296, 184).first().text, u"张小宝"_s);
}

void TestCertificateLayout::offsetTextsTruncateBeforePlacing()
{
    const CertificateValues v = sample();
    // Truncation goes toward zero, so 12.7 becomes 12 and -5.5 becomes -5, not -6. An empty or
    // non-numeric text counts as 0 and still gives a complete layout.
    QCOMPARE(printing::证明版面(v, printing::偏移量(u"12.7"_s), printing::偏移量(u"-5.5"_s)),
             printing::证明版面(v, 12, -5));
    QCOMPARE(printing::证明版面(v, printing::偏移量(QString()), printing::偏移量(u"abc"_s)),
             printing::证明版面(v, 0, 0));
}

void TestCertificateLayout::sexTick_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<int>("tickX");

    QTest::newRow("男") << u"男"_s << X + 195;
    QTest::newRow("女") << u"女"_s << X + 260;
    // Only 男 has a box of its own by comparison; whatever else the field holds, even nothing,
    // falls to the second box at X + 260.
    QTest::newRow("empty") << QString() << X + 260;
    QTest::newRow("anything else") << u"未知"_s << X + 260;
}

void TestCertificateLayout::sexTick()
{
    QFETCH(QString, sex);
    QFETCH(int, tickX);

    CertificateValues v = sample();
    v.性别 = sex;
    const QList<Written> page = written(printing::主页版面(v, X, Y));
    QCOMPARE(at(page, tickX, Y + 20).size(), 1);
    QCOMPARE(at(page, tickX, Y + 20).first().text, u"√"_s);
    // The box not chosen must stay empty, so a layout that ticked both would fail.
    QCOMPARE(at(page, tickX == X + 195 ? X + 260 : X + 195, Y + 20).size(), 0);

    // The side parts print the sex as text.
    const QList<Written> side = written(printing::副联版面(v, 0, Y));
    // An unset sex still produces a write with empty text here, since first() needs one to exist;
    // the side part does not skip the step.
    QCOMPARE(at(side, 1760, Y + 14 - 70).first().text, sex);
}

void TestCertificateLayout::healthTick_data()
{
    QTest::addColumn<QString>("health");
    QTest::addColumn<int>("tickX");

    QTest::newRow("良好") << u"良好"_s << X + 120;
    QTest::newRow("一般") << u"一般"_s << X + 280;
    // 良好 and 一般 are matched by name and the last box takes the rest, which is why an empty value
    // is ticked at X + 400 too.
    QTest::newRow("差") << u"差"_s << X + 400;
    QTest::newRow("empty") << QString() << X + 400;
}

void TestCertificateLayout::healthTick()
{
    QFETCH(QString, health);
    QFETCH(int, tickX);

    CertificateValues v = sample();
    v.健康状况 = health;
    const QList<Written> page = written(printing::主页版面(v, X, Y));
    QCOMPARE(at(page, tickX, Y + 190).size(), 1);
    QCOMPARE(at(page, tickX, Y + 190).first().text, u"√"_s);
    // The three ticks are sex, health and place of birth. A fourth would mean a second health box
    // was ticked.
    QCOMPARE(count(page, u"√"_s), 3);
}

void TestCertificateLayout::placeOfBirth_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("tickX");
    QTest::addColumn<bool>("printedAsText");

    QTest::newRow("医院: only a tick") << u"医院"_s << X + 245 << false;
    QTest::newRow("妇幼保健院") << u"妇幼保健院"_s << X + 495 << false;
    QTest::newRow("家庭") << u"家庭"_s << X + 630 << false;
    // A kind that is not one of the three named ones ticks the last box and is also written out,
    // 95 to the left of that tick and 20 above it.
    QTest::newRow("free text under 其它") << u"出租车上"_s << X + 845 << true;
}

void TestCertificateLayout::placeOfBirth()
{
    QFETCH(QString, kind);
    QFETCH(int, tickX);
    QFETCH(bool, printedAsText);

    CertificateValues v = sample();
    v.出生地点分类 = kind;
    const QList<Written> page = written(printing::主页版面(v, X, Y));
    QCOMPARE(at(page, tickX, Y + 620).size(), 1);
    QCOMPARE(at(page, tickX, Y + 620).first().text, u"√"_s);
    // For the named kinds the tick replaces the word, so the word itself must not appear on the
    // page. The free text must appear exactly once.
    QCOMPARE(count(page, kind), printedAsText ? 1 : 0);
    if (printedAsText) {
        QCOMPARE(at(page, X + 750, Y + 600).size(), 1);
        QCOMPARE(at(page, X + 750, Y + 600).first().text, kind);
        QCOMPARE(at(page, X + 750, Y + 600).first().size, 10);
    }
    QCOMPARE(count(page, u"√"_s), 3);
}

void TestCertificateLayout::plurality_data()
{
    QTest::addColumn<QString>("plurality");
    QTest::addColumn<int>("printed");

    QTest::newRow("双胎 three times") << u"双胎"_s << 3;
    // 其它 leaves out the write altogether, whereas an empty value keeps its three writes with no
    // text in them. Code that treats the two alike would fail one of these rows.
    QTest::newRow("其它 nowhere") << u"其它"_s << 0;
    QTest::newRow("empty still has its three writes") << QString() << 3;
}

void TestCertificateLayout::plurality()
{
    QFETCH(QString, plurality);
    QFETCH(int, printed);

    CertificateValues v = sample();
    v.胞胎 = plurality;
    const QList<Written> sheet = written(printing::证明版面(v, X, Y));
    // Adds up the writes at the plurality's place on the main page and on both side parts: X + 760
    // on the first, x0 + 1390 on the others. The count by text afterwards shows that no further
    // copy stands elsewhere.
    const int places = int(at(sheet, X + 760, Y + 810).size() + at(sheet, X - 4 + 1390, Y + 14 + 830).size() +
                           at(sheet, X + 596 + 1390, Y + 14 + 830).size());
    QCOMPARE(places, printed);
    if (printed)
        QCOMPARE(count(sheet, plurality), printed);
}

void TestCertificateLayout::earlyMorningDatePartsAreUnpaddedOnTheMainPageOnly()
{
    CertificateValues v = sample();
    // Month, day, hour and minute are all below ten, so 08:05 must give 8 and 5 on the main page
    // but 08 and 05 on the side parts.
    v.出生时间 = QDateTime(QDate(2004, 3, 3), QTime(8, 5));
    const QList<Written> sheet = written(printing::证明版面(v, X, Y));

    QStringList main;
    for (int dx : {600, 666, 736, 800})
        main << at(sheet, X + dx, Y + 10).first().text;
    QCOMPARE(main, (QStringList{u"3"_s, u"3"_s, u"8"_s, u"5"_s}));

    for (int x0 : {X - 4, X + 596}) {
        QStringList side;
        for (int dx : {1591, 1641, 1700, 1755})
            side << at(sheet, x0 + dx, Y + 14).first().text;
        QCOMPARE(side, (QStringList{u"03"_s, u"03"_s, u"08"_s, u"05"_s}));
    }

    // The issue date follows the same rule through its own positions: 9 January gives 1 and 9 on
    // the main page, 01 and 09 on the first side part.
    v.签发日期 = QDateTime(QDate(2005, 1, 9), QTime(0, 0));
    const QList<Written> issued = written(printing::证明版面(v, X, Y));
    QCOMPARE(at(issued, X + 600, Y + 810).first().text, u"1"_s);
    QCOMPARE(at(issued, X + 680, Y + 810).first().text, u"9"_s);
    QCOMPARE(at(issued, X - 4 + 1606, Y + 14 + 830).first().text, u"01"_s);
    QCOMPARE(at(issued, X - 4 + 1676, Y + 14 + 830).first().text, u"09"_s);
}

void TestCertificateLayout::unsetDatesLeaveTheirBoxesBlank()
{
    CertificateValues v = sample();
    // The two dates are unset in different ways, one with the store's own unset value and one with
    // a null QDateTime, and both must be recognised.
    v.签发日期 = store::dates::unset();
    v.出生时间 = QDateTime();
    const QList<Written> sheet = written(printing::证明版面(v, X, Y));
    // No value in the sample starts with 18 or equals 0, so such a text could only come from
    // formatting an unset date.
    for (const Written &w : sheet)
        QVERIFY2(!w.text.startsWith(u"18"_s) && w.text != u"0"_s, qPrintable(w.text));
    // No write at all is expected here, not an empty one, which differs from how an empty
    // plurality is handled.
    QCOMPARE(at(sheet, X + 480, Y + 10).size(), 0);
    QCOMPARE(at(sheet, X + 480, Y + 810).size(), 0);
    QCOMPARE(at(sheet, X - 4 + 1506, Y + 14 + 830).size(), 0);
    // Everything else still prints, in its order and sizes.
    QCOMPARE(count(sheet, u"张小宝"_s), 3);
    // Both the name and the plurality are printed once on the main page and once on each side
    // part, hence three; the plurality shares its row with the blank issue date.
    QCOMPARE(count(sheet, u"单胎"_s), 3);
}

void TestCertificateLayout::sidePartsKeepTheSizeTheMainPageLeaves()
{
    const PrintSteps main = printing::主页版面(sample(), X, Y);
    // The main page sets its own size first, so it does not depend on what was printed earlier.
    // Its last step is a text and its last size is 10, which is what the first side part inherits.
    QCOMPARE(main.first(), PrintStep::fontSize(10));
    QCOMPARE(main.last().kind, PrintStep::Kind::Text);
    int lastSize = 0;
    for (const PrintStep &step : main)
        if (step.kind == PrintStep::Kind::FontSize)
            lastSize = step.size;
    QCOMPARE(lastSize, 10);

    // A side part sets no size before its first three items: they print in the 10 left over.
    const PrintSteps side = printing::副联版面(sample(), X - 4, Y);
    QCOMPARE(side.at(0).kind, PrintStep::Kind::Text);
    QCOMPARE(side.at(1).kind, PrintStep::Kind::Text);
    QCOMPARE(side.at(2).kind, PrintStep::Kind::Text);
    QCOMPARE(side.at(3), PrintStep::fontSize(9));
    QCOMPARE(side.last().kind, PrintStep::Kind::Text);
    // The part returns to 10 just before its last item, the home address. That leaves 10 in force
    // for the second side part, whose first three items rely on it as well; ending in 9 would
    // shrink them.
    QCOMPARE(side.at(side.size() - 2), PrintStep::fontSize(10));
}

// No GUI application is needed, because the layout is compared as a list of steps and nothing is
// painted.
QTEST_GUILESS_MAIN(TestCertificateLayout)
#include "test_certificate_layout.moc"
