// The small conversions behind the certificate print: offsets as typed into
// the settings, the identity-number run of the main page, date parts, and the
// remembered scan of the blank form.
#include "printing/core/certificate_id_run.h"
#include "printing/core/certificate_layout.h"
#include "printing/core/certificate_scan_setting.h"
#include "printing/core/print_offset.h"
#include "store/app_settings.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Apart from the scan setting, which needs a folder to write to, these are plain value conversions
// checked without any data files.
class TestCertificateLayoutValues : public QObject
{
    Q_OBJECT

private slots:
    void offset_data();
    void offset();
    void idRun_data();
    void idRun();
    void idPositionsKeepCharactersWhole();
    void dateParts();
    void scanSettingIsRemembered();
};

void TestCertificateLayoutValues::offset_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");

    QTest::newRow("default") << u"220"_s << 220;
    QTest::newRow("fraction truncates") << u"12.7"_s << 12;
    QTest::newRow("negative truncates toward zero") << u"-5.5"_s << -5;
    QTest::newRow("220.9") << u"220.9"_s << 220;
    QTest::newRow("-10.5") << u"-10.5"_s << -10;
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("text") << u"左边一点"_s << 0;
    // The whole text has to be a number: a leading 220 is not picked out of 220abc.
    QTest::newRow("number then text") << u"220abc"_s << 0;
    QTest::newRow("blanks around") << u" 30 "_s << 30;
    QTest::newRow("infinite") << u"inf"_s << 0;
    // Converting a double beyond the int range is undefined in C++, so the limit has to apply
    // before the conversion. One million also leaves room for the layout to add its own distances
    // without overflow.
    QTest::newRow("huge is held off the int limits") << u"1e30"_s << 1'000'000;
    QTest::newRow("huge negative") << u"-1e30"_s << -1'000'000;
}

void TestCertificateLayoutValues::offset()
{
    QFETCH(QString, text);
    QFETCH(int, offset);
    QCOMPARE(printing::偏移量(text), offset);
}

void TestCertificateLayoutValues::idRun_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("run");

    // One space separates neighbouring positions and a second one follows the sixth digit, which
    // makes 18 spaces for 18 positions.
    QTest::newRow("18 characters") << u"11010519491231002X"_s << u"1 1 0 1 0 5  1 9 4 9 1 2 3 1 0 0 2 X"_s;
    // The last digit is followed by the three spaces that stand before positions 16, 17 and 18, so
    // the run keeps its layout though those positions are empty.
    QTest::newRow("15 characters leave three empty pieces with their spaces")
        << u"110105491231002"_s << u"1 1 0 1 0 5  4 9 1 2 3 1 0 0 2   "_s;
    QTest::newRow("empty box prints only the spaces") << QString() << QString(18, u' ');
    QTest::newRow("past 18 is not printed") << u"1234567890123456789"_s << u"1 2 3 4 5 6  7 8 9 0 1 2 3 4 5 6 7 8"_s;
    // One of the 18 spaces stands between the two digits, and the other 17 follow.
    QTest::newRow("short") << u"12"_s << u"1 2"_s + QString(17, u' ');
}

void TestCertificateLayoutValues::idRun()
{
    QFETCH(QString, box);
    QFETCH(QString, run);
    QCOMPARE(printing::身份证号间隔(box), run);
}

void TestCertificateLayoutValues::idPositionsKeepCharactersWhole()
{
    // Two GBK bytes take two positions; the character prints whole in the first.
    const QStringList pieces = printing::身份证号位(u"1号2"_s);
    QCOMPARE(pieces.size(), 18);
    // The empty third piece stands for the second byte of 号. Without it the 2 would move one
    // position left of its place.
    QCOMPARE(pieces.mid(0, 4), (QStringList{u"1"_s, u"号"_s, QString(), u"2"_s}));
    QCOMPARE(pieces.mid(4), QStringList(14, QString()));

    // A character whose first byte is the 18th position is not split.
    const QStringList last = printing::身份证号位(QString(17, u'1') + u"号"_s);
    // The second byte would be position 19, which does not exist; the list still ends at 18
    // pieces.
    QCOMPARE(last.size(), 18);
    QCOMPARE(last.at(17), u"号"_s);
}

void TestCertificateLayoutValues::dateParts()
{
    QCOMPARE(printing::数字文本(3), u"3"_s);
    QCOMPARE(printing::数字文本(0), u"0"_s);
    QCOMPARE(printing::两位数字(3), u"03"_s);
    QCOMPARE(printing::两位数字(0), u"00"_s);
    QCOMPARE(printing::两位数字(10), u"10"_s);
    QCOMPARE(printing::两位数字(59), u"59"_s);
}

void TestCertificateLayoutValues::scanSettingIsRemembered()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QCOMPARE(printing::读表格底图(dir.path()), QString());

    // The comma, the space and the Chinese characters are what a settings file could split or
    // garble, so the path has to come back exactly.
    const QString scan = dir.filePath(u"空白证明, 扫描.png"_s);
    QVERIFY(printing::存表格底图(dir.path(), scan));
    QCOMPARE(printing::读表格底图(dir.path()), scan);

    // The program's own settings in the same file are left as they were.
    const store::AppSettings settings = store::AppSettings::load(dir.path());
    QCOMPARE(settings.初始密码, u"kite"_s);
    // Read once more because the load above went through the same file, and the path has to
    // survive it.
    QCOMPARE(printing::读表格底图(dir.path()), scan);

    // Storing an empty path forgets the scan: reading then gives the same as before anything was
    // stored.
    QVERIFY(printing::存表格底图(dir.path(), QString()));
    QCOMPARE(printing::读表格底图(dir.path()), QString());
}

QTEST_GUILESS_MAIN(TestCertificateLayoutValues)
#include "test_certificate_layout_values.moc"
