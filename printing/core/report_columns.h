#pragma once

#include <QString>

#include <array>

namespace printing {

// One column of the register report: its heading in row 3, its width, and
// the certificate field its data rows show.
struct 报表列
{
    QString 标题;
    int 宽度 = 0;
    QString 字段;
    bool 日期 = false; // shown as year/month/day
};

inline const std::array<报表列, 9> &报表列表()
{
    static const std::array<报表列, 9> columns{{
        {QStringLiteral("出生证编号"), 220, QStringLiteral("出生证编号"), false},
        {QStringLiteral("姓  名"), 270, QStringLiteral("新生儿姓名"), false},
        {QStringLiteral("性别"), 60, QStringLiteral("性别"), false},
        {QStringLiteral("出生时间"), 230, QStringLiteral("出生时间"), true},
        {QStringLiteral("健康状况"), 100, QStringLiteral("健康状况"), false},
        {QStringLiteral("父  亲"), 150, QStringLiteral("父亲姓名"), false},
        {QStringLiteral("母  亲"), 150, QStringLiteral("母亲姓名"), false},
        {QStringLiteral("出生编号"), 200, QStringLiteral("出生编号"), false},
        {QStringLiteral("签发日期"), 220, QStringLiteral("签发日期"), true},
    }};
    return columns;
}

} // namespace printing
