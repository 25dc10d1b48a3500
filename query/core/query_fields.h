#pragma once

#include <QList>
#include <QString>

namespace query {

enum class 条件类别 {
    读音相同, // strict pronunciation match (the child's name)
    读音相近, // loose: near-homophones count as alike
    日期范围, // the whole days from the from-date to the to-date, both included
};

// One item of the two field choosers.
struct 查询字段
{
    QString 项目; // as the chooser shows it
    QString 字段; // the record field compared
    条件类别 类别;
    QString 标签; // as the condition text names it: "[姓名]", "[出生时间]", ...
};

// The eight items of 组合框1 and 组合框2, in chooser order.
const QList<查询字段> &查询字段表();
inline constexpr int 出生时间序号 = 1;

} // namespace query
