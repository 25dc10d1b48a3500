/*
 * Checks how store::gbk measures text in GBK bytes, which decides whether a value fits a field of
 * fixed width. QString and UTF-8 input are measured by separate functions that must agree, with -1
 * meaning that the text cannot be encoded. Hand-picked rows cover widths, messages and malformed
 * UTF-8, and one sweep compares both functions with Qt's own GBK converter for each BMP code point
 * except the surrogates.
 */
#include "store/gbk_text.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

class TestGbkText : public QObject
{
    Q_OBJECT

private slots:
    void byteLength_data();
    void byteLength();
    void checkFits_data();
    void checkFits();
    void everyCharacterMeasuresAsTheConverterEncodesIt();
    void utf8MeasuresLikeText_data();
    void utf8MeasuresLikeText();
};

void TestGbkText::byteLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("firstBad");

    QTest::newRow("empty") << QString() << 0 << QString();
    QTest::newRow("ascii one byte each") << u"wh20031213"_s << 10 << QString();
    QTest::newRow("chinese two bytes each") << u"超级用户"_s << 8 << QString();
    QTest::newRow("mixed") << u"O型"_s << 3 << QString();
    // Five characters of two bytes each: the quotation marks and the full-width space count like
    // Chinese characters.
    QTest::newRow("full-width punctuation") << u"“修　改”"_s << 10 << QString();
    QTest::newRow("emoji") << u"a😀b"_s << -1 << u"😀"_s;
    QTest::newRow("thai") << u"张ก"_s << -1 << u"ก"_s;
    QTest::newRow("lone surrogate") << (u"张"_s + QChar(0xD800) + u"三"_s) << -1 << QString(QChar(0xD800));
}

void TestGbkText::byteLength()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(QString, firstBad);

    QCOMPARE(store::gbk::byteLength(text), bytes);
    // The three functions must tell one story: canEncode() is true exactly when the length is not
    // -1, and firstUnencodable() is then empty.
    QCOMPARE(store::gbk::canEncode(text), bytes >= 0);
    QCOMPARE(store::gbk::firstUnencodable(text), firstBad);
}

void TestGbkText::checkFits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("message");

    QTest::newRow("fits") << u"示范一"_s << 20 << QString();
    QTest::newRow("exactly full") << u"超级用户"_s << 8 << QString();
    // Four characters make 8 bytes and the letter a ninth, so the limit is on bytes: five
    // characters are too many here although the width is 8.
    QTest::newRow("one byte over") << u"超级用户a"_s << 8
                                   << u"“新生儿姓名”最多能存8个字节（一个汉字占2个字节），输入的内容有9个字节。"_s;
    QTest::newRow("twelve characters")
        << u"一二三四五六七八九十一二"_s << 20
        << u"“新生儿姓名”最多能存20个字节（一个汉字占2个字节），输入的内容有24个字节。"_s;
    QTest::newRow("not gbk") << u"小😀"_s << 20 << u"“新生儿姓名”中的字符“😀”无法保存：GBK编码中没有这个字符。"_s;
    // Half a surrogate pair has no glyph to show, so the message gives its code point instead of
    // the character.
    QTest::newRow("lone surrogate shown by code")
        << QString(QChar(0xDC00)) << 20 << u"“新生儿姓名”中的字符U+DC00无法保存：GBK编码中没有这个字符。"_s;
}

void TestGbkText::checkFits()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QString, message);

    QCOMPARE(store::gbk::checkFits(u"新生儿姓名"_s, text, width), message);
}

void TestGbkText::everyCharacterMeasuresAsTheConverterEncodesIt()
{
    int mismatches = 0;
    QString first;
    // The counter is wider than 16 bits; a char16_t would wrap from 0xFFFF to 0 and the loop would
    // never end.
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString text = QString(QChar(char16_t(c)));
        // A fresh encoder for each character, because an encoder remembers its errors: after the
        // first character GBK lacks, hasError() would stay true for the rest.
        QStringEncoder encoder("GBK");
        const QByteArray bytes = encoder.encode(text);
        const int expected = encoder.hasError() ? -1 : int(bytes.size());
        if (store::gbk::byteLength(text) != expected ||
            store::gbk::byteLengthOfUtf8(text.toUtf8().constData(), text.toUtf8().size()) != expected) {
            // Counts all differences but keeps only the first, as four hex digits, so that one
            // report covers the whole sweep.
            if (mismatches++ == 0)
                first = u"U+%1"_s.arg(uint(c), 4, 16, QChar(u'0'));
        }
    }
    QVERIFY2(mismatches == 0, qPrintable(u"%1 characters differ, first %2"_s.arg(mismatches).arg(first)));
}

void TestGbkText::utf8MeasuresLikeText_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("bytes");
    QTest::newRow("empty") << QByteArray() << 0;
    // 1 + 2 + 2 + 1 bytes: the euro sign takes a single byte here, though it has three in UTF-8.
    QTest::newRow("mixed") << u"O型血€"_s.toUtf8() << 6;
    QTest::newRow("beyond the BMP") << u"a😀"_s.toUtf8() << -1;
    QTest::newRow("cut sequence") << u"张"_s.toUtf8().left(2) << -1;
    // The literal is split because a hex escape takes in as many hex digits as follow, and b is
    // one of them.
    QTest::newRow("lone continuation") << QByteArray("a\x80"
                                                     "b")
                                       << -1;
    // UTF-8 allows only the shortest form of a character. These two bytes would decode to a slash,
    // which has a one-byte form, so they are refused.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << -1;
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << -1;
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << -1;
    // The length is given because the constructor would otherwise stop at the zero byte, which
    // itself counts as one byte.
    QTest::newRow("zero byte") << QByteArray("a\0b", 3) << 3;
    // Runs of eight ASCII bytes are counted a word at a time.
    QTest::newRow("long ASCII then Chinese") << u"Q000000001BH12345张"_s.toUtf8() << 19;
    QTest::newRow("Chinese between ASCII runs") << u"abcdefgh张ijklmnop"_s.toUtf8() << 18;
    QTest::newRow("cut sequence after a run") << (QByteArray("abcdefgh") + u"张"_s.toUtf8().left(2)) << -1;
    // The first eight bytes are seven letters and 0x80, so the word-wise count has to notice a
    // high bit even in the last byte of a word.
    QTest::newRow("continuation inside a run") << QByteArray("abcdefg\x80"
                                                             "abcdefgh")
                                               << -1;
}

void TestGbkText::utf8MeasuresLikeText()
{
    QFETCH(QByteArray, utf8);
    QFETCH(int, bytes);
    QCOMPARE(store::gbk::byteLengthOfUtf8(utf8.constData(), utf8.size()), bytes);
}

QTEST_GUILESS_MAIN(TestGbkText)
#include "test_gbk_text.moc"
