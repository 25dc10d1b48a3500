/*
 * Checks how Chinese text is compared by sound: the table of readings, the folding of a reading
 * into its loose form, and the matcher built on both. The table is tested by sample characters and
 * by a sweep through the GBK code range, the matcher by pairs of texts. A strict match needs a
 * common reading at each Chinese character, while a loose one compares the folded readings, so
 * near sounds such as chen and cheng meet. Pairs are tried in both directions, because the answer
 * must not depend on which text was typed. A separate set of pairs covers names, where the first
 * character is read as a surname.
 */
#include "platform/core/pronunciation_loose.h"
#include "platform/core/pronunciation_matcher.h"
#include "platform/core/pronunciation_table.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::pronunciation::PronunciationMatcher;
namespace pronunciation = platform::pronunciation;

class TestPronunciation : public QObject
{
    Q_OBJECT

private slots:
    void readingsOfCharacter_data();
    void readingsOfCharacter();
    void everyGbkChineseCharacterHasReadings();
    void everyCharacterOfTheTableIsGbk();
    void looseReading_data();
    void looseReading();
    void matches_data();
    void matches();
    void surnamesReadAsSurnames_data();
    void surnamesReadAsSurnames();
};

void TestPronunciation::readingsOfCharacter_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("one reading") << u"张"_s << QStringList{u"zhang"_s};
    // Leaving out hang here is what keeps 行 and 杭 apart in matches_data.
    QTest::newRow("polyphone by its usual reading") << u"行"_s << QStringList{u"xing"_s};
    QTest::newRow("archaic reading left out") << u"沈"_s << QStringList{u"shen"_s};
    // Expected readings stand in alphabetical order, because the test sorts what it gets before
    // comparing.
    QTest::newRow("surname reading kept") << u"解"_s << QStringList{u"jie"_s, u"xie"_s};
    QTest::newRow("given-name reading kept") << u"长"_s << QStringList{u"chang"_s, u"zhang"_s};
    QTest::newRow("umlaut as v") << u"女"_s << QStringList{u"nv"_s};
    QTest::newRow("ling zero") << u"〇"_s << QStringList{u"ling"_s};
    // A compatibility ideograph reads as the character it stands for (U+90CE).
    QTest::newRow("compatibility ideograph") << QString(QChar(0xF92C)) << QStringList{u"lang"_s};
    // Characters that are not Chinese have no readings at all, and the matcher compares them as
    // they are.
    QTest::newRow("latin letter") << u"a"_s << QStringList{};
    QTest::newRow("full-width digit") << u"１"_s << QStringList{};
}

void TestPronunciation::readingsOfCharacter()
{
    QFETCH(QString, character);
    QFETCH(QStringList, expected);

    // Takes one UTF-16 unit, so each sample must be a character of the Basic Multilingual Plane.
    // The order of the readings is no part of the promise, hence the sort.
    QStringList readings = pronunciation::readings(character.at(0));
    readings.sort();
    QCOMPARE(readings, expected);
}

void TestPronunciation::everyGbkChineseCharacterHasReadings()
{
    const auto without = pronunciation::charactersWithoutReading();
    // Characters on this list are excused below, so the bound stops it from growing until it hides
    // real gaps in the table.
    QVERIFY(without.size() < 30);
    QStringDecoder decoder("GBK");
    QVERIFY(decoder.isValid());
    int han = 0;
    QStringList missing;
    // Walks the two-byte GBK codes: lead bytes 81 to FE, trail bytes 40 to FE without 7F, which
    // GBK never uses as a trail byte.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F)
                continue;
            const char bytes[] = {char(lead), char(trail)};
            const QString text = decoder.decode(QByteArrayView(bytes, 2));
            // The decoder keeps state between calls; without the reset, a pair that did not decode
            // could spoil the next one.
            decoder.resetState();
            if (text.size() != 1 || text.at(0) == QChar::ReplacementCharacter)
                continue;
            const QChar c = text.at(0);
            // The script alone is not enough: the iteration mark 々 and the zero 〇 are of the Han
            // script too, but not of the category Letter_Other.
            if (c.script() != QChar::Script_Han || c.category() != QChar::Letter_Other)
                continue;
            ++han;
            const bool listed = std::find(without.begin(), without.end(), c.unicode()) != without.end();
            // A negative set number means that the table has no readings for the character.
            if (pronunciation::setOf(c.unicode()) < 0 && !listed)
                missing << text;
        }
    }
    // Guards against a sweep that finds nothing and so misses nothing. GBK holds about 21,000
    // Chinese characters, so 20,000 leaves a little room.
    QVERIFY2(han > 20000, qPrintable(QString::number(han)));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
}

