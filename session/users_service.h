#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace session {

class Session;

// The users file yh as the windows need it: lookup, the secret checks and
// writing a user. Passwords and hint answers are only ever stored as hashes;
// a value still held as plain text (an older users file) is replaced by its
// hash as soon as it has been typed correctly.
class UsersService
{
public:
    explicit UsersService(Session &session) : m_session(session) {}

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
    std::optional<用户> 查找(const QString &name) const;
    bool 核对密码(const 用户 &user, const QString &typed);
    bool 核对回答(const 用户 &user, const QString &typed);
    // False with the reason in *error (for the clerk) when nothing was written.
    bool 写入(qint64 记录, const 用户资料 &values, QString *error);

private:
    bool 核对(qint64 记录, const QString &field, const QString &typed);

    Session &m_session;
};

} // namespace session
