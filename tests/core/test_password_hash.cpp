/*
 * Checks the password functions: the text that hash() produces, which strings isHash() recognises,
 * and which entries matches() accepts. The slots share one piece of process-wide state, the
 * hashing cost, which the first slot lowers once it has checked the default. Qt Test runs slots in
 * declaration order, so the hashes made later are cheap. The two table-driven slots take their
 * rows from the function of the same name ending in _data.
 */
#include "store/password_hash.h"

#include <QtTest>

using namespace Qt::StringLiterals;
namespace passwords = store::passwords;

class TestPasswordHash : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the fast cost cannot be switched off again.
    void defaultCostIsInteractive();
    void hashIsSaltedArgon2id();
    void hashFitsTheWidePasswordField();
    void isHash_data();
    void isHash();
    void matches_data();
    void matches();
};

void TestPasswordHash::defaultCostIsInteractive()
{
    const QString stored = passwords::hash(u"kite"_s);
    QVERIFY(stored.contains(u"$m=65536,t=2,p=1$"_s));
    QVERIFY(passwords::matches(u"kite"_s, stored));

    // A check of the default cost has to come before this call; placed after it, the check would
    // find m=8,t=1 in the text and fail.
    passwords::useFastCostForTests();
    const QString fast = passwords::hash(u"kite"_s);
    QVERIFY(fast.contains(u"$m=8,t=1,p=1$"_s));
    QVERIFY(passwords::matches(u"kite"_s, fast));
}

void TestPasswordHash::hashIsSaltedArgon2id()
{
    const QString first = passwords::hash(u"kite"_s);
    const QString second = passwords::hash(u"kite"_s);
    QVERIFY(first.startsWith(u"$argon2id$"_s));
    // The same password gives two different texts because each hash gets its own salt, so a stored
    // hash is checked through matches() and not by hashing the entry again and comparing.
    QVERIFY(first != second);
    QVERIFY(!first.contains(u"kite"_s));
}

void TestPasswordHash::hashFitsTheWidePasswordField()
{
    // The users file keeps 128 bytes for the stored form, whatever the secret's length.
    for (const QString &secret : {QString(), u"kite"_s, u"超级用户的很长很长的密码"_s, QString(500, u'x')})
        QVERIFY2(passwords::hash(secret).toLatin1().size() < 128, qPrintable(QString::number(secret.size())));
}

void TestPasswordHash::isHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");
    QTest::newRow("argon2id") << u"$argon2id$v=19$m=8,t=1,p=1$abc$def"_s << true;
    QTest::newRow("argon2i") << u"$argon2i$v=19$m=8,t=1,p=1$abc$def"_s << false;
    QTest::newRow("plain") << u"kite"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("upper case") << u"$ARGON2ID$v=19"_s << false;
}

void TestPasswordHash::isHash()
{
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    QCOMPARE(passwords::isHash(stored), expected);
}

void TestPasswordHash::matches_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("expected");

    const QString kite = passwords::hash(u"kite"_s);
    QTest::newRow("hash, right") << u"kite"_s << kite << true;
    QTest::newRow("hash, case differs") << u"Kite"_s << kite << false;
    QTest::newRow("hash, trailing blank") << u"kite "_s << kite << false;
    QTest::newRow("hash, full-width") << u"ｋｉｔｅ"_s << kite << false;
    QTest::newRow("hash, empty entry") << QString() << kite << false;
    // Typing the stored hash itself must not count as knowing the password, so a stored hash is
    // not compared as plain text.
    QTest::newRow("hash, the stored text itself") << kite << kite << false;
    QTest::newRow("hash of empty, empty entry") << QString() << passwords::hash(QString()) << true;
    QTest::newRow("hash of empty, some entry") << u"kite"_s << passwords::hash(QString()) << false;
    QTest::newRow("hash, Chinese") << u"口令一二"_s << passwords::hash(u"口令一二"_s) << true;
    QTest::newRow("hash, Chinese differs") << u"口令一三"_s << passwords::hash(u"口令一二"_s) << false;
    // Both sides are equal here, so a plain comparison would say true; the false shows that text
    // with the hash prefix does not fall back to the legacy comparison.
    QTest::newRow("malformed hash, same text") << u"$argon2id$x"_s << u"$argon2id$x"_s << false;

    // Stored text without the hash prefix is compared exactly, without folding case or width: ab
    // against abc fails, and two empty texts are equal.
    QTest::newRow("legacy, equal") << u"abc"_s << u"abc"_s << true;
    QTest::newRow("legacy, case differs") << u"ABC"_s << u"abc"_s << false;
    QTest::newRow("legacy, width differs") << u"ａｂｃ"_s << u"abc"_s << false;
    QTest::newRow("legacy, prefix") << u"ab"_s << u"abc"_s << false;
    QTest::newRow("legacy, Chinese") << u"密码"_s << u"密码"_s << true;
    QTest::newRow("legacy, empty both") << QString() << QString() << true;
    QTest::newRow("legacy, empty stored") << u"x"_s << QString() << false;
    QTest::newRow("legacy, empty entry") << QString() << u"x"_s << false;
}

void TestPasswordHash::matches()
{
    QFETCH(QString, entered);
    QFETCH(QString, stored);
    QFETCH(bool, expected);
    QCOMPARE(passwords::matches(entered, stored), expected);
}

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "test_password_hash.moc"
