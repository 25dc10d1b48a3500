/*
 * Exercises the session layer's rules without any window: identity number lengths, the right to
 * change a record, the checks before a save, the register's moves between the whole file and a
 * query result, and the users' secrets. Tests that touch files set up a SessionFixture and stop if
 * it is not ok. Helpers then add records to sj, copy some into cx.kx and enter query mode, and
 * hand back the shown record as the form would. A query result holds copies, so the register tests
 * look at sj as well as at the file in view.
 */
#include "session/id_number_check.h"
#include "session/rights.h"
#include "session/save_checks.h"
#include "session/session.h"
#include "session/users_service.h"
#include "store/date_text.h"
#include "store/password_hash.h"
#include "store/schema.h"
#include "support/core/session_fixture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using testing_support::SessionFixture;
namespace 别名 = store::别名;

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

    void filesKeepTheirOwnCursors();
    void addedInQueryModeIsTheRecordChangedAfterwards();
    void changeInASecondResultReachesItsRegisterRecord();
    void copyOfADeletedRecordHasNoRegisterRecord();
    void lastRecordRuleCountsTheRegister();
    void emptiedResultLandsOnARegisterRecord();

    void usersLookupAndPasswordCheck();
    void plainSecretsAreHashedOnceTypedCorrectly();
    void writingAUserKeepsSecretsNotGiven();
};

// Only the length is judged, counted in GBK bytes: nothing at all, 10, 15 and 18 pass.
void TestSessionRules::idNumberLengths_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("passes");
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("10 bytes") << u"1234567890"_s << true;
    // Letters pass, which shows that the content is not looked at.
    QTest::newRow("15 letters") << u"abcdefghijklmno"_s << true;
    QTest::newRow("18 digits") << u"123456789012345678"_s << true;
    // Two bytes a character make 18 bytes here and 10 in the next row, although a count of
    // characters would give 9 and 5.
    QTest::newRow("9 Chinese characters") << u"一二三四五六七八九"_s << true;
    QTest::newRow("5 Chinese characters") << u"一二三四五"_s << true;
    QTest::newRow("16 bytes") << u"1234567890123456"_s << false;
    QTest::newRow("17 bytes") << u"12345678901234567"_s << false;
    QTest::newRow("9 bytes") << u"123456789"_s << false;
    // A blank is one byte and not an empty number, so the value is not trimmed before it is
    // measured.
    QTest::newRow("one blank") << u" "_s << false;
    // Eight digits and a character outside the basic plane are 10 UTF-16 units, so QString's own
    // length would let this pass. It has to fail because the character does not exist in GBK.
    QTest::newRow("not GBK") << u"12345678\U0001F600"_s << false;
}

void TestSessionRules::idNumberLengths()
{
    QFETCH(QString, number);
    QFETCH(bool, passes);
    QCOMPARE(session::身份证号检查(number), passes);
}

// A change is allowed to an administrator, or to the operator whose name the record bears. The
// last two rows add a trailing blank to show that neither comparison trims.
void TestSessionRules::rights_data()
{
    QTest::addColumn<QString>("operatorName");
    QTest::addColumn<QString>("operatorType");
    QTest::addColumn<QString>("recordOperator");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("own record") << u"李护士"_s << u"普通用户"_s << u"李护士"_s << true;
    QTest::newRow("someone else's") << u"李护士"_s << u"普通用户"_s << u"王护士"_s << false;
    // The type decides here, not the name, for the record belongs to someone else.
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
    // The type goes through the conversion from text, so the row with 管理员 and a blank also shows
    // that such a text does not become the administrator type.
    f.session->当前操作员类型 = store::操作员类型于(operatorType);
    QCOMPARE(session::有权改动(*f.session, recordOperator), allowed);
}

