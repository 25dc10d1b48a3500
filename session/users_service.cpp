#include "session/users_service.h"

#include "session/run_state.h"
#include "store/aliases.h"
#include "store/gbk_text.h"
#include "store/operator_type.h"
#include "store/password_hash.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;
using platform::Icon;

namespace session {

namespace {

const QString 字段用户名 = u"用户名"_s;
const QString 字段密码 = u"密码"_s;
const QString 字段提示问题 = u"密码提示问题"_s;
const QString 字段回答 = u"密码回答问题"_s;
const QString 字段类型 = u"类型"_s;

const QString 管理员 = store::类型文字(store::操作员类型::管理员);
const QString 普通用户 = store::类型文字(store::操作员类型::普通用户);

// Older users files keep every text field this many bytes wide.
constexpr int 默认字段宽度 = 8;

操作结果 拒绝(操作结果::状况 why, const QString &text, const QString &title = {}, Icon icon = Icon::None,
              const QString &focus = {})
{
    return 操作结果{why, text, title, icon, focus};
}

// The login picks a user by name and takes the first it finds: a second user
// of the same name could never log in.
操作结果 名称重复(const QString &name)
{
    return 拒绝(操作结果::状况::未通过, u"用户名“%1”已经有人使用，请换一个用户名！"_s.arg(name), u"提示！"_s,
                Icon::Information, 字段用户名);
}

操作结果 保留管理员()
{
    return 拒绝(操作结果::状况::未通过, u"您必须保留一个管理员！"_s);
}

bool moveToRecord(store::RecordHandle &yh, qint64 记录)
{
    const int number = yh.recordNumberOfId(记录);
    if (number <= 0)
        return false;
    yh.moveTo(number);
    return true;
}

// The secret a change stores for a box: what was typed; for a box left empty
// nothing (the stored hash stays), unless the stored value is still plain
// text, which is then stored as its hash.
std::optional<QString> 新密文(const std::optional<QString> &typed, const QString &stored)
{
    if (typed && !typed->isEmpty())
        return typed;
    if (store::passwords::isHash(stored))
        return std::nullopt;
    return stored;
}

} // namespace

QStringList UsersService::用户名列表() const
{
    store::RecordHandle yh = m_run.engine.file(store::别名::yh);
    QStringList names;
    for (int number = 1; number <= yh.recordCount(); ++number)
        names.append(yh.readAt(number, 字段用户名).toString());
    return names;
}

QList<UsersService::用户> UsersService::用户列表() const
{
    store::RecordHandle yh = m_run.engine.file(store::别名::yh);
    QList<用户> users;
    const int count = yh.recordCount();
    users.reserve(count);
    for (int number = 1; number <= count; ++number) {
        yh.moveTo(number);
        users.append({yh.recordId(), yh.readText(字段用户名), yh.readText(字段类型), yh.readText(字段提示问题)});
    }
    return users;
}

std::optional<UsersService::用户> UsersService::查找(const QString &name) const
{
    store::RecordHandle yh = m_run.engine.file(store::别名::yh);
    yh.first();
    if (!yh.find([&name](const store::RecordRow &row) { return row.text(字段用户名) == name; }))
        return std::nullopt;
    return 用户{yh.recordId(), yh.readText(字段用户名), yh.readText(字段类型), yh.readText(字段提示问题)};
}

std::optional<UsersService::用户> UsersService::查找记录(qint64 记录) const
{
    store::RecordHandle yh = m_run.engine.file(store::别名::yh);
    if (!moveToRecord(yh, 记录))
        return std::nullopt;
    return 用户{yh.recordId(), yh.readText(字段用户名), yh.readText(字段类型), yh.readText(字段提示问题)};
}

int UsersService::字段宽度(const QString &field) const
{
    for (const auto &definition : std::as_const(m_run.engine).file(store::别名::yh).fields()) {
        if (definition.name == field)
            return definition.width;
    }
    return 默认字段宽度;
}

bool UsersService::名称已被使用(const QString &name) const
{
    const store::ConstRecordHandle yh = std::as_const(m_run.engine).file(store::别名::yh);
    for (int number = 1, total = yh.recordCount(); number <= total; ++number) {
        // "张三 " beside "张三" would look like one user in every list.
        if (yh.readAt(number, 字段用户名).toString().trimmed() == name.trimmed())
            return true;
    }
    return false;
}

int UsersService::管理员数() const
{
    const store::ConstRecordHandle yh = std::as_const(m_run.engine).file(store::别名::yh);
    int count = 0;
    for (int number = 1, total = yh.recordCount(); number <= total; ++number) {
        if (yh.readAt(number, 字段类型).toString() == 管理员)
            ++count;
    }
    return count;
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
    store::RecordHandle yh = m_run.engine.file(store::别名::yh);
    if (!moveToRecord(yh, 记录))
        return false;
    const QString stored = yh.readText(field);
    if (!store::passwords::matches(typed, stored))
        return false;
    // A secret still kept as plain text is known now: store its hash at once
    // rather than leave it readable. Should the write fail, the check still
    // holds and the next one tries again.
    if (!store::passwords::isHash(stored)) {
        // An empty hash (the library out of memory) would store an empty secret.
        if (const QString hashed = store::passwords::hash(typed); !hashed.isEmpty())
            yh.write(QVariantMap{{field, hashed}});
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
    store::RecordHandle yh = m_run.engine.file(store::别名::yh);
    if (!moveToRecord(yh, 记录)) {
        *error = u"找不到这个用户的记录"_s;
        return false;
    }
    const auto entry = m_run.留痕.修改用户(m_run.经手方(), yh.currentRow(), values.用户名, values.提示问题, values.类型,
                                           values.密码.has_value(), values.回答.has_value());
    if (!yh.write(fields, entry.get())) {
        *error = yh.lastError();
        return false;
    }
    return true;
}

std::optional<操作结果> UsersService::名称和问题超宽(const 用户资料 &values) const
{
    for (const auto &[field, text] : {std::pair{字段用户名, values.用户名}, std::pair{字段提示问题, values.提示问题}}) {
        if (const QString why = store::gbk::checkFits(field, text, 字段宽度(field)); !why.isEmpty())
            return 拒绝(操作结果::状况::未通过, why, u"提示！"_s, Icon::Information, field);
    }
    return std::nullopt;
}

操作结果 UsersService::添加(const 用户资料 &values)
{
    if (values.用户名.isEmpty())
        return 拒绝(操作结果::状况::未通过, u"请输入用户名！"_s);
    if (!values.密码 || values.密码->isEmpty())
        return 拒绝(操作结果::状况::未通过, u"请输入密码！"_s);
    if (auto refused = 名称和问题超宽(values))
        return *refused;
    if (名称已被使用(values.用户名))
        return 名称重复(values.用户名);

    const QString 密码 = store::passwords::hash(*values.密码);
    const QString 回答 = store::passwords::hash(values.回答.value_or(QString()));
    // An empty hash means the library could not work; it would store no password at all.
    const auto entry = m_run.留痕.添加用户(m_run.经手方(), values.用户名, values.类型.value_or(普通用户));
    const bool added =
        !密码.isEmpty() && !回答.isEmpty() &&
        m_run.engine.file(store::别名::yh)
            .add({values.用户名, 密码, values.提示问题, 回答, values.类型.value_or(普通用户)}, entry.get());
    if (!added)
        return 拒绝(操作结果::状况::失败, u"添加不成功！请退出后重试！"_s);
    return {};
}

操作结果 UsersService::修改(qint64 记录, const 用户资料 &values)
{
    if (auto refused = 名称和问题超宽(values))
        return *refused;
    const QString 修改失败 = u"修改不成功！请退出后重试！"_s;

    用户资料 written = values;
    {
        store::RecordHandle yh = m_run.engine.file(store::别名::yh);
        if (!moveToRecord(yh, 记录))
            return 拒绝(操作结果::状况::不存在, 修改失败, {}, Icon::Information);
        // Only a new name is checked: an older users file may already hold
        // two of a name, and either must stay open to change or to rename.
        if (values.用户名.trimmed() != yh.readText(字段用户名).trimmed() && 名称已被使用(values.用户名))
            return 名称重复(values.用户名);
        const bool 改为普通用户 = values.类型 && *values.类型 != 管理员;
        if (yh.readText(字段类型) == 管理员 && 改为普通用户 && 管理员数() == 1)
            return 保留管理员();
        written.密码 = 新密文(values.密码, yh.readText(字段密码));
        written.回答 = 新密文(values.回答, yh.readText(字段回答));
    }
    QString error;
    if (!写入(记录, written, &error))
        return 拒绝(操作结果::状况::失败, 修改失败, {}, Icon::Information);
    return {};
}

操作结果 UsersService::删除(qint64 记录)
{
    const QString 删除失败 = u"删除不成功！请退出后重试！"_s;
    store::RecordHandle yh = m_run.engine.file(store::别名::yh);
    if (!moveToRecord(yh, 记录))
        return 拒绝(操作结果::状况::不存在, 删除失败);
    if (yh.readText(字段类型) == 管理员 && 管理员数() == 1)
        return 保留管理员();
    if (yh.recordCount() == 1)
        return 拒绝(操作结果::状况::未通过, u"最后一个用户不可以删除！"_s);
    const auto entry = m_run.留痕.删除用户(m_run.经手方(), yh.currentRow());
    yh.deleteCurrent();
    if (!yh.purge(entry.get()))
        return 拒绝(操作结果::状况::失败, 删除失败);
    return {};
}

} // namespace session
