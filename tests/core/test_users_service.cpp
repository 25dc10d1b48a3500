/*
 * Runs UsersService against a fresh store holding the two first-run users, one administrator and
 * one ordinary user, and checks both what a call answers and what it leaves in the users file.
 * Each test builds its own 场景, adds, changes or deletes through the service and compares the
 * outcome; where it matters, the record is then read directly, to see that a refusal wrote nothing
 * and that secrets are stored as hashes. The switch that makes hashing fail outlives a single 场景,
 * so it is reset after each test.
 */
#include "session/session.h"
#include "session/users_service.h"
#include "store/aliases.h"
#include "store/password_hash.h"
#include "support/core/session_fixture.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using platform::Icon;
using session::UsersService;
using testing_support::SessionFixture;
using 状况 = session::操作结果::状况;

namespace {

const QString 管理员 = u"管理员"_s;
// Both a type and the name of a first-run user; the tests pass it in both roles.
const QString 普通用户 = u"普通用户"_s;
const QString 保留管理员 = u"您必须保留一个管理员！"_s;
const QString 修改失败 = u"修改不成功！请退出后重试！"_s;
const QString 名称已有 = u"用户名“超级用户”已经有人使用，请换一个用户名！"_s;

// First-run users: 超级用户 (管理员) and 普通用户 (普通用户), every secret the
// initial password.
struct 场景
{
    // Must stay before users, which is built from its session: members are initialised in the
    // order of declaration.
    SessionFixture f;
    UsersService users{*f.session};

    QString 初始密码() const { return f.session->settings.初始密码; }

    // Gives 0 when no user has the name. Tests take the id before a change, because the old name
    // may find nothing after a rename.
    qint64 记录(const QString &name)
    {
        const auto user = users.查找(name);
        return user ? user->记录 : 0;
    }

    QString 字段(qint64 record, const QString &field)
    {
        // Reads the users file past the service, so that a check does not rest on the code under
        // test. An id is not a position: recordNumberOfId turns it into the record number that
        // readAt needs.
        const store::RecordHandle yh = f.session->engine.file(store::别名::yh);
        return yh.readAt(yh.recordNumberOfId(record), field).toString();
    }

    // As an older users file or a hand edit leaves a record.
    bool 改字段(qint64 record, const QVariantMap &values)
    {
        // Writes the values as given, past the service's hashing and name checks; this is how
        // tests obtain plain secrets, a shared name or a file without an administrator. write()
        // acts on the record that moveTo selected.
        store::RecordHandle yh = f.session->engine.file(store::别名::yh);
        yh.moveTo(yh.recordNumberOfId(record));
        return yh.write(values);
    }

    int 用户数() { return f.session->engine.file(store::别名::yh).recordCount(); }

    bool 密码是(const QString &name, const QString &typed)
    {
        const auto user = users.查找(name);
        return user && users.核对密码(*user, typed);
    }
};

UsersService::用户资料 资料(const QString &name, const QString &password, const QString &type = 普通用户)
{
    // The order of the fields is name, question, password, answer, type, unlike the parameters
    // here. The brace lists in the tests follow it too.
    return {name, u"问题"_s, password, u"答案"_s, type};
}

} // namespace

class TestUsersService : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this after each test function and each data row, also when a failed check
    // returned early, so one test cannot leave hashing broken for the next.
    void cleanup() { store::passwords::failHashingForTests(false); }

    void listsUsersInRecordOrder();
    void addRefusesWhatCannotBeStored_data();
    void addRefusesWhatCannotBeStored();
    void namesCompareWithoutBlanksAround();
    void addStoresOnlyHashes();
    void addFailsWhenHashingFails();
    void deleteKeepsAnAdministrator();
    void deleteKeepsTheLastUser();
    void deleteOfAGoneRecord();
    void onlyAdministratorStaysOne_data();
    void onlyAdministratorStaysOne();
    void changeKeepsOrReplacesSecrets_data();
    void changeKeepsOrReplacesSecrets();
    void changeStoresPlainSecretsAsHashes();
    void changeRefusals_data();
    void changeRefusals();
    void changeKeepsAnOlderFilesSharedName();
};

