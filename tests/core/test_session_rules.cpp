#include "session/current_file.h"
#include "session/id_number_check.h"
#include "session/register_link.h"
#include "session/rights.h"
#include "session/save_checks.h"
#include "session/session.h"
#include "session/users_service.h"
#include "store/password_hash.h"
#include "store/schema.h"
#include "support/core/session_fixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::SessionFixture;
namespace 别名 = session::别名;

class TestSessionRules : public QObject
{
    Q_OBJECT

private slots:
    void idNumberLengths_data();
    void idNumberLengths();
    void rights_data();
    void rights();
    void saveChecks_data();
    void saveChecks();

    void guardGivesBackTheMainWindowFileOnEveryWayOut();
    void failingWriteInAnotherFileLeavesTheMainWindowFileCurrent();
    void nestedGuardGivesBackTheOuterFile();

    void copiesLeadBackToTheirRegisterRecord();
    void copyOfADeletedRecordHasNoRegisterRecord();

    void usersLookupAndPasswordCheck();
    void plainSecretsAreHashedOnceTypedCorrectly();
    void writingAUserKeepsSecretsNotGiven();
};

void TestSessionRules::idNumberLengths_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("10 bytes") << u"1234567890"_s << true;
    QTest::newRow("15 letters") << u"abcdefghijklmno"_s << true;
    QTest::newRow("18 digits") << u"123456789012345678"_s << true;
    QTest::newRow("9 Chinese characters") << u"一二三四五六七八九"_s << true;
    QTest::newRow("5 Chinese characters") << u"一二三四五"_s << true;
    QTest::newRow("16 bytes") << u"1234567890123456"_s << false;
    QTest::newRow("17 bytes") << u"12345678901234567"_s << false;
    QTest::newRow("9 bytes") << u"123456789"_s << false;
    QTest::newRow("one blank") << u" "_s << false;
    QTest::newRow("not GBK") << u"12345678\U0001F600"_s << false;
}

void TestSessionRules::idNumberLengths()
{
    QFETCH(QString, number);
    QFETCH(bool, passes);
    QCOMPARE(session::身份证号检查(number), passes);
}

void TestSessionRules::rights_data()
{
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("operatorType");
    QTest::addColumn<QString>("recordOperator");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own record") << u"李护士"_s << u"普通用户"_s << u"李护士"_s << true;
    QTest::newRow("someone else's") << u"李护士"_s << u"普通用户"_s << u"王护士"_s << false;
    QTest::newRow("administrator") << u"管理员"_s << u"管理员"_s << u"王护士"_s << true;
    QTest::newRow("names compare exactly") << u"李护士"_s << u"普通用户"_s << u"李护士 "_s << false;
    QTest::newRow("type compares exactly") << u"李护士"_s << u"管理员 "_s << u"王护士"_s << false;
}

void TestSessionRules::rights()
{
    QFETCH(QString, operatorName);
    QFETCH(QString, operatorType);
    QFETCH(QString, recordOperator);
    QFETCH(bool, allowed);
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    f.session->当前操作员 = operatorName;
    f.session->当前操作员类型 = operatorType;
    QCOMPARE(session::有权改动(*f.session, recordOperator), allowed);
}

void TestSessionRules::saveChecks_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("text"); // empty: passes
    QTest::addColumn<QString>("focus");

    const QVariantMap good{{u"出生时间"_s, u"2024年5月6日8时30分"_s}, {u"新生儿姓名"_s, u"王丽之女"_s},
                           {u"出生地点分类"_s, u"医院"_s},          {u"母亲身份证"_s, u"110101199001011234"_s},
                           {u"签发日期"_s, u"2024年5月7日"_s}};
    auto with = [&good](const QString &field, const QString &value) {
        QVariantMap typed = good;
        typed.insert(field, value);
        return typed;
    };
    QTest::newRow("new, all good") << true << good << QString() << QString();
    QTest::newRow("change, all good") << false << good << QString() << QString();
    QTest::newRow("new without birth time") << true << with(u"出生时间"_s, {}) << u"出生时间不能为空！"_s << QString();
    QTest::newRow("a change may clear the birth time") << false << with(u"出生时间"_s, {}) << QString() << QString();
    QTest::newRow("change without name") << false << with(u"新生儿姓名"_s, {}) << u"姓名未输入！"_s << QString();
    QTest::newRow("a new record may lack a name") << true << with(u"新生儿姓名"_s, {}) << QString() << QString();
    QTest::newRow("new without birthplace") << true << with(u"出生地点分类"_s, {}) << u"出生地点不能为空！"_s
                                            << u"出生地点分类"_s;
    QTest::newRow("change without birthplace") << false << with(u"出生地点分类"_s, {}) << u"出生地点不能为空！"_s
                                               << QString();
    QTest::newRow("mother's id 16 bytes") << true << with(u"母亲身份证"_s, u"1234567890123456"_s)
                                          << u"母亲身份证号输入错误！"_s << QString();
    QTest::newRow("father's id 9 bytes") << false << with(u"父亲身份证"_s, u"123456789"_s)
                                         << u"父亲身份证号输入错误！"_s << QString();
    QTest::newRow("unreadable issue date") << false << with(u"签发日期"_s, u"明天"_s)
                                           << u"签发日期输入错误！请按“2003年12月13日21时3分”的样式输入。"_s
                                           << u"签发日期"_s;
    // The first failing check speaks; the birth time comes before the ids.
    QVariantMap twoFaults = with(u"出生时间"_s, {});
    twoFaults.insert(u"母亲身份证"_s, u"1"_s);
    QTest::newRow("first fault wins") << true << twoFaults << u"出生时间不能为空！"_s << QString();
}

