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
    QString 结果文件;          // alias of the last result file written
    QString 记录范围;          // the condition text
};

// Runs a query on the whole register: closes the earlier result files, copies
// the records of sj that satisfy the first condition into data/cx.kx and, with
// a second condition, those of cx that satisfy it into data/cx1.kx. When
// records were found the register object shows the last result file with the
// condition text as 记录范围; otherwise it closes the result files and shows
// the register again at 返回记录号.
查询结果 执行查询(session::Session &session, const 查询条件 &first, const std::optional<查询条件> &second);

} // namespace query
