#include "store/gbk_text.h"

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
    QTest::newRow("one byte over") << u"超级用户a"_s << 8
                                   << u"“新生儿姓名”最多能存8个字节（一个汉字占2个字节），输入的内容有9个字节。"_s;
    QTest::newRow("twelve characters")
        << u"一二三四五六七八九十一二"_s << 20
        << u"“新生儿姓名”最多能存20个字节（一个汉字占2个字节），输入的内容有24个字节。"_s;
    QTest::newRow("not gbk") << u"小😀"_s << 20 << u"“新生儿姓名”中的字符“😀”无法保存：GBK编码中没有这个字符。"_s;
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

QTEST_GUILESS_MAIN(TestGbkText)
#include "test_gbk_text.moc"