void TestSessionRules::saveChecks()
{
    QFETCH(bool, adding);
    QFETCH(QVariantMap, typed);
    QFETCH(QString, text);
    QFETCH(QString, focus);
    const auto refusal = session::保存检查(adding ? session::SaveKind::新增 : session::SaveKind::修改,
                                           [&typed](const QString &field) { return typed.value(field).toString(); });
    QCOMPARE(refusal.has_value(), !text.isEmpty());
    if (refusal) {
        QCOMPARE(refusal->text, text);
        QCOMPARE(refusal->focus, focus);
    }
}

void TestSessionRules::guardGivesBackTheMainWindowFileOnEveryWayOut()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    auto &engine = f.session->engine;
    auto readTemplate = [&f](bool stopEarly) {
        session::CurrentFile use(*f.session, 别名::mr);
        if (stopEarly)
            return f.session->engine.currentAlias();
        use.engine().first();
        return use.engine().currentAlias();
    };
    QCOMPARE(readTemplate(true), 别名::mr);
    QCOMPARE(engine.currentAlias(), 别名::sj);
    QCOMPARE(readTemplate(false), 别名::mr);
    QCOMPARE(engine.currentAlias(), 别名::sj);

    // A file that is not open: the guard says so and still gives sj back.
    {
        session::CurrentFile use(*f.session, 别名::cx);
        QVERIFY(!use.ok());
    }
    QCOMPARE(engine.currentAlias(), 别名::sj);
}

void TestSessionRules::failingWriteInAnotherFileLeavesTheMainWindowFileCurrent()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    auto &engine = f.session->engine;
    // While a query result is in view, that result is the file to come back to.
    QVERIFY(engine.copyMatching(f.session->dataFile(u"cx.kx"_s), [](const store::RecordRow &) { return true; }));
    QVERIFY(engine.open(f.session->dataFile(u"cx.kx"_s)));
    f.session->主窗口记录文件 = 别名::cx;
    {
        session::CurrentFile use(*f.session, 别名::mr);
        // Far wider than any template field: refused, nothing written.
        QVERIFY(!use.engine().write(QVariantMap{{u"接生机构名称"_s, QString(300, u'院')}}));
        QVERIFY(!use.engine().lastError().isEmpty());
    }
    QCOMPARE(engine.currentAlias(), 别名::cx);
}

void TestSessionRules::nestedGuardGivesBackTheOuterFile()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    auto &engine = f.session->engine;
    {
        session::CurrentFile outer(*f.session, 别名::id);
        {
            session::CurrentFile inner(*f.session, 别名::yh);
            QCOMPARE(engine.currentAlias(), 别名::yh);
        }
        QCOMPARE(engine.currentAlias(), 别名::id);
    }
    QCOMPARE(engine.currentAlias(), 别名::sj);
}

void TestSessionRules::copiesLeadBackToTheirRegisterRecord()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    auto &engine = f.session->engine;
    for (const QString &name : {u"甲"_s, u"乙"_s, u"丙"_s}) {
        QVariantList values = store::schema::示范记录(f.clock.now().date());
        const store::FieldList fields = store::schema::证明字段();
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields.at(i).name == u"新生儿姓名"_s)
                values[i] = name;
        QVERIFY2(engine.add(values), qPrintable(engine.lastError()));
    }
    const auto named = [](const QString &name) {
        return [name](const store::RecordRow &row) { return row.text(u"新生儿姓名"_s) == name; };
    };
    const auto either = [](const store::RecordRow &row) {
        return row.text(u"新生儿姓名"_s) == u"乙"_s || row.text(u"新生儿姓名"_s) == u"丙"_s;
    };
    QVERIFY(engine.copyMatching(f.session->dataFile(u"cx.kx"_s), either));
    QVERIFY(engine.open(f.session->dataFile(u"cx.kx"_s)));
    QVERIFY(engine.copyMatching(f.session->dataFile(u"cx1.kx"_s), named(u"丙"_s)));
    QVERIFY(engine.open(f.session->dataFile(u"cx1.kx"_s)));
    QCOMPARE(engine.recordCount(), 1);

    // Two steps back: cx1 → cx → sj.
    QVERIFY(session::选择登记记录(engine, 别名::cx1));
    QCOMPARE(engine.currentAlias(), 别名::sj);
    QCOMPARE(engine.readText(u"新生儿姓名"_s), u"丙"_s);

    engine.select(别名::cx);
    engine.first();
    QVERIFY(session::选择登记记录(engine, 别名::cx));
    QCOMPARE(engine.readText(u"新生儿姓名"_s), u"乙"_s);
}

