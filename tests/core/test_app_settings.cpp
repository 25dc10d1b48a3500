/*
 * Checks which values AppSettings::load() takes from the ini file in a folder, when it keeps a
 * default instead, and when it writes the file itself. Each test works in a temporary folder of
 * its own; writeIni() puts a prepared file there before load() runs. The default password is
 * compared with a literal, the help addresses with a default-constructed AppSettings.
 */
#include "store/app_settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using store::AppSettings;

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void missingFileIsWrittenWithDefaults();
    void valuesFromTheFile();
    void unusableValuesKeepTheDefault_data();
    void unusableValuesKeepTheDefault();
    void existingFileIsNotRewritten();
    void unwritableFolderStillGivesDefaults();
};

namespace {

// Writes the bytes as given, so a test controls the encoding too. The file is closed on return,
// which puts the contents on disk before load() reads them.
void writeIni(const QString &root, const QByteArray &contents)
{
    QFile file(AppSettings::filePath(root));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

void TestAppSettings::missingFileIsWrittenWithDefaults()
{
    QTemporaryDir root;
    const AppSettings defaults;
    const AppSettings loaded = AppSettings::load(root.path());
    QCOMPARE(loaded.初始密码, u"kite"_s);
    QCOMPARE(loaded.homePage, defaults.homePage);
    QCOMPARE(loaded.suggestionMail, defaults.suggestionMail);

    QCOMPARE(AppSettings::filePath(root.path()), root.filePath(u"xiuhe-birthcert.ini"_s));
    QVERIFY(QFileInfo::exists(AppSettings::filePath(root.path())));
    // Read with a plain QSettings, so the key names in the file are checked and not only that
    // load() agrees with itself.
    const QSettings written(AppSettings::filePath(root.path()), QSettings::IniFormat);
    QCOMPARE(written.value(u"users/initialPassword"_s).toString(), u"kite"_s);
    QCOMPARE(written.value(u"help/homePage"_s).toString(), defaults.homePage);
    QCOMPARE(written.value(u"help/suggestionMail"_s).toString(), defaults.suggestionMail);
}

void TestAppSettings::valuesFromTheFile()
{
    QTemporaryDir root;
    // The password is given as raw UTF-8 bytes, which pins the encoding the file is read in.
    writeIni(root.path(), "[users]\ninitialPassword=\xE5\x8F\xA3\xE4\xBB\xA4\n"
                          "[help]\nhomePage=https://example.org/\nsuggestionMail=mailto:a@example.org\n");
    const AppSettings loaded = AppSettings::load(root.path());
    QCOMPARE(loaded.初始密码, u"口令"_s);
    QCOMPARE(loaded.homePage, u"https://example.org/"_s);
    QCOMPARE(loaded.suggestionMail, u"mailto:a@example.org"_s);
}

void TestAppSettings::unusableValuesKeepTheDefault_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("blank") << QByteArray("initialPassword=");
    // The quotes matter: QSettings strips blanks around an unquoted value.
    QTest::newRow("spaces") << QByteArray("initialPassword=\"   \"");
    // QSettings reads an unquoted comma as a list separator, and a list of two has no single
    // string value.
    QTest::newRow("split into a list") << QByteArray("initialPassword=a,b");
    // The initial password is also the hint question, which holds 8 bytes.
    QTest::newRow("nine bytes") << QByteArray("initialPassword=123456789");
    // Five characters of two GBK bytes each make 10, past the limit of 8, though a count of
    // characters would let them through.
    QTest::newRow("five Chinese") << QByteArray(
        "initialPassword=\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B\xE4\xBA\x94");
    // Four bytes in UTF-8, so it is the lack of a GBK code and not the length that must rule it
    // out.
    QTest::newRow("not GBK") << QByteArray("initialPassword=\xF0\x9F\x98\x80");
    QTest::newRow("missing key") << QByteArray("other=1");
}

void TestAppSettings::unusableValuesKeepTheDefault()
{
    QFETCH(QByteArray, line);
    QTemporaryDir root;
    writeIni(root.path(), "[users]\n" + line + "\n");
    QCOMPARE(AppSettings::load(root.path()).初始密码, u"kite"_s);
}

void TestAppSettings::existingFileIsNotRewritten()
{
    QTemporaryDir root;
    // There is no [help] section, so the byte comparison below also fails if load() adds the
    // missing keys.
    const QByteArray contents = "[users]\ninitialPassword=dove\n";
    writeIni(root.path(), contents);
    QCOMPARE(AppSettings::load(root.path()).初始密码, u"dove"_s);
    QFile file(AppSettings::filePath(root.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), contents);
}

void TestAppSettings::unwritableFolderStillGivesDefaults()
{
    QTemporaryDir parent;
    // A plain file where the folder should be: nothing can be written below it, even as root.
    const QString root = parent.filePath(u"not-a-folder"_s);
    QFile blocker(root);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const AppSettings loaded = AppSettings::load(root);
    QCOMPARE(loaded.初始密码, u"kite"_s);
    QCOMPARE(loaded.homePage, AppSettings().homePage);
}

// Runs without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_app_settings.moc"
