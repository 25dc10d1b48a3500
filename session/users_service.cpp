#include "session/users_service.h"

#include "session/current_file.h"
#include "session/session.h"
#include "store/password_hash.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace session {

namespace {

const QString 字段用户名 = u"用户名"_s;
const QString 字段密码 = u"密码"_s;
const QString 字段提示问题 = u"密码提示问题"_s;
const QString 字段回答 = u"密码回答问题"_s;
const QString 字段类型 = u"类型"_s;

bool moveToRecord(store::RecordEngine &engine, qint64 记录)
{
    const int number = engine.recordNumberOfId(记录);
    if (number <= 0)
        return false;
    engine.moveTo(number);
    return true;
}

} // namespace

QStringList UsersService::用户名列表() const
{
    CurrentFile use(m_session, 别名::yh);
    auto &engine = use.engine();
    QStringList names;
    for (int number = 1; number <= engine.recordCount(); ++number)
        names.append(engine.readAt(number, 字段用户名).toString());
    return names;
}

std::optional<UsersService::用户> UsersService::查找(const QString &name) const
{
    CurrentFile use(m_session, 别名::yh);
    auto &engine = use.engine();
    engine.first();
    if (!engine.find([&name](const store::RecordRow &row) { return row.text(字段用户名) == name; }))
        return std::nullopt;
    return 用户{engine.recordId(), engine.readText(字段用户名), engine.readText(字段类型),
              engine.readText(字段提示问题)};
}

bool UsersService::核对密码(const 用户 &user, const QString &typed)
{
    return 核对(user.记录, 字段密码, typed);
}

bool UsersService::核对回答(const 用户 &user, const QString &typed)
{
    return 核对(user.记录, 字段回答, typed);
}

bool UsersService::核对(qint64 记录, const QString &field, const QString &typed)
{
    CurrentFile use(m_session, 别名::yh);
    auto &engine = use.engine();
    if (!moveToRecord(engine, 记录))
        return false;
    const QString stored = engine.readText(field);
    if (!store::passwords::matches(typed, stored))
        return false;
    // A secret still kept as plain text is known now: store its hash at once
    // rather than leave it readable. Should the write fail, the check still
    // holds and the next one tries again.
    if (!store::passwords::isHash(stored)) {
        // An empty hash (the library out of memory) would store an empty secret.
        if (const QString hashed = store::passwords::hash(typed); !hashed.isEmpty())
            engine.write(QVariantMap{{field, hashed}});
    }
    return true;
}

bool UsersService::写入(qint64 记录, const 用户资料 &values, QString *error)
{
    QVariantMap fields{{字段用户名, values.用户名}, {字段提示问题, values.提示问题}};
    if (values.类型)
        fields.insert(字段类型, *values.类型);
    for (const auto &[field, secret] : {std::pair{字段密码, values.密码}, std::pair{字段回答, values.回答}}) {
        if (!secret)
            continue;
        const QString hashed = store::passwords::hash(*secret);
        // Empty only when the library cannot work: storing it would leave an empty secret.
        if (hashed.isEmpty()) {
            *error = u"不能生成密码的密文（内存不足）"_s;
            return false;
        }
        fields.insert(field, hashed);
    }
    CurrentFile use(m_session, 别名::yh);
    auto &engine = use.engine();
    if (!moveToRecord(engine, 记录)) {
        *error = u"找不到这个用户的记录"_s;
        return false;
    }
    if (!engine.write(fields)) {
        *error = engine.lastError();
        return false;
    }
    return true;
}

} // namespace session