void TestSessionRules::copyOfADeletedRecordHasNoRegisterRecord()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    auto &engine = f.session->engine;
    QVERIFY(engine.add(store::schema::示范记录(f.clock.now().date())));
    engine.last();
    const qint64 lastId = engine.recordId();
    QVERIFY(engine.copyMatching(f.session->dataFile(u"cx.kx"_s), [](const store::RecordRow &) { return true; }));
    engine.moveTo(engine.recordNumberOfId(lastId));
    engine.deleteCurrent();
    QVERIFY(engine.purge());
    QVERIFY(engine.open(f.session->dataFile(u"cx.kx"_s)));
    engine.last();
    QVERIFY(!session::选择登记记录(engine, 别名::cx));
}

void TestSessionRules::usersLookupAndPasswordCheck()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    session::UsersService users(*f.session);
    const QStringList names = users.用户名列表();
    QVERIFY(!names.isEmpty());
    QCOMPARE(f.session->engine.currentAlias(), 别名::sj);

    QVERIFY(!users.查找(u"无此人"_s));
    const auto first = users.查找(names.first());
    QVERIFY(first);
    QCOMPARE(first->用户名, names.first());
    QVERIFY(users.核对密码(*first, f.session->settings.初始密码));
    QVERIFY(!users.核对密码(*first, f.session->settings.初始密码 + u"x"_s));
    QCOMPARE(f.session->engine.currentAlias(), 别名::sj);
}

void TestSessionRules::plainSecretsAreHashedOnceTypedCorrectly()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    session::UsersService users(*f.session);
    const auto user = users.查找(users.用户名列表().first());
    QVERIFY(user);
    // As an older users file keeps them.
    {
        session::CurrentFile use(*f.session, 别名::yh);
        use.engine().moveTo(use.engine().recordNumberOfId(user->记录));
        QVERIFY(use.engine().write(QVariantMap{{u"密码"_s, u"旧密码"_s}, {u"密码回答问题"_s, u"小狗"_s}}));
    }
    auto stored = [&f, &user](const QString &field) {
        session::CurrentFile use(*f.session, 别名::yh);
        return use.engine().readAt(use.engine().recordNumberOfId(user->记录), field).toString();
    };
    QVERIFY(!users.核对回答(*user, u"小猫"_s));
    QCOMPARE(stored(u"密码回答问题"_s), u"小狗"_s); // a wrong answer teaches nothing
    QVERIFY(users.核对回答(*user, u"小狗"_s));
    QVERIFY(store::passwords::isHash(stored(u"密码回答问题"_s)));
    QVERIFY(users.核对密码(*user, u"旧密码"_s));
    QVERIFY(store::passwords::isHash(stored(u"密码"_s)));
    QVERIFY(users.核对密码(*user, u"旧密码"_s));
}

void TestSessionRules::writingAUserKeepsSecretsNotGiven()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    session::UsersService users(*f.session);
    const auto user = users.查找(users.用户名列表().first());
    QVERIFY(user);
    QString error;
    QVERIFY(users.写入(user->记录, {user->用户名, u"颜色"_s, {}, u"蓝"_s, {}}, &error));
    const auto again = users.查找(user->用户名);
    QCOMPARE(again->提示问题, u"颜色"_s);
    QVERIFY(users.核对密码(*again, f.session->settings.初始密码)); // kept
    QVERIFY(users.核对回答(*again, u"蓝"_s));

    store::passwords::failHashingForTests(true);
    QVERIFY(!users.写入(user->记录, {user->用户名, u"问题"_s, u"新密码"_s, {}, {}}, &error));
    store::passwords::failHashingForTests(false);
    QVERIFY(!error.isEmpty());
    QVERIFY(users.核对密码(*again, f.session->settings.初始密码)); // nothing written
    QCOMPARE(users.查找(user->用户名)->提示问题, u"颜色"_s);

    QVERIFY(!users.写入(987654, {u"某人"_s, {}, {}, {}, {}}, &error));
    QCOMPARE(error, u"找不到这个用户的记录"_s);
}

QTEST_GUILESS_MAIN(TestSessionRules)
#include "test_session_rules.moc"