void TestPronunciation::everyCharacterOfTheTableIsGbk()
{
    QString characters;
    // The bound has to stay below FFFF: with <= the 16-bit counter would wrap to 0 and the loop
    // would never end. FFFF is no character, so nothing is lost.
    for (char16_t c = 0x3000; c < 0xFFFF; ++c) {
        if (pronunciation::setOf(c) >= 0)
            characters += QChar(c);
    }
    QVERIFY(characters.size() > 20000);
    QStringEncoder encoder("GBK");
    encoder.encode(characters);
    QVERIFY(!encoder.hasError());
}

void TestPronunciation::looseReading_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("loose");

    // Both ends of a syllable are folded: zh becomes z and ang becomes an, so zhang gives zan. The
    // result is a key for comparing and need not be a real syllable, as fuan for huang shows.
    QTest::newRow("zh") << u"zhang"_s << u"zan"_s;
    QTest::newRow("ch") << u"chen"_s << u"cen"_s;
    QTest::newRow("sh") << u"shi"_s << u"si"_s;
    QTest::newRow("n to l") << u"niu"_s << u"liu"_s;
    QTest::newRow("nv to lv") << u"nv"_s << u"lv"_s;
    QTest::newRow("h to f") << u"hu"_s << u"fu"_s;
    QTest::newRow("eng") << u"cheng"_s << u"cen"_s;
    QTest::newRow("ing") << u"ling"_s << u"lin"_s;
    QTest::newRow("iang") << u"liang"_s << u"lian"_s;
    QTest::newRow("uang") << u"huang"_s << u"fuan"_s;
    // Only the initial changes here. The final g is dropped after a, e and i, but not after o.
    QTest::newRow("ong stays") << u"zhong"_s << u"zong"_s;
    QTest::newRow("iong stays") << u"xiong"_s << u"xiong"_s;
    // Syllables without a vowel stay whole; otherwise ng would lose its g, and the h of hng and hm
    // would turn into f.
    QTest::newRow("syllabic ng") << u"ng"_s << u"ng"_s;
    QTest::newRow("syllabic hng") << u"hng"_s << u"hng"_s;
    QTest::newRow("syllabic hm") << u"hm"_s << u"hm"_s;
    QTest::newRow("plain") << u"wang"_s << u"wan"_s;
}

void TestPronunciation::looseReading()
{
    QFETCH(QString, reading);
    QFETCH(QString, loose);
    QCOMPARE(pronunciation::looseReading(reading), loose);
}

