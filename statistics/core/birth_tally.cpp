/*
 * Sorts each record of a scan into the figures of its period, then hands the sums out as one
 * result. The constructor fixes the periods and makes one zeroed entry per key; after that the
 * scan feeds records one at a time, in the column order the class itself names. A record passes
 * three gates before it counts as a birth: a valid date, a date in range, and not being voided.
 */
#include "statistics/core/birth_tally.h"

#include "store/field_value.h"
#include "store/weeks_text.h"

#include "statistics/core/number_text.h"

#include <string_view>

using namespace Qt::StringLiterals;

namespace statistics {

namespace {

// Positions in the span given to 记入; they must keep the order of 字段(), or values are read as
// another field.
enum Column { 性别, 出生时间, 出生孕周, 畸形, 分娩方式, 体重, 是否作废, 胞胎 };

// Only a view, without a copy: it must not be kept beyond the record being counted.
std::string_view bytes(const store::ScanValue &value)
{
    return {value.text.data(), size_t(value.text.size())};
}

// The stored values as UTF-8, for comparing with what the scan hands over.
std::vector<std::string> utf8(const QStringList &values)
{
    std::vector<std::string> out;
    for (const QString &value : values)
        out.push_back(value.toStdString());
    return out;
}

// Index of the value in the list, or -1.
int indexOf(const std::vector<std::string> &values, std::string_view value)
{
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value)
            return int(i);
    return -1;
}

} // namespace

出生统计累加::出生统计累加(const QDate &from, const QDate &to, 分组 grouping)
    : m_from(from), m_to(to), m_grouping(grouping), m_keys(期间键列表(from, to, grouping)),
      m_periods(size_t(m_keys.size()))
{
}

const QStringList &出生统计累加::字段()
{
    static const QStringList fields{u"性别"_s,     u"出生时间"_s, u"出生孕周"_s, u"畸形"_s,
                                    u"分娩方式"_s, u"体重"_s,     u"是否作废"_s, u"胞胎"_s};
    return fields;
}

void 出生统计累加::记入(std::span<const store::ScanValue> values)
{
    static const std::vector<std::string> modes = utf8(分娩方式值);
    static const std::vector<std::string> pluralities = utf8(胞胎值);
    static const std::string boy = u"男"_s.toStdString();
    static const std::string girl = u"女"_s.toStdString();
    static const std::string yes = u"有"_s.toStdString();
    static const std::string no = u"无"_s.toStdString();

    ++m_read;
    const QDate born = values[出生时间].date;
    // Checked before range and voiding, so a voided record without a date counts here too.
    if (!born.isValid()) {
        ++m_unsetBirth;
        return;
    }
    if (m_keys.isEmpty() || born < m_from || born > m_to)
        return;
    // Keys are consecutive, so the distance from the first is the index: by month from March, a
    // birth in May lands in entry 2.
    期间数字 &period = m_periods[size_t(期间键(born, m_grouping) - m_keys.first())];
    const std::string_view voided = bytes(values[是否作废]);
    if (store::values::logicalText(QByteArrayView(voided.data(), qsizetype(voided.size())))) {
        ++period.作废;
        return;
    }
    ++period.出生;

    const std::string_view sex = bytes(values[性别]);
    if (sex == boy)
        ++period.男;
    else if (sex == girl)
        ++period.女;
    else
        ++period.性别未填;

    if (const int mode = indexOf(modes, bytes(values[分娩方式])); mode >= 0)
        ++period.分娩方式[size_t(mode)];
    else
        ++period.分娩方式未填;

    if (const auto weeks = store::weeks::read(bytes(values[出生孕周])))
        period.早产 += weeks->weeks < 早产孕周;
    else
        ++period.孕周未填;

    if (const auto grams = 读数值(bytes(values[体重]))) {
        period.低体重 += *grams < 低体重克数;
        // 3250 g gives 13, the bin 3250–3499; 7000 g gives 28 and is capped at 24, the open last
        // bin. Capping happens before the cast, so a huge number cannot overflow the index.
        ++m_weights[size_t(std::min(*grams / 体重组距, double(体重分组数)))];
    } else {
        ++period.体重未填;
    }

    if (const int plurality = indexOf(pluralities, bytes(values[胞胎])); plurality >= 0)
        ++period.胞胎[size_t(plurality)];
    else
        ++period.胞胎未填;

    const std::string_view malformation = bytes(values[畸形]);
    if (malformation == yes)
        ++period.畸形;
    else if (malformation != no)
        ++period.畸形未填;
}

统计结果 出生统计累加::结果() const
{
    统计结果 result;
    result.期间键 = m_keys;
    for (const 期间数字 &period : m_periods) {
        result.各期间.append(period);
        result.合计.加上(period);
    }
    result.体重分布 = m_weights;
    result.出生时间未填 = m_unsetBirth;
    result.已读记录 = m_read;
    return result;
}

} // namespace statistics