void TestUsersService::listsUsersInRecordOrder()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    QVERIFY(s.users.添加(资料(u"丙"_s, u"pw"_s, 管理员)).成功());
    const QList<UsersService::用户> list = s.users.用户列表();
    QStringList names, types;
    for (const auto &user : list) {
        names.append(user.用户名);
        types.append(user.类型);
        const auto again = s.users.查找记录(user.记录);
        QVERIFY(again);
        QCOMPARE(again->用户名, user.用户名);
    }
    QCOMPARE(names, (QStringList{u"超级用户"_s, u"普通用户"_s, u"丙"_s}));
    QCOMPARE(types, (QStringList{管理员, 普通用户, 管理员}));
    QCOMPARE(list.at(2).提示问题, u"问题"_s);
    QCOMPARE(s.users.用户名列表(), names);
    QVERIFY(!s.users.查找记录(987654));
    // Widths are in bytes. The password field is far wider than the name because it holds a hash,
    // not the typed text.
    QCOMPARE(s.users.字段宽度(u"用户名"_s), 8);
    QCOMPARE(s.users.字段宽度(u"密码"_s), 128);
}

void TestUsersService::addRefusesWhatCannotBeStored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<QString>("focus");
    // The answers about missing input carry no title, icon or focus; those about a value that does
    // not fit or is taken name the field to return to.
    QTest::newRow("no name") << QString() << u"pw"_s << QString() << u"请输入用户名！"_s << QString() << Icon::None
                             << QString();
    QTest::newRow("no password") << u"甲"_s << QString() << QString() << u"请输入密码！"_s << QString() << Icon::None
                                 << QString();
    // The empty password is told before a name that does not fit.
    QTest::newRow("wide name, no password")
        << u"abcdefghi"_s << QString() << QString() << u"请输入密码！"_s << QString() << Icon::None << QString();
    QTest::newRow("wide name") << u"abcdefghi"_s << u"pw"_s << QString()
                               << u"“用户名”最多能存8个字节（一个汉字占2个字节），输入的内容有9个字节。"_s
                               << u"提示！"_s << Icon::Information << u"用户名"_s;
    QTest::newRow("wide question") << u"甲"_s << u"pw"_s << u"你的生日是哪"_s
                                   << u"“密码提示问题”最多能存8个字节（一个汉字占2个字节），输入的内容有12个字节。"_s
                                   << u"提示！"_s << Icon::Information << u"密码提示问题"_s;
    // Four Chinese characters take 8 bytes and just fit, so this name passes the width check and
    // is refused only as taken.
    QTest::newRow("name taken") << u"超级用户"_s << u"pw"_s << QString() << 名称已有 << u"提示！"_s << Icon::Information
                                << u"用户名"_s;
}

void TestUsersService::addRefusesWhatCannotBeStored()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, question);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(Icon, icon);
    QFETCH(QString, focus);
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    const session::操作结果 outcome = s.users.添加({name, question, password, {}, {}});
    QCOMPARE(outcome.结果, 状况::未通过);
    QCOMPARE(outcome.text, text);
    QCOMPARE(outcome.title, title);
    QCOMPARE(outcome.icon, icon);
    QCOMPARE(outcome.focus, focus);
    QCOMPARE(s.用户数(), 2);
}

// "张三 " beside "张三": one user to the eye, so the second is refused.
void TestUsersService::namesCompareWithoutBlanksAround()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    QVERIFY(s.users.添加({u"张三"_s, QString(), u"pw"_s, {}, {}}).成功());
    // With one blank the name takes 5 bytes and fits the field, so only the comparison of names
    // can refuse it. The message quotes the name as typed, blank included.
    for (const QString &name : {u"张三 "_s, u" 张三"_s}) {
        const session::操作结果 outcome = s.users.添加({name, QString(), u"pw"_s, {}, {}});
        QCOMPARE(outcome.结果, 状况::未通过);
        QCOMPARE(outcome.text, u"用户名“%1”已经有人使用，请换一个用户名！"_s.arg(name));
    }
    QCOMPARE(s.用户数(), 3);
}

