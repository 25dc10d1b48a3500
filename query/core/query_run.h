#pragma once

#include "query/core/query_condition.h"

#include <QString>

#include <optional>

namespace session {
class Session;
}

namespace query {

struct 查询结果
{
    enum class 状况 { 找到, 未找到, 复制失败 };
    状况 结果 = 状况::未找到;
    int 记录数 = 0;
    QString 错误;              // why a copy or an open failed, for the clerk
    bool 原在查询模式 = false; // the main window showed an earlier result before this query
};

// Runs a query on the whole register: closes the earlier result files, copies
// the records of sj that satisfy the first condition into data/cx.kx and, with
// a second condition, those of cx that satisfy it into data/cx1.kx, and sets
// 记录范围 to the condition text. When records were found the last result
// file is the main window's record file; otherwise the main window's record
// file is sj and the caller returns the main window to all records.
查询结果 执行查询(session::Session &session, const 查询条件 &first, const std::optional<查询条件> &second);

} // namespace query