void TestSessionRules::saveChecks_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QVariantMap>("typed");
    QTest::addColumn<QString>("text"); // empty: passes
    QTest::addColumn<QString>("focus");

    // The keys are the names of the form's controls, which for the identity numbers differ from
    // the record's field names. The father's number is absent and so reads as empty, which passes.
    const QVariantMap good{{u"出生时间"_s, u"2024年5月6日8时30分"_s},
                           {u"新生儿姓名"_s, u"王丽之女"_s},
                           {u"出生地点分类"_s, u"医院"_s},
                           {u"母亲身份证"_s, u"110101199001011234"_s},
                           {u"签发日期"_s, u"2024年5月7日"_s}};
    // Returns a copy of the good input with one value replaced or added, so a row differs from a
    // passing one in a single place. An empty pair of braces gives an empty text.
    auto with = [&good](const QString &field, const QString &value) {
        QVariantMap typed = good;
        typed.insert(field, value);
        return typed;
    };
    QTest::newRow("new, all good") << true << good << QString() << QString();
    QTest::newRow("change, all good") << false << good << QString() << QString();
    // The two kinds of save ask for different things. A new record needs a birth time but may lack
    // a name, and a change needs the name but may clear the time.
    QTest::newRow("new without birth time") << true << with(u"出生时间"_s, {}) << u"出生时间不能为空！"_s << QString();
    QTest::newRow("a change may clear the birth time") << false << with(u"出生时间"_s, {}) << QString() << QString();
    QTest::newRow("change without name") << false << with(u"新生儿姓名"_s, {}) << u"姓名未输入！"_s << QString();
    QTest::newRow("a new record may lack a name") << true << with(u"新生儿姓名"_s, {}) << QString() << QString();
    // The birthplace is required in both kinds of save, but only a new record sends the focus to
    // its control.
    QTest::newRow("new without birthplace")
        << true << with(u"出生地点分类"_s, {}) << u"出生地点不能为空！"_s << u"出生地点分类"_s;
    QTest::newRow("change without birthplace")
        << false << with(u"出生地点分类"_s, {}) << u"出生地点不能为空！"_s << QString();
    QTest::newRow("mother's id 16 bytes")
        << true << with(u"母亲身份证"_s, u"1234567890123456"_s) << u"母亲身份证号输入错误！"_s << QString();
    QTest::newRow("father's id 9 bytes") << false << with(u"父亲身份证"_s, u"123456789"_s)
                                         << u"父亲身份证号输入错误！"_s << QString();
    QTest::newRow("unreadable issue date")
        << false << with(u"签发日期"_s, u"明天"_s) << u"签发日期输入错误！请按“2003年12月13日21时3分”的样式输入。"_s
        << u"签发日期"_s;
    // Written right, but there is no such day: the form is not what is wrong.
    QTest::newRow("30 February") << false << with(u"出生时间"_s, u"2024年2月30日8时"_s)
                                 << u"出生时间“2024年2月30日8时”不是实有的日期或时间，请核对年、月、日和时、分。"_s
                                 << u"出生时间"_s;
    // This is the other way of writing a date that the check reads. The form is understood and the
    // hour does not exist, so the message quotes what was typed instead of showing the sample.
    QTest::newRow("25 o'clock") << true << with(u"出生时间"_s, u"2024-02-03 25:00"_s)
                                << u"出生时间“2024-02-03 25:00”不是实有的日期或时间，请核对年、月、日和时、分。"_s
                                << u"出生时间"_s;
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
    // The check sees the form only through this callback. A name missing from the map gives an
    // invalid QVariant, whose text is empty, just like an edit box left blank.
    const auto refusal = session::保存检查(adding ? session::SaveKind::新增 : session::SaveKind::修改,
                                           [&typed](const QString &field) { return typed.value(field).toString(); });
    // A refusal must be there exactly when the row expects a text. Only then is it read below.
    QCOMPARE(refusal.has_value(), !text.isEmpty());
    if (refusal) {
        QCOMPARE(refusal->text, text);
        QCOMPARE(refusal->focus, focus);
    }
}

