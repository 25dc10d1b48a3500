/*
 * Spells a user's type as text and reads it back by comparing with those same spellings,
 * untrimmed.
 */
#include "store/operator_type.h"

using namespace Qt::StringLiterals;

namespace store {

QString 类型文字(操作员类型 type)
{
    return type == 操作员类型::管理员 ? u"管理员"_s : u"普通用户"_s;
}

std::optional<操作员类型> 操作员类型于(const QString &text)
{
    for (const 操作员类型 type : {操作员类型::管理员, 操作员类型::普通用户})
        if (text == 类型文字(type))
            return type;
    return std::nullopt;
}

} // namespace store