void TestPronunciation::matches_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("strict");
    QTest::addColumn<bool>("loose");

    QTest::newRow("identical") << u"张三"_s << u"张三"_s << true << true;
    QTest::newRow("homophone zhang") << u"张"_s << u"章"_s << true << true;
    QTest::newRow("homophone li 理") << u"李"_s << u"理"_s << true << true;
    QTest::newRow("homophone li 里") << u"李"_s << u"里"_s << true << true;
    QTest::newRow("homophone in a name") << u"张小李"_s << u"章晓理"_s << true << true;
    QTest::newRow("one character differs") << u"张小李"_s << u"章晓王"_s << false << false;
    // Texts of different length never match, so typing the start of a name does not find it.
    QTest::newRow("shorter") << u"张三"_s << u"张"_s << false << false;
    QTest::newRow("longer") << u"张"_s << u"张三"_s << false << false;
    // Read chen and cheng, which both fold to cen: different under the strict rule, alike under
    // the loose one.
    QTest::newRow("en eng") << u"陈"_s << u"程"_s << false << true;
    QTest::newRow("in ing") << u"林"_s << u"玲"_s << false << true;
    QTest::newRow("z zh") << u"邹"_s << u"周"_s << false << true;
    QTest::newRow("s sh") << u"孙"_s << u"顺"_s << false << true;
    QTest::newRow("n l") << u"刘"_s << u"牛"_s << false << true;
    // hu folds to fu, which is already the reading of 福. Folding goes one way, so one side often
    // stays unchanged.
    QTest::newRow("f h") << u"福"_s << u"胡"_s << false << true;
    QTest::newRow("uan uang") << u"关"_s << u"光"_s << false << true;
    QTest::newRow("ian iang") << u"连"_s << u"良"_s << false << true;
    QTest::newRow("not near") << u"王"_s << u"李"_s << false << false;
    QTest::newRow("polyphone by its usual reading") << u"行"_s << u"星"_s << true << true;
    QTest::newRow("polyphone not by a rarer reading") << u"行"_s << u"杭"_s << false << false;
    QTest::newRow("sex 女") << u"女"_s << u"女"_s << true << true;
    QTest::newRow("female male") << u"女"_s << u"男"_s << false << false;
    QTest::newRow("latin identical") << u"A1"_s << u"A1"_s << true << true;
    QTest::newRow("latin case") << u"a"_s << u"A"_s << false << false;
    QTest::newRow("pinyin is not the character") << u"zhang"_s << u"张"_s << false << false;
    QTest::newRow("mixed") << u"张A"_s << u"章A"_s << true << true;
    QTest::newRow("mixed other letter") << u"张A"_s << u"章B"_s << false << false;
    QTest::newRow("digits") << u"2003年12月13日"_s << u"2004年12月13日"_s << false << false;
    QTest::newRow("date text") << u"2003年12月13日"_s << u"2003年12月13日"_s << true << true;
    QTest::newRow("empty") << QString() << QString() << true << true;
    QTest::newRow("empty value") << QString() << u"张"_s << false << false;
    // A character without a reading still matches itself, so identity has to be tried besides the
    // readings; it matches no other character.
    QTest::newRow("without reading itself") << QString(QChar(0x5159)) << QString(QChar(0x5159)) << true << true;
    QTest::newRow("without reading other") << QString(QChar(0x5159)) << u"十"_s << false << false;
    QTest::newRow("chinese against latin") << u"张"_s << u"Z"_s << false << false;

    // Names read alike through the readings in common use, surname readings included.
    QTest::newRow("刘伟 柳威") << u"刘伟"_s << u"柳威"_s << true << true;
    QTest::newRow("刘伟 留薇") << u"刘伟"_s << u"留薇"_s << true << true;
    QTest::newRow("柳威 留薇") << u"柳威"_s << u"留薇"_s << true << true;
    // 解 is read jie or xie, and one reading in common is enough.
    QTest::newRow("谢 解") << u"谢"_s << u"解"_s << true << true;
    QTest::newRow("欧 区") << u"欧"_s << u"区"_s << true << true;
    QTest::newRow("邱 仇") << u"邱"_s << u"仇"_s << true << true;
    QTest::newRow("岳 乐") << u"岳"_s << u"乐"_s << true << true;
    QTest::newRow("曾 增") << u"曾"_s << u"增"_s << true << true;
    QTest::newRow("单 善") << u"单"_s << u"善"_s << true << true;
    // Being alike does not carry over: 长 matches 张 through zhang and 常 through chang, though 张 and
    // 常 share no reading. Texts therefore cannot be sorted into groups of equal sound.
    QTest::newRow("长 张") << u"长"_s << u"张"_s << true << true;
    QTest::newRow("长 常") << u"长青"_s << u"常青"_s << true << true;
    QTest::newRow("identical surname of a rare reading") << u"仇芳"_s << u"仇芳"_s << true << true;
    // Common surnames never read alike through an archaic or literary reading.
    QTest::newRow("王芳 于芳") << u"王芳"_s << u"于芳"_s << false << false;
    QTest::newRow("王芳 方芳") << u"王芳"_s << u"方芳"_s << false << false;
    QTest::newRow("陈 沈") << u"陈"_s << u"沈"_s << false << false;
    // Holds because the table gives 沈 the single reading shen.
    QTest::newRow("沈 谭") << u"沈"_s << u"谭"_s << false << false;
    QTest::newRow("林 任") << u"林"_s << u"任"_s << false << false;
    QTest::newRow("谢 叶") << u"谢"_s << u"叶"_s << false << false;
    QTest::newRow("郑 丁") << u"郑"_s << u"丁"_s << false << false;
    QTest::newRow("贾 顾") << u"贾"_s << u"顾"_s << false << false;
    QTest::newRow("贾 夏") << u"贾"_s << u"夏"_s << false << false;
    QTest::newRow("潘 范") << u"潘"_s << u"范"_s << false << false;
    QTest::newRow("潘 白") << u"潘"_s << u"白"_s << false << false;
    QTest::newRow("董 钟") << u"董"_s << u"钟"_s << false << false;
}

