/*
 * Turns a period's counts into rates and the rates into text. A rate with nothing to divide by is
 * -1, which the text functions show as a dash.
 */
#include "statistics/core/birth_figures.h"

using namespace Qt::StringLiterals;

namespace statistics {

namespace {

double percent(int part, int whole)
{
    return whole > 0 ? 100.0 * part / whole : -1.0;
}

} // namespace

double 期间数字::男女比() const
{
    return 女 > 0 ? 100.0 * 男 / 女 : -1.0;
}

double 期间数字::剖腹产率() const
{
    // With 50 births, 2 of them without a known mode, and 12 sections: 100.0 * 12 / 48 = 25.0.
    return percent(剖腹产(), 出生 - 分娩方式未填);
}

double 期间数字::早产率() const
{
    return percent(早产, 出生 - 孕周未填);
}

double 期间数字::低体重率() const
{
    return percent(低体重, 出生 - 体重未填);
}

void 期间数字::加上(const 期间数字 &other)
{
    出生 += other.出生;
    作废 += other.作废;
    男 += other.男;
    女 += other.女;
    性别未填 += other.性别未填;
    for (size_t i = 0; i < 分娩方式.size(); ++i)
        分娩方式[i] += other.分娩方式[i];
    分娩方式未填 += other.分娩方式未填;
    早产 += other.早产;
    孕周未填 += other.孕周未填;
    低体重 += other.低体重;
    体重未填 += other.体重未填;
    for (size_t i = 0; i < 胞胎.size(); ++i)
        胞胎[i] += other.胞胎[i];
    胞胎未填 += other.胞胎未填;
    畸形 += other.畸形;
    畸形未填 += other.畸形未填;
}

QString 体重分组名称(int bin)
{
    if (bin >= 体重分组数)
        return u"≥%1"_s.arg(体重分组数 * 体重组距);
    // Bin 3 runs from 3 * 250 = 750 to 4 * 250 - 1 = 999.
    return u"%1–%2"_s.arg(bin * 体重组距).arg((bin + 1) * 体重组距 - 1);
}

QString 百分比文字(double percent)
{
    return percent < 0 ? u"—"_s : u"%1%"_s.arg(percent, 0, 'f', 1);
}

QString 男女比文字(double ratio)
{
    return ratio < 0 ? u"—"_s : QString::number(ratio, 'f', 1);
}

} // namespace statistics