namespace {

// Returns a complete record, so that a save or an add cannot fail over a value the test does not
// care about. The default operator is the one showResult signs in.
QVariantList birth(const QString &name, const QString &operatorName = u"超级用户"_s)
{
    QVariantList values = store::schema::示范记录();
    const store::FieldList fields = store::schema::证明字段();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).name == u"新生儿姓名"_s)
            values[i] = name;
        if (fields.at(i).name == u"该记录操作员"_s)
            values[i] = operatorName;
    }
    return values;
}

// What the form would hand over: the shown record's values with one field changed.
QVariantList changed(const session::Register &登记, const QString &field, const QString &value)
{
    // The values stay in field order, as the register takes them. A field name that matches
    // nothing leaves the record as it was, so a misspelt one makes a save without a change.
    QVariantList values = 登记.当前记录().values();
    const store::FieldList fields = store::schema::证明字段();
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields.at(i).name == field)
            values[i] = value;
    return values;
}

// The returned function holds a reference to the register and reads the shown record when it is
// called, not when it is made. It may not outlive the session that owns the register.
session::Register::输入 typedFrom(const session::Register &登记)
{
    // The checks read edit boxes; the shown record stands in for them.
    return [&登记](const QString &control) {
        // The save checks ask by control name. Only the two identity numbers are stored under
        // another name; the rest fall through value()'s default and are used as they are.
        static const QHash<QString, QString> fieldOf{{u"母亲身份证"_s, u"母亲身份证号"_s},
                                                     {u"父亲身份证"_s, u"父亲身份证号"_s}};
        const QString field = fieldOf.value(control, control);
        // Dates are turned back into text, since the checks expect what a clerk would have typed.
        if (field == u"出生时间"_s || field == u"签发日期"_s)
            return store::dates::dateTimeText(登记.当前记录().dateTime(field));
        return 登记.当前记录().text(field);
    };
}

// These records keep the demonstration record's made-up identity numbers; the
// clerk saves them anyway.
bool saveAnyway(const QList<session::数据问题> &)
{
    return true;
}

QStringList registerNames(const session::Session &s)
{
    QStringList names;
    const store::ConstRecordHandle sj = s.engine.file(别名::sj);
    // Record numbers start at 1. readAt is given the number and works on a const handle, so
    // listing the names does not disturb a cursor that a test relies on.
    for (int number = 1; number <= sj.recordCount(); ++number)
        names << sj.readAt(number, u"新生儿姓名"_s).toString();
    return names;
}

// The register holds the demonstration record and these; a query result of
// the named records is in view.
void showResult(SessionFixture &f, const QStringList &names, const QStringList &shown)
{
    auto &engine = f.session->engine;
    // In a helper, a failed QVERIFY2 returns from the helper only. The test is marked as failed,
    // but its body goes on.
    for (const QString &name : names)
        QVERIFY2(engine.file(别名::sj).add(birth(name)), qPrintable(engine.lastError()));
    f.session->当前操作员 = u"超级用户"_s;
    f.session->当前操作员类型 = store::操作员类型::管理员;
    f.session->登记.登录后显示();
    // The order matters: the matching records are copied into cx.kx, that file is opened, and only
    // then can the register enter the query by its alias.
    QVERIFY(engine.file(别名::sj).copyMatching(f.session->dataFile(u"cx.kx"_s), [&shown](const store::RecordRow &row) {
        return shown.contains(row.text(u"新生儿姓名"_s));
    }));
    QVERIFY(engine.open(f.session->dataFile(u"cx.kx"_s)));
    // The condition is merely the text to display and is the same for all callers. Which records
    // are in view was settled by the copy above.
    f.session->登记.进入查询(别名::cx, u"[姓名]等于[甲]"_s);
}

} // namespace