void TestPronunciation::matches()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(bool, strict);
    QFETCH(bool, loose);

    // The third argument is left out, so here a first character is read like any other;
    // surnamesReadAsSurnames sets it.
    QCOMPARE(PronunciationMatcher(value, PronunciationMatcher::Rule::Strict).matches(text), strict);
    QCOMPARE(PronunciationMatcher(value, PronunciationMatcher::Rule::Loose).matches(text), loose);
    // Whichever of the two the clerk typed, the answer is the same.
    QCOMPARE(PronunciationMatcher(text, PronunciationMatcher::Rule::Strict).matches(value), strict);
    QCOMPARE(PronunciationMatcher(text, PronunciationMatcher::Rule::Loose).matches(value), loose);
}

// In a person's name the first character is the surname: one with a surname
// reading of its own is read that way only there, and by its common readings
// elsewhere in the name.
void TestPronunciation::surnamesReadAsSurnames_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("alike");
    // The second character is the same on both sides wherever surnames are compared, so the first
    // alone decides the answer.
    QTest::newRow("韩 阚") << u"韩芳"_s << u"阚芳"_s << false;
    QTest::newRow("翟 狄") << u"翟芳"_s << u"狄芳"_s << false;
    QTest::newRow("鲍 薄") << u"鲍芳"_s << u"薄芳"_s << false;
    QTest::newRow("卜 薄") << u"卜芳"_s << u"薄芳"_s << false;
    QTest::newRow("曲 区") << u"曲芳"_s << u"区芳"_s << false;
    QTest::newRow("蒲 朴") << u"蒲芳"_s << u"朴芳"_s << false;
    QTest::newRow("窦 都") << u"窦芳"_s << u"都芳"_s << false;
    // As a surname 解 is read only xie, so it no longer meets 揭 through jie but still matches 谢
    // below.
    QTest::newRow("揭 解") << u"揭芳"_s << u"解芳"_s << false;
    QTest::newRow("单 但") << u"单芳"_s << u"但芳"_s << false;
    QTest::newRow("步 卜") << u"步芳"_s << u"卜芳"_s << true;
    QTest::newRow("谢 解") << u"谢芳"_s << u"解芳"_s << true;
    QTest::newRow("欧 区") << u"欧芳"_s << u"区芳"_s << true;
    QTest::newRow("善 单") << u"善芳"_s << u"单芳"_s << true;
    QTest::newRow("杜 都") << u"杜芳"_s << u"都芳"_s << true;
    // The counterpart of the row with 单芳 and 但芳: in second place 单 has its common reading dan
    // again and meets 但.
    QTest::newRow("given name: 单 但") << u"李单"_s << u"李但"_s << true;
    QTest::newRow("same surname") << u"单芳"_s << u"单芳"_s << true;
}

void TestPronunciation::surnamesReadAsSurnames()
{
    QFETCH(QString, value);
    QFETCH(QString, text);
    QFETCH(bool, alike);
    // True turns on the surname rule for the first character. Only the strict rule is tried with
    // it.
    QCOMPARE(PronunciationMatcher(value, PronunciationMatcher::Rule::Strict, true).matches(text), alike);
    QCOMPARE(PronunciationMatcher(text, PronunciationMatcher::Rule::Strict, true).matches(value), alike);
}

QTEST_GUILESS_MAIN(TestPronunciation)
#include "test_pronunciation.moc"