void TestUsersService::addStoresOnlyHashes()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    // No answer and no type given: an empty answer, an ordinary user.
    QVERIFY(s.users.添加({u"王小二"_s, u"宠物"_s, u"pw1"_s, {}, {}}).成功());
    const auto user = s.users.查找(u"王小二"_s);
    QVERIFY(user);
    QCOMPARE(user->类型, 普通用户);
    QCOMPARE(user->提示问题, u"宠物"_s);
    // The answer was not given, yet its field holds a hash too: that of the empty text, which 核对回答
    // accepts below.
    for (const QString &field : {u"密码"_s, u"密码回答问题"_s})
        QVERIFY(store::passwords::isHash(s.字段(user->记录, field)));
    QVERIFY(s.users.核对密码(*user, u"pw1"_s));
    QVERIFY(!s.users.核对密码(*user, u"pw2"_s));
    QVERIFY(s.users.核对回答(*user, QString()));
}

void TestUsersService::addFailsWhenHashingFails()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    store::passwords::failHashingForTests(true);
    const session::操作结果 outcome = s.users.添加(资料(u"甲"_s, u"pw"_s));
    // 失败 marks an attempt that broke down, unlike 未通过 for a request that was turned down. Without
    // a hash no record is added at all.
    QCOMPARE(outcome.结果, 状况::失败);
    QCOMPARE(outcome.text, u"添加不成功！请退出后重试！"_s);
    QCOMPARE(outcome.icon, Icon::None);
    QCOMPARE(s.用户数(), 2);
}

void TestUsersService::deleteKeepsAnAdministrator()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    const session::操作结果 refused = s.users.删除(s.记录(u"超级用户"_s));
    QCOMPARE(refused.结果, 状况::未通过);
    QCOMPARE(refused.text, 保留管理员);
    QCOMPARE(refused.icon, Icon::None);
    QCOMPARE(s.用户数(), 2);

    // The only administrator left alone is still kept for that reason.
    QVERIFY(s.users.删除(s.记录(普通用户)).成功());
    // This user is now both the last one and the only administrator. The administrator rule
    // answers first, so its text appears and not the one about the last user.
    QCOMPARE(s.users.删除(s.记录(u"超级用户"_s)).text, 保留管理员);

    QVERIFY(s.users.添加(资料(u"管理二"_s, u"pw"_s, 管理员)).成功());
    QVERIFY(s.users.删除(s.记录(u"超级用户"_s)).成功());
    QCOMPARE(s.users.用户名列表(), QStringList{u"管理二"_s});
}

void TestUsersService::deleteKeepsTheLastUser()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    // An older file may hold no administrator at all.
    QVERIFY(s.改字段(s.记录(u"超级用户"_s), {{u"类型"_s, 普通用户}}));
    // Neither user is an administrator now, so that rule does not apply: the first delete passes
    // and the rule on the last user stops the second.
    QVERIFY(s.users.删除(s.记录(u"超级用户"_s)).成功());
    const session::操作结果 refused = s.users.删除(s.记录(普通用户));
    QCOMPARE(refused.结果, 状况::未通过);
    QCOMPARE(refused.text, u"最后一个用户不可以删除！"_s);
    QCOMPARE(refused.title, QString());
    QCOMPARE(refused.icon, Icon::None);
    QCOMPARE(s.用户数(), 1);
}

void TestUsersService::deleteOfAGoneRecord()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    const session::操作结果 outcome = s.users.删除(987654);
    QVERIFY(!outcome.成功());
    QCOMPARE(outcome.text, u"删除不成功！请退出后重试！"_s);
    QCOMPARE(s.用户数(), 2);
}

void TestUsersService::onlyAdministratorStaysOne_data()
{
    QTest::addColumn<bool>("second");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("only administrator") << false << false;
    QTest::newRow("with a second") << true << true;
}