void TestSessionRules::filesKeepTheirOwnCursors()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    // The register now holds 示范一, 甲, 乙 and 丙, and the result holds 乙 and 丙, with 乙 in view as its
    // first record.
    showResult(f, {u"甲"_s, u"乙"_s, u"丙"_s}, {u"乙"_s, u"丙"_s});
    session::Register &登记 = f.session->登记;
    QVERIFY(登记.查询模式());
    QCOMPARE(登记.当前记录().text(u"新生儿姓名"_s), u"乙"_s);
    // Work on other files moves nothing the main window shows.
    store::RecordHandle 模板 = f.session->engine.file(别名::mr);
    模板.first();
    // 300 characters cannot fit a field of width 20, so the write is refused. A failed write on
    // one file must not disturb the view of another either.
    QVERIFY(!模板.write(QVariantMap{{u"接生机构名称"_s, QString(300, u'院')}}));
    // Moves the cursor of sj to 丙, while the result in view has to stay at its record 1.
    f.session->engine.file(别名::sj).last();
    QCOMPARE(登记.显示文件别名(), 别名::cx);
    QCOMPARE(登记.记录号(), 1);
    QCOMPARE(登记.当前记录().text(u"新生儿姓名"_s), u"乙"_s);
}

void TestSessionRules::addedInQueryModeIsTheRecordChangedAfterwards()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    showResult(f, {u"甲"_s, u"乙"_s}, {u"甲"_s});
    session::Register &登记 = f.session->登记;
    // Created after showResult, so it records only the signals sent from the new record onwards.
    QSignalSpy listed(&登记, &session::Register::listChanged);

    登记.开始新增();
    QVERIFY(登记.保存新增(birth(u"王五"_s), typedFrom(登记), saveAnyway).成功());
    // The new record is in the register, and the register is in view at it.
    QVERIFY(!登记.查询模式());
    QCOMPARE(登记.记录范围(), u"全部记录"_s);
    QCOMPARE(登记.当前记录().text(u"新生儿姓名"_s), u"王五"_s);
    QVERIFY(!listed.isEmpty());

    登记.保存修改(changed(登记, u"母亲姓名"_s, u"赵敏"_s), typedFrom(登记), saveAnyway);
    // The names are counted and not merely looked for: a change saved as a second record would
    // give 王五 twice, and one written over the wrong record would cost 甲 its place.
    const QStringList names = registerNames(*f.session);
    QCOMPARE(names.count(u"王五"_s), 1);
    QCOMPARE(names.count(u"甲"_s), 1);
    store::RecordHandle sj = f.session->engine.file(别名::sj);
    // A new record is appended, so it is the last one in the register.
    sj.last();
    QCOMPARE(sj.readText(u"新生儿姓名"_s), u"王五"_s);
    QCOMPARE(sj.readText(u"母亲姓名"_s), u"赵敏"_s);

    // The callback answers the question before a delete with yes. The view had left the query, so
    // the delete must take 王五 and not the record of the old result.
    QVERIFY(登记.删除([](const QString &) { return true; }).成功());
    QCOMPARE(registerNames(*f.session).count(u"王五"_s), 0);
    QCOMPARE(registerNames(*f.session).count(u"甲"_s), 1);
}

void TestSessionRules::changeInASecondResultReachesItsRegisterRecord()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    auto &engine = f.session->engine;
    for (const QString &name : {u"甲"_s, u"乙"_s, u"丙"_s})
        QVERIFY2(engine.file(别名::sj).add(birth(name)), qPrintable(engine.lastError()));
    const auto either = [](const store::RecordRow &row) {
        return row.text(u"新生儿姓名"_s) == u"乙"_s || row.text(u"新生儿姓名"_s) == u"丙"_s;
    };
    // The same record has another number in each file: 丙 is number 4 in sj, 2 in cx and 1 in cx1.
    // A change carried back by number would land on 示范一, so the way back has to go by something
    // that stays with the record.
    QVERIFY(engine.file(别名::sj).copyMatching(f.session->dataFile(u"cx.kx"_s), either));
    QVERIFY(engine.open(f.session->dataFile(u"cx.kx"_s)));
    QVERIFY(engine.file(别名::cx).copyMatching(f.session->dataFile(u"cx1.kx"_s), [](const store::RecordRow &row) {
        return row.text(u"新生儿姓名"_s) == u"丙"_s;
    }));
    QVERIFY(engine.open(f.session->dataFile(u"cx1.kx"_s)));
    f.session->当前操作员 = u"超级用户"_s;
    f.session->当前操作员类型 = store::操作员类型::管理员;
    session::Register &登记 = f.session->登记;
    登记.进入查询(别名::cx1, u"[姓名]等于[丙]"_s);

    // Two steps back: cx1 → cx → sj.
    QVERIFY(登记.保存修改(changed(登记, u"备注"_s, u"改过"_s), typedFrom(登记), saveAnyway).成功());
    store::RecordHandle sj = engine.file(别名::sj);
    for (int number = 1; number <= sj.recordCount(); ++number) {
        sj.moveTo(number);
        // Compares two conditions for every record: 丙 must have the new note and the others must
        // not, so a change written too widely fails as well.
        QCOMPARE(sj.readText(u"备注"_s) == u"改过"_s, sj.readText(u"新生儿姓名"_s) == u"丙"_s);
    }
    QCOMPARE(登记.当前记录().text(u"备注"_s), u"改过"_s); // the copy in view agrees
}

