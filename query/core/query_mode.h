#pragma once

#include "query/core/query_run.h"

#include <QString>

namespace session {
class Session;
}

namespace query {

// The operator panel of the status bar while a query result is in view.
QString 查询模式提示(const session::Session &session);

// A query found records: the main window browses its result file.
void 显示查询结果(session::Session &session, int 记录数);

// A query found nothing or failed: the result files are closed and the main
// window shows the register at 返回记录号 again.
void 回到全部记录(session::Session &session, const 查询结果 &result);

// The right-click on the main window: back to all records of sj; outside
// query mode nothing happens.
void 离开查询模式(session::Session &session);

} // namespace query
