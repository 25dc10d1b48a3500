#include "query/core/query_fields.h"

using namespace Qt::StringLiterals;

namespace query {

const QList<查询字段> &查询字段表()
{
    // The child's name is labelled 姓名 in the condition text, unlike in the chooser.
    static const QList<查询字段> fields{
        {u"新生儿姓名"_s, u"新生儿姓名"_s, 条件类别::读音相同, u"[姓名]"_s},
        {u"出生时间"_s, u"出生时间"_s, 条件类别::日期范围, u"[出生时间]"_s},
        {u"性别"_s, u"性别"_s, 条件类别::读音相近, u"[性别]"_s},
        {u"健康状况"_s, u"健康状况"_s, 条件类别::读音相近, u"[健康状况]"_s},
        {u"母亲姓名"_s, u"母亲姓名"_s, 条件类别::读音相近, u"[母亲姓名]"_s},
        {u"父亲姓名"_s, u"父亲姓名"_s, 条件类别::读音相近, u"[父亲姓名]"_s},
        {u"出生医院"_s, u"出生医院"_s, 条件类别::读音相近, u"[出生医院]"_s},
        {u"签发日期"_s, u"签发日期"_s, 条件类别::读音相近, u"[签发日期]"_s},
    };
    return fields;
}

} // namespace query
