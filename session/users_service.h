#pragma once

#include "session/operation_outcome.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace session {

class RunState;

// The users file yh and its rules, for the login and user settings windows:
// lookup, the secret checks, and adding, changing and deleting a user. There
// is always at least one user, and at least one administrator. Passwords and
// hint answers are only ever stored as hashes; a value still held as plain
// text (an older users file) is replaced by its hash as soon as it has been
// typed correctly, or its user is changed in the user settings.
//
// The operations that refuse say why in an 操作结果, with the text, title and
// icon the window shows; its focus names the field whose box the clerk is
// sent back to.
class UsersService
{
public:
    explicit UsersService(RunState &run) : m_run(run) {}

    struct 用户
    {
        qint64 记录 = 0; // stable record id in yh
        QString 用户名;
        QString 类型;
        QString 提示问题;
    };

    // What a write changes; an unset secret keeps the stored value.
    struct 用户资料
    {
        QString 用户名;
        QString 提示问题;
        std::optional<QString> 密码;
        std::optional<QString> 回答;
        std::optional<QString> 类型;
    };

    QStringList 用户名列表() const; // in record order
    // Every user in record order; the secrets are not read.
    QList<用户> 用户列表() const;
    std::optional<用户> 查找(const QString &name) const;
    std::optional<用户> 查找记录(qint64 记录) const;
    // How many bytes the users file keeps of a text field.
    int 字段宽度(const QString &field) const;

    bool 核对密码(const 用户 &user, const QString &typed);
    bool 核对回答(const 用户 &user, const QString &typed);
    // False with the reason in *error (for the clerk) when nothing was written.
    bool 写入(qint64 记录, const 用户资料 &values, QString *error);

    // A new user needs a name and a password; an unset answer is stored as
    // the hash of an empty one, an unset type makes an ordinary user. No two
    // users share a name, whether added or renamed.
    操作结果 添加(const 用户资料 &values);
    // A secret unset or empty keeps the stored hash; one still stored as
    // plain text is stored as its hash. The only administrator stays one.
    操作结果 修改(qint64 记录, const 用户资料 &values);
    // Neither the only administrator nor the last user can go.
    操作结果 删除(qint64 记录);

private:
    bool 核对(qint64 记录, const QString &field, const QString &typed);
    // The name and the question as the file can keep them; a refusal otherwise.
    std::optional<操作结果> 名称和问题超宽(const 用户资料 &values) const;
    bool 名称已被使用(const QString &name) const;
    int 管理员数() const;

    RunState &m_run;
};

} // namespace session
