#pragma once

// moc cannot read identifiers outside ASCII; nothing here needs it.
#ifndef Q_MOC_RUN

#include <QString>

#include <optional>

namespace store {

// What a user may do: an administrator changes any record and keeps the
// users, an ordinary user changes only the records entered under their name.
enum class 操作员类型 { 管理员, 普通用户 };

// The type as the users file and the windows spell it.
QString 类型文字(操作员类型 type);
// The type that text spells exactly; nothing for any other text.
std::optional<操作员类型> 操作员类型于(const QString &text);

} // namespace store

#endif // Q_MOC_RUN
