/*
 * Turns changes to users and login events into audit entries. Adding, changing and deleting return
 * the entry with who for the caller's own write, while the login events go straight to 记下.
 */
#include "audit/core/user_events.h"

using namespace Qt::StringLiterals;

namespace audit {

namespace {

const QString 用户名 = u"用户名"_s;
const QString 类型 = u"类型"_s;
const QString 提示问题 = u"密码提示问题"_s;

} // namespace

写入随改动 添加用户条目(const session::经手 &who, const QString &name, const QString &type)
{
    return {who, 条目(who, 事件::添加用户, {项(用户名, name), 项(类型, type)})};
}

写入随改动 修改用户条目(const session::经手 &who, const store::RecordRow &before, const QString &name,
                        const QString &question, const std::optional<QString> &type, bool passwordSet, bool answerSet)
{
    QList<store::AuditDetail> details;
    // The user is always named, also when nothing about the name changed.
    details.append(改(用户名, before.text(用户名), name));
    // An empty optional means no type was supplied, so none is compared or listed.
    if (type && *type != before.text(类型))
        details.append(改(类型, before.text(类型), *type));
    if (question != before.text(提示问题))
        details.append(改(提示问题, before.text(提示问题), question));
    // Only flags come in, so the entry can't hold the password or the answer.
    if (passwordSet)
        details.append(项(u"密码"_s, u"已重新设置"_s));
    if (answerSet)
        details.append(项(u"密码回答问题"_s, u"已重新设置"_s));
    return {who, 条目(who, 事件::修改用户, details)};
}

写入随改动 删除用户条目(const session::经手 &who, const store::RecordRow &before)
{
    // The old name and type are paired with an empty new value, so the entry keeps who was
    // deleted.
    return {who, 条目(who, 事件::删除用户, {改(用户名, before.text(用户名), {}), 改(类型, before.text(类型), {})})};
}

void 登录成功(const session::经手 &who, const QString &name)
{
    记下(who, 事件::登录成功, {项(用户名, name)});
}

void 登录失败(const session::经手 &who, const QString &typedName, const QString &why)
{
    // Built separately because the operator must be cleared before 记下 writes the entry.
    store::AuditEntry entry = 条目(who, 事件::登录失败, {项(u"输入的用户名"_s, typedName), 项(u"原因"_s, why)});
    entry.operatorName.clear(); // nobody is logged in yet
    记下(who, entry);
}

void 找回密码(const session::经手 &who, const QString &name)
{
    记下(who, 事件::找回密码, {项(用户名, name)});
}

} // namespace audit
