#include "query/core/query_run.h"

#include "query/core/query_fields.h"
#include "session/aliases.h"
#include "session/current_file.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace query {

namespace {

// Copies the records of the current file that satisfy the condition into the
// result file of that alias and opens it, which makes it current.
bool 复制到结果文件(session::Session &session, const 查询条件 &condition, const QString &alias, QString *error)
{
    store::RecordEngine &engine = session.engine;
    const QString path = session.dataFile(alias + u".kx"_s);
    engine.first();
    if (!engine.copyMatching(path, 查询字段表().at(condition.字段序号).字段, 字段条件(condition)) ||
        !engine.open(path)) {
        *error = engine.lastError();
        return false;
    }
    return true;
}

} // namespace

查询结果 执行查询(session::Session &session, const 查询条件 &first, const std::optional<查询条件> &second)
{
    namespace 别名 = session::别名;
    查询结果 result;
    result.原在查询模式 = session.查询模式();

    // A query always starts again from the whole register; the earlier result
    // goes, so the main window cannot be left showing a closed file.
    session.engine.close(别名::cx);
    session.engine.close(别名::cx1);
    session.主窗口记录文件 = 别名::sj;
    session::CurrentFile use(session, 别名::sj);
    if (!use.ok()) {
        result.结果 = 查询结果::状况::复制失败;
        result.错误 = session.engine.lastError();
        return result;
    }

    if (!复制到结果文件(session, first, 别名::cx, &result.错误)) {
        result.结果 = 查询结果::状况::复制失败;
        return result;
    }
    session.记录范围 = 条件文字(first, false);
    if (second) {
        if (!复制到结果文件(session, *second, 别名::cx1, &result.错误)) {
            result.结果 = 查询结果::状况::复制失败;
            return result;
        }
        session.记录范围 += 条件文字(*second, true);
    }

    result.记录数 = session.engine.recordCount();
    if (result.记录数 > 0) {
        result.结果 = 查询结果::状况::找到;
        session.主窗口记录文件 = session.engine.currentAlias();
    }
    return result;
}

} // namespace query
