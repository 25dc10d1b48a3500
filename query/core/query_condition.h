#pragma once

#include "store/record_engine.h"

#include <QDateTime>
#include <QString>

namespace query {

// One condition as the 查询窗口 gives it.
struct 查询条件
{
    int 字段序号 = 0; // index into 查询字段表()
    QString 输入文字; // the edit box as typed, spaces kept (for the condition text)
    QString 内容;     // 查询内容1 / 查询内容2: the compared value, spaces removed
    QDateTime 从;     // the date range, for 出生时间
    QDateTime 至;
};

// The edit box text with every half-width and full-width space removed.
QString 去掉空格(const QString &text);

// The value check of one condition. Nothing when the clerk must type a value
// first; otherwise the value to compare: the edit box without spaces, or,
// with an empty box and the date range chosen, the value kept from before.
std::optional<QString> 检查查询内容(const QString &输入文字, int 字段序号, const QString &上次内容);

// "[姓名]等于[张 三]", "[出生时间]介于[2003年12月13日至2003年12月31日]";
// the second condition starts with "且".
QString 条件文字(const 查询条件 &condition, bool second);

// The test on the compared field's value (the field is 查询字段表()[字段序号].字段).
store::FieldPredicate 字段条件(const 查询条件 &condition);

} // namespace query