void TestSessionRules::copyOfADeletedRecordHasNoRegisterRecord()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    showResult(f, {u"甲"_s}, {u"甲"_s});
    store::RecordHandle sj = f.session->engine.file(别名::sj);
    // The last record is 甲, the one copied into the result. Taking it out of sj directly leaves
    // the copy in cx without a record to go back to.
    sj.last();
    sj.deleteCurrent();
    QVERIFY(sj.purge());
    const session::操作结果 outcome =
        f.session->登记.保存修改(changed(f.session->登记, u"备注"_s, u"x"_s), typedFrom(f.session->登记), saveAnyway);
    // The state is compared as well as the text, since callers can tell this outcome from other
    // refusals by it.
    QCOMPARE(outcome.结果, session::操作结果::状况::不存在);
    QCOMPARE(outcome.text, u"该记录在登记册中已不存在，不能保存！"_s);
}

void TestSessionRules::lastRecordRuleCountsTheRegister()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    // A one-record result of a register of three: the delete goes ahead.
    showResult(f, {u"甲"_s, u"乙"_s}, {u"甲"_s});
    // The result in view holds a single record but the register three, 示范一, 甲 and 乙. Counting the
    // view would refuse this delete.
    QVERIFY(f.session->登记.删除([](const QString &) { return true; }).成功());
    QCOMPARE(registerNames(*f.session).size(), 2);

    // A result that holds the register's only record: refused.
    SessionFixture g;
    QVERIFY2(g.ok(), qPrintable(g.failure()));
    // Nothing is added, so the register's one first-run record is also the whole result. The
    // callback would say yes, and the delete is still refused.
    showResult(g, {}, {registerNames(*g.session).first()});
    const session::操作结果 outcome = g.session->登记.删除([](const QString &) { return true; });
    QCOMPARE(outcome.text, u"这是最后一条记录，不能删除！"_s);
    QCOMPARE(registerNames(*g.session).size(), 1);
}

void TestSessionRules::emptiedResultLandsOnARegisterRecord()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    showResult(f, {u"甲"_s, u"乙"_s, u"丙"_s, u"丁"_s}, {u"乙"_s, u"丙"_s});
    session::Register &登记 = f.session->登记;
    QSignalSpy counter(&登记, &session::Register::counterChanged);
    // Two deletes use up the result, 乙 and then 丙. The register goes from five records to three,
    // and with nothing left to show, the query ends by itself.
    QVERIFY(登记.删除([](const QString &) { return true; }).成功());
    QVERIFY(登记.删除([](const QString &) { return true; }).成功());
    QVERIFY(!登记.查询模式());
    QVERIFY(!登记.当前记录().isEmpty());
    // The record number has to be valid in the file now in view; one kept from the emptied result
    // need not be.
    QVERIFY(登记.记录号() >= 1 && 登记.记录号() <= 登记.记录数());
    QCOMPARE(登记.记录数(), 3);
    // The last signal must carry the text that the register gives now. A signal sent before the
    // switch to sj would leave the old count on display.
    QCOMPARE(counter.last().first().toString(), 登记.计数文字());
    QVERIFY(!登记.操作员提示().contains(u"右键单击退出查询"_s));
    // The right-click afterwards has nothing to leave.
    登记.离开查询();
    QCOMPARE(登记.显示文件别名(), 别名::sj);
}