void TestUsersService::onlyAdministratorStaysOne()
{
    QFETCH(bool, second);
    QFETCH(bool, allowed);
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    if (second)
        QVERIFY(s.users.添加(资料(u"管理二"_s, u"pw"_s, 管理员)).成功());
    const qint64 record = s.记录(u"超级用户"_s);
    const QString password = s.字段(record, u"密码"_s);

    // One call changes name, question and password and takes the administrator type away. It is
    // accepted or refused as a whole: without a second administrator the name and password must
    // stay too, not just the type.
    const session::操作结果 outcome = s.users.修改(record, {u"改名"_s, u"kite"_s, u"new"_s, {}, 普通用户});
    QCOMPARE(outcome.成功(), allowed);
    QCOMPARE(s.字段(record, u"类型"_s), allowed ? 普通用户 : 管理员);
    QCOMPARE(s.字段(record, u"用户名"_s), allowed ? u"改名"_s : u"超级用户"_s);
    if (!allowed) {
        QCOMPARE(outcome.结果, 状况::未通过);
        QCOMPARE(outcome.text, 保留管理员);
        QCOMPARE(outcome.icon, Icon::None);
        QCOMPARE(s.字段(record, u"密码"_s), password);
        // Staying an administrator, the rest of the change goes through.
        QVERIFY(s.users.修改(record, {u"改名"_s, u"kite"_s, u"new"_s, {}, 管理员}).成功());
        QCOMPARE(s.字段(record, u"用户名"_s), u"改名"_s);
    }
    // Both ways end with the new name and password: at once when there is a second administrator,
    // otherwise through the repeated change that keeps the type.
    QVERIFY(s.密码是(u"改名"_s, u"new"_s));
}

void TestUsersService::changeKeepsOrReplacesSecrets_data()
{
    QTest::addColumn<std::optional<QString>>("password");
    QTest::addColumn<std::optional<QString>>("answer");
    QTest::newRow("neither given") << std::optional<QString>() << std::optional<QString>();
    // An absent value and an empty one both mean that the stored secret is kept; only text that is
    // not empty replaces it.
    QTest::newRow("both empty") << std::optional<QString>(u""_s) << std::optional<QString>(u""_s);
    QTest::newRow("new password") << std::optional<QString>(u"abc"_s) << std::optional<QString>();
    QTest::newRow("new answer") << std::optional<QString>(u""_s) << std::optional<QString>(u"蓝色"_s);
}

void TestUsersService::changeKeepsOrReplacesSecrets()
{
    QFETCH(std::optional<QString>, password);
    QFETCH(std::optional<QString>, answer);
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    const qint64 record = s.记录(普通用户);
    const QString storedPassword = s.字段(record, u"密码"_s);
    const QString storedAnswer = s.字段(record, u"密码回答问题"_s);

    QVERIFY(s.users.修改(record, {u"普通二"_s, u"新问题"_s, password, answer, 普通用户}).成功());
    const auto user = s.users.查找(u"普通二"_s);
    QVERIFY(user);
    QCOMPARE(user->提示问题, u"新问题"_s);
    const QList<std::tuple<QString, std::optional<QString>, QString>> secrets{
        {u"密码"_s, password, storedPassword}, {u"密码回答问题"_s, answer, storedAnswer}};
    for (const auto &[field, typed, before] : secrets) {
        const QString after = s.字段(record, field);
        if (typed && !typed->isEmpty()) {
            QVERIFY(store::passwords::isHash(after));
            QVERIFY(store::passwords::matches(*typed, after));
        } else {
            // Kept means the same stored text, not a new hash of the same secret.
            QCOMPARE(after, before);
        }
    }
}

void TestUsersService::changeStoresPlainSecretsAsHashes()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    const qint64 record = s.记录(普通用户);
    QVERIFY(s.改字段(record, {{u"密码"_s, u"plain"_s}, {u"密码回答问题"_s, u"猫"_s}}));
    // The password is passed empty and the answer not at all, so neither is replaced, yet the
    // change turns both plain texts into hashes that still match them. Saving under the user's own
    // name does not count as taken.
    QVERIFY(s.users.修改(record, {普通用户, u"kite"_s, u""_s, {}, 普通用户}).成功());
    const QList<std::pair<QString, QString>> secrets{{u"密码"_s, u"plain"_s}, {u"密码回答问题"_s, u"猫"_s}};
    for (const auto &[field, text] : secrets) {
        const QString stored = s.字段(record, field);
        QVERIFY(store::passwords::isHash(stored));
        QVERIFY(store::passwords::matches(text, stored));
    }
}

