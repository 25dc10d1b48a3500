#include "query/query_window_opener.h"

#include "session/session.h"

#include <QWidget>

namespace query {

// Not built yet: the command is accepted and does nothing.
void 打开查询窗口(session::Session &session, QWidget *parent)
{
    Q_UNUSED(session);
    Q_UNUSED(parent);
}

} // namespace query
