#include "query/core/query_run.h"

#include "query/core/query_fields.h"
#include "session/session.h"
#include "store/aliases.h"

using namespace Qt::StringLiterals;

namespace query {

namespace {

// Copies the records of one file that satisfy the condition into the result
// file of that alias and opens it.
bool 复制到结果文件(session::Session &session, const QString &from, const 查询条件 &condition, const QString &alias,
                    QString *error)
{
    store::RecordEngine &engine = session.engine;
    const QString path = session.dataFile(alias + u".kx"_s);
    if (!engine.file(from).copyMatching(path, 查询字段表().at(condition.字段序号).字段, 字段条件(condition)) ||
        !engine.open(path)) {
        *error = engine.lastError();
        return false;
    }
    return true;
}

查询结果 执行(session::Session &session, const 查询条件 &first, const std::optional<查询条件> &second)
{
    namespace 别名 = store::别名;
    查询结果 result;
    result.原在查询模式 = session.登记.查询模式();

    // A query always starts again from the whole register; the earlier result
    // goes. The register object still names it until the outcome below is
    // handed over, and reads of a closed file are empty, never stale.
    session.engine.close(别名::cx);
    session.engine.close(别名::cx1);
    if (!session.engine.isOpen(别名::sj)) {
        result.结果 = 查询结果::状况::复制失败;
        result.错误 = u"记录文件“%1”没有打开。"_s.arg(别名::sj);
        return result;
    }

    if (!复制到结果文件(session, 别名::sj, first, 别名::cx, &result.错误)) {
        result.结果 = 查询结果::状况::复制失败;
        return result;
    }
    result.记录范围 = 条件文字(first, false);
    result.结果文件 = 别名::cx;
    if (second) {
        if (!复制到结果文件(session, 别名::cx, *second, 别名::cx1, &result.错误)) {
            result.结果 = 查询结果::状况::复制失败;
            return result;
        }
        result.记录范围 += 条件文字(*second, true);
        result.结果文件 = 别名::cx1;
    }

    result.记录数 = session.engine.file(result.结果文件).recordCount();
    if (result.记录数 > 0)
        result.结果 = 查询结果::状况::找到;
    return result;
}

} // namespace

查询结果 执行查询(session::Session &session, const 查询条件 &first, const std::optional<查询条件> &second)
{
    const 查询结果 result = 执行(session, first, second);
    if (result.结果 == 查询结果::状况::找到)
        session.登记.进入查询(result.结果文件, result.记录范围);
    else
        session.登记.查询未找到();
    return result;
}

} // namespace query