void TestUsersService::changeRefusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<QString>("focus");
    QTest::newRow("wide name") << u"wide"_s << int(状况::未通过)
                               << u"“用户名”最多能存8个字节（一个汉字占2个字节），输入的内容有9个字节。"_s
                               << u"提示！"_s << Icon::Information << u"用户名"_s;
    QTest::newRow("name taken") << u"taken"_s << int(状况::未通过) << 名称已有 << u"提示！"_s << Icon::Information
                                << u"用户名"_s;
    // A vanished record and failed hashing show the same text, title and icon; only the status
    // tells them apart.
    QTest::newRow("record gone") << u"gone"_s << int(状况::不存在) << 修改失败 << QString() << Icon::Information
                                 << QString();
    QTest::newRow("hashing fails") << u"hash"_s << int(状况::失败) << 修改失败 << QString() << Icon::Information
                                   << QString();
}

void TestUsersService::changeRefusals()
{
    QFETCH(QString, how);
    QFETCH(int, outcome);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(Icon, icon);
    QFETCH(QString, focus);
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    const qint64 record = s.记录(普通用户);
    const QString password = s.字段(record, u"密码"_s);
    if (how == u"gone"_s)
        QVERIFY(s.users.删除(record).成功());
    // Switched on only after the set-up, so that just the change under test meets it; cleanup()
    // switches it off.
    if (how == u"hash"_s)
        store::passwords::failHashingForTests(true);

    // "wide" gives 9 bytes for a field of 8 and "taken" the other user's name. The other two cases
    // use a free name that fits, so only the missing record or the failed hash can stop the
    // change.
    const QString name = how == u"wide"_s ? u"abcdefghi"_s : how == u"taken"_s ? u"超级用户"_s : u"新名"_s;
    const session::操作结果 result = s.users.修改(record, {name, u"kite"_s, u"newpass"_s, {}, 普通用户});
    QCOMPARE(int(result.结果), outcome);
    QCOMPARE(result.text, text);
    QCOMPARE(result.title, title);
    QCOMPARE(result.icon, icon);
    QCOMPARE(result.focus, focus);
    if (how != u"taken"_s)
        QVERIFY(!s.users.查找(name));
    // A deleted record has nothing left to read. In the other cases name and password must both be
    // the old ones, though new ones were passed.
    if (how != u"gone"_s) {
        QCOMPARE(s.字段(record, u"用户名"_s), 普通用户);
        QCOMPARE(s.字段(record, u"密码"_s), password);
    }
}

void TestUsersService::changeKeepsAnOlderFilesSharedName()
{
    场景 s;
    QVERIFY2(s.f.ok(), qPrintable(s.f.failure()));
    // An older users file may already hold two users of a name.
    const qint64 record = s.记录(普通用户);
    QVERIFY(s.改字段(record, {{u"用户名"_s, u"超级用户"_s}}));
    // The record keeps the name it already has, so sharing it with another user does not block the
    // save.
    QVERIFY(s.users.修改(record, {u"超级用户"_s, u"kite"_s, u"pw2"_s, {}, 普通用户}).成功());
    // Checked by id, since a search by the shared name could find the other user.
    QVERIFY(store::passwords::matches(u"pw2"_s, s.字段(record, u"密码"_s)));
    // The rename gives the user a name of its own. No password is passed, so the one set above
    // must still be valid, and it can now be checked by name.
    QVERIFY(s.users.修改(record, {u"普通二"_s, u"kite"_s, {}, {}, 普通用户}).成功());
    QVERIFY(s.密码是(u"普通二"_s, u"pw2"_s));
}

QTEST_GUILESS_MAIN(TestUsersService)
#include "test_users_service.moc"