void TestSessionRules::usersLookupAndPasswordCheck()
{
    SessionFixture f;
    QVERIFY2(f.ok(), qPrintable(f.failure()));
    session::UsersService users(*f.session);
    const QStringList names = users.用户名列表();
    QVERIFY(!names.isEmpty());

    QVERIFY(!users.查找(u"无此人"_s));
    const auto first = users.查找(names.first());
    QVERIFY(first);
    QCOMPARE(first->用户名, names.first());
    // The fixture's first user has the initial password from the settings. The same word with one
    // letter more must be turned down.
    QVERIFY(users.核对密码(*first, f.session->settings.初始密码));
    QVERIFY(!users.核对密码(*first, f.session->settings.初始密码 + u"x"_s));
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
        store::RecordHandle yh = f.session->engine.file(别名::yh);
        // The user carries the record's id, while moveTo wants a number, so the id is translated
        // first.
        yh.moveTo(yh.recordNumberOfId(user->记录));
        QVERIFY(yh.write(QVariantMap{{u"密码"_s, u"旧密码"_s}, {u"密码回答问题"_s, u"小狗"_s}}));
    }
    // Reads the stored text from the file at each call, so that a check which rewrites a secret
    // can be seen to have done so.
    auto stored = [&f, &user](const QString &field) {
        const store::RecordHandle yh = f.session->engine.file(别名::yh);
        return yh.readAt(yh.recordNumberOfId(user->记录), field).toString();
    };
    QVERIFY(!users.核对回答(*user, u"小猫"_s));
    QCOMPARE(stored(u"密码回答问题"_s), u"小狗"_s); // a wrong answer teaches nothing
    // A right answer replaces the plain text by its hash. The user was looked up before the plain
    // secrets were written, so the check has to go by what the file holds now.
    QVERIFY(users.核对回答(*user, u"小狗"_s));
    QVERIFY(store::passwords::isHash(stored(u"密码回答问题"_s)));
    QVERIFY(users.核对密码(*user, u"旧密码"_s));
    QVERIFY(store::passwords::isHash(stored(u"密码"_s)));
    // The same password again, this time compared with the hash that the previous check stored.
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
    // The braces give name, question, password, answer and type in that order. The password is
    // left empty, which means to keep the stored one, while the question and the answer are
    // replaced.
    QVERIFY(users.写入(user->记录, {user->用户名, u"颜色"_s, {}, u"蓝"_s, {}}, &error));
    const auto again = users.查找(user->用户名);
    QCOMPARE(again->提示问题, u"颜色"_s);
    QVERIFY(users.核对密码(*again, f.session->settings.初始密码)); // kept
    QVERIFY(users.核对回答(*again, u"蓝"_s));

    store::passwords::failHashingForTests(true);
    // Asks for a new question together with a new password whose hashing is made to fail. The
    // write has to be refused as a whole.
    QVERIFY(!users.写入(user->记录, {user->用户名, u"问题"_s, u"新密码"_s, {}, {}}, &error));
    // Switched back before the checks below. The switch is a plain function outside the session,
    // so it would otherwise stay on for whatever hashes next.
    store::passwords::failHashingForTests(false);
    QVERIFY(!error.isEmpty());
    QVERIFY(users.核对密码(*again, f.session->settings.初始密码)); // nothing written
    // The question needs no hashing and could have been written, so finding the old one shows that
    // nothing is stored until the hashes are ready.
    QCOMPARE(users.查找(user->用户名)->提示问题, u"颜色"_s);

    // No record bears this id. The write is refused with a message and does not add a user.
    QVERIFY(!users.写入(987654, {u"某人"_s, {}, {}, {}, {}}, &error));
    QCOMPARE(error, u"找不到这个用户的记录"_s);
}

QTEST_GUILESS_MAIN(TestSessionRules)
#include "test_session_rules.moc"
