// The offsets and the orientation the certificate print reads from the
// settings record at the moment it runs.
#include "printing/core/certificate_print_settings.h"
#include "store/data_files.h"
#include "store/record_engine.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVariantMap>

using namespace Qt::StringLiterals;

// Both slots read the settings from data files opened in a temporary folder of their own, so
// neither sees values the other wrote and each starts from the first-run record.
class TestCertificateLayoutSettings : public QObject
{
    Q_OBJECT

private slots:
    void firstRunSettings();
    void offsetsAndOrientation_data();
    void offsetsAndOrientation();
};

void TestCertificateLayoutSettings::firstRunSettings()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    store::RecordEngine engine;
    QVERIFY(store::openDataFiles(engine, dir.path(), QDate(2026, 12, 13), u"kite"_s).ok);
    const printing::CertificatePrintSettings settings = printing::读证明打印设置(engine);
    QCOMPARE(settings.X, 220);
    QCOMPARE(settings.Y, 240);
    QCOMPARE(settings.O, 0);
    // dyxz is read from the record itself, since the settings struct's O being 0 would not show
    // that this field also starts at 0.
    QCOMPARE(engine.file(u"id"_s).readInteger(printing::设置字段::dyxz), 0);
}

void TestCertificateLayoutSettings::offsetsAndOrientation_data()
{
    QTest::addColumn<QString>("横坐标");
    QTest::addColumn<QString>("纵坐标");
    QTest::addColumn<int>("yy");
    QTest::addColumn<int>("X");
    QTest::addColumn<int>("Y");

    QTest::newRow("landscape") << u"300"_s << u"200"_s << 1 << 300 << 200;
    // -5.5 has to give -5; rounding down would give -6 and shift the print by one more unit.
    QTest::newRow("fractions truncate toward zero") << u"12.7"_s << u"-5.5"_s << 0 << 12 << -5;
    // The code 7 is there to show that yy is neither range-checked nor mapped, while a null text
    // and a text that is no number both count as 0.
    QTest::newRow("empty and text print at 0") << QString() << u"abc"_s << 7 << 0 << 0;
}

void TestCertificateLayoutSettings::offsetsAndOrientation()
{
    QFETCH(QString, 横坐标);
    QFETCH(QString, 纵坐标);
    QFETCH(int, yy);
    QFETCH(int, X);
    QFETCH(int, Y);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    store::RecordEngine engine;
    QVERIFY(store::openDataFiles(engine, dir.path(), QDate(2026, 12, 13), u"kite"_s).ok);
    // Writing has to come before the read below, which takes the record as it stands at that
    // moment. The result is checked so that a failed write is not mistaken for a wrong conversion.
    QVERIFY(engine.file(u"id"_s).write(QVariantMap{
        {printing::设置字段::横坐标, 横坐标}, {printing::设置字段::纵坐标, 纵坐标}, {printing::设置字段::yy, yy}}));
    const printing::CertificatePrintSettings settings = printing::读证明打印设置(engine);
    QCOMPARE(settings.X, X);
    QCOMPARE(settings.Y, Y);
    QCOMPARE(settings.O, yy); // handed to the printer unchanged
}

QTEST_GUILESS_MAIN(TestCertificateLayoutSettings)
#include "test_certificate_layout_settings.moc"
