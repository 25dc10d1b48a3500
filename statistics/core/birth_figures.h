#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace statistics {

// The stored values of the choice fields the figures split by, in the form's order.
inline const QStringList 分娩方式值{QStringLiteral("自然"), QStringLiteral("臀助产"), QStringLiteral("臀牵引"),
                                    QStringLiteral("胎吸"), QStringLiteral("产钳"),   QStringLiteral("剖腹产"),
                                    QStringLiteral("其他")};
inline const QStringList 胞胎值{QStringLiteral("单胎"), QStringLiteral("双胎"), QStringLiteral("多胎"),
                                QStringLiteral("其它")};
inline const QString 未填或无法识别 = QStringLiteral("未填/无法识别");

inline constexpr int 早产孕周 = 37;     // weeks: below is preterm
inline constexpr int 低体重克数 = 2500; // grams: below is low birth weight
inline constexpr int 体重组距 = 250;    // grams per bin of the weight distribution
inline constexpr int 体重分组数 = 24;   // 0–249 … 5750–5999, then 6000 and more

// The figures of one period (or of the whole range). Births are the records
// not voided; every other count but 作废 is of births. A value that is empty
// or not one the field holds counts under its 未填 figure, never as a value.
struct 期间数字
{
    int 出生 = 0;
    int 作废 = 0;
    int 男 = 0;
    int 女 = 0;
    int 性别未填 = 0;
    std::array<int, 7> 分娩方式{}; // in the order of 分娩方式值
    int 分娩方式未填 = 0;
    int 早产 = 0;
    int 孕周未填 = 0;
    int 低体重 = 0;
    int 体重未填 = 0;
    std::array<int, 4> 胞胎{}; // in the order of 胞胎值
    int 胞胎未填 = 0;
    int 畸形 = 0;
    int 畸形未填 = 0;

    int 剖腹产() const { return 分娩方式[5]; }
    int 多胎及以上() const { return 胞胎[1] + 胞胎[2]; }

    // Rates in percent over the births whose value is known; negative when
    // there is none to divide by.
    double 男女比() const; // boys per 100 girls
    double 剖腹产率() const;
    double 早产率() const;
    double 低体重率() const;

    void 加上(const 期间数字 &other);
    friend bool operator==(const 期间数字 &, const 期间数字 &) = default;
};

struct 统计结果
{
    QList<int> 期间键;      // every period of the range, in order
    QList<期间数字> 各期间; // one per key
    期间数字 合计;
    // Births by weight: 体重分组数 bins of 体重组距 grams, then one for heavier.
    std::array<int, 体重分组数 + 1> 体重分布{};
    int 出生时间未填 = 0; // records in scope that no range can hold
    int 已读记录 = 0;     // records of the file read
};

// "0–249", …, "≥6000".
QString 体重分组名称(int bin);
// "12.3%"; "—" when there is nothing to divide by.
QString 百分比文字(double percent);
// "105.3"; "—" when there are no girls.
QString 男女比文字(double ratio);

} // namespace statistics
