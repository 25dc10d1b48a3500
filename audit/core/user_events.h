#pragma once

#include "audit/core/audit_log.h"

#include <optional>

// The entries of changes to the users file, kept in the change's own
// transaction. A user is named with its type; a secret is never written,
// only that it was set.
namespace audit {

写入随改动 添加用户条目(const session::经手 &who, const QString &name, const QString &type);
写入随改动 修改用户条目(const session::经手 &who, const store::RecordRow &before, const QString &name,
                        const QString &question, const std::optional<QString> &type, bool passwordSet, bool answerSet);
写入随改动 删除用户条目(const session::经手 &who, const store::RecordRow &before);

// The login window's events, written alone: the name as typed, never what
// was typed as the password.
void 登录成功(const session::经手 &who, const QString &name);
void 登录失败(const session::经手 &who, const QString &typedName, const QString &why);
void 找回密码(const session::经手 &who, const QString &name);

} // namespace audit
