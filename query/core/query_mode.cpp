/*
 * Switches the main window between a query's result file and the whole register, and writes the
 * matching status texts. The session's range and file are settled and the engine positioned before
 * the view is refreshed, because the view shows whatever record is then current. Without a main
 * view, only session and engine change.
 */
#include "query/core/query_mode.h"

#include "session/aliases.h"
#include "session/main_view.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace query {

namespace {

QString 操作员提示(const session::Session &session)
{
    return u" 操作员："_s + session.当前操作员;
}

QString 记录总数提示(const session::Session &session)
{
    return u"共有"_s + QString::number(session.engine.recordCount()) + u"条记录！"_s;
}

void 显示登记记录(session::Session &session)
{
    session.记录范围 = u"全部记录"_s;
    // The alias has to name the register before the next call, and moveTo comes last so that the
    // saved record number is applied to sj and not to a result file.
    session.主窗口记录文件 = session::别名::sj;
    session.回到主窗口记录文件();
    session.engine.moveTo(session.返回记录号);
}

} // namespace

QString 查询模式提示(const session::Session &session)
{
    return 操作员提示(session) + u"    右键单击退出查询！"_s;
}

void 显示查询结果(session::Session &session, int 记录数)
{
    session.回到主窗口记录文件();
    // Browsing starts at the first match, whatever record was current before.
    session.engine.first();
    if (session::MainView *view = session.mainView) {
        view->更新记录计数();
        view->显示当前记录();
        view->设置记录提示(u"符合条件有"_s + QString::number(记录数) + u"条！"_s);
        view->刷新记录列表();
        view->设置操作员提示(查询模式提示(session));
    }
}

void 回到全部记录(session::Session &session, const 查询结果 &result)
{
    session.engine.close(session::别名::cx);
    session.engine.close(session::别名::cx1);
    显示登记记录(session);
    session::MainView *view = session.mainView;
    if (!view)
        return;
    view->显示当前记录();
    view->更新记录计数();
    // The list, the label and the panel still belong to the earlier result,
    // whose files are now closed.
    if (result.原在查询模式) {
        view->刷新记录列表();
        view->设置记录提示(记录总数提示(session));
        view->设置操作员提示(操作员提示(session));
    }
}

void 离开查询模式(session::Session &session)
{
    // Outside query mode the record position and the view stay untouched.
    if (!session.查询模式())
        return;
    显示登记记录(session);
    session::MainView *view = session.mainView;
    if (!view)
        return;
    view->设置操作员提示(操作员提示(session));
    view->显示当前记录();
    view->更新记录计数();
    view->刷新记录列表();
    view->设置记录提示(记录总数提示(session));
}

} // namespace query
