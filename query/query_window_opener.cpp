#include "query/query_window_opener.h"

#include "query/query_window.h"

namespace query {

void 打开查询窗口(session::Session &session, QWidget *parent)
{
    QueryWindow window(session, parent);
    window.exec();
}

} // namespace query
