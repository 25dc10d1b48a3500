/*
 * Looks for values in one certificate that are implausible or contradict each other, and returns a
 * worded finding for each. The 数据检查 overloads differ only in where values come from: each supplies
 * a function from a position in 数据检查字段 to a value, wraps it in a 证明 and hands that to 检查, which
 * runs the rules of 规则表 in order. Rules read through typed getters that give nothing for blank or
 * unreadable input, so a missing value mostly passes in silence. 数据检查提问 then turns the findings
 * into one question for the clerk.
 */
#include "session/data_check.h"

#include "store/date_text.h"
#include "store/record_row.h"
#include "store/schema.h"

#include <QHash>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace session {

namespace {

// Where a rule's field sits among 数据检查字段(). The rules name their fields
// with literals, whose text never moves, so a literal is looked up once by
// its address; a whole register is checked without hashing a name per value.
int 字段位置(const QString &field)
{
    struct Slot
    {
        const QChar *text;
        int position;
    };
    // Kept per thread, so filling the table needs no lock.
    static thread_local std::array<Slot, 48> known{};
    static thread_local int used = 0;
    // A string made with _s owns no allocated block, and copies of it keep the same text address.
    // An allocated string could be freed and its address reused by another name, so it must not be
    // remembered.
    const bool literal = !field.data_ptr().isMutable();
    if (literal)
        for (int i = 0; i < used; ++i)
            if (known[size_t(i)].text == field.constData())
                return known[size_t(i)].position;
    const int position = int(数据检查字段().indexOf(field));
    // Once the slots are used up, further literals still get the right answer from the search
    // above, only more slowly. The same name written in two places may take two slots.
    if (literal && used < int(known.size()))
        known[size_t(used++)] = {field.constData(), position};
    return position;
}

// One certificate's values, whatever they came from.
class 证明
{
public:
    证明(const 按位读取 &value, const QDateTime &now) : m_value(value), m_now(now) {}

    QString text(const QString &field) const
    {
        // A date-time counts as blank text here, so the text and number rules do not judge a
        // formatted date.
        const QVariant v = value(field);
        return v.typeId() == QMetaType::QDateTime ? QString() : v.toString().trimmed();
    }
    // Unset (or not a date at all) reads as nothing.
    std::optional<QDateTime> dateTime(const QString &field) const
    {
        const QVariant v = value(field);
        if (v.typeId() != QMetaType::QDateTime || store::dates::isUnset(v.toDateTime()))
            return std::nullopt;
        return v.toDateTime();
    }
    // Empty or not a whole number: what the clerk meant cannot be told, so
    // these rules say nothing about it.
    std::optional<int> number(const QString &field) const
    {
        bool ok = false;
        const int n = text(field).toInt(&ok);
        return ok ? std::optional<int>(n) : std::nullopt;
    }
    bool logical(const QString &field) const { return value(field).toBool(); }
    const QDateTime &now() const { return m_now; }

private:
    // A name absent from 数据检查字段 yields an invalid value, which the getters turn into empty,
    // nothing or false. A rule on a new field therefore stays silent until the field is added to
    // that list.
    QVariant value(const QString &field) const
    {
        const int position = 字段位置(field);
        return position >= 0 ? m_value(position) : QVariant();
    }

    // Held by reference, so the function must outlive this object. Where an overload passes a
    // lambda, the temporary made from it lasts to the end of the return statement, by which time
    // 检查 has finished.
    const 按位读取 &m_value;
    QDateTime m_now;
};

using 发现 = QList<数据问题>;

QString 日期(const QDate &date)
{
    return store::dates::dateText(date);
}

// Accepts ASCII digits only, so full-width digits fail; 校验位 depends on that when it subtracts
// u'0'. Empty text passes, which is why callers test the length as well.
bool 全是数字(QStringView text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// The province-level codes the first two digits of a region code take.
bool 是省份代码(int code)
{
    static const QList<std::pair<int, int>> ranges{{11, 15}, {21, 23}, {31, 37}, {41, 46},
                                                   {50, 54}, {61, 65}, {71, 71}, {81, 82}};
    for (const auto &[low, high] : ranges)
        if (code >= low && code <= high)
            return true;
    return false;
}

// The caller must have made sure of 17 digits. The remainder picks the character by index: a
// weighted sum of 167 leaves 2 when divided by 11, and index 2 is X.
QChar 校验位(QStringView first17)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17.at(i).unicode() - u'0') * weights[i];
    return u"10X98765432"_s.at(sum % 11);
}

// QDate itself rejects impossible days: 19900230 becomes 30 February and comes back invalid.
// Callers test isValid instead of expecting an error.
QDate 读日期(const QString &yyyymmdd)
{
    if (yyyymmdd.size() != 8 || !全是数字(yyyymmdd))
        return {};
    return QDate(yyyymmdd.left(4).toInt(), yyyymmdd.mid(4, 2).toInt(), yyyymmdd.mid(6, 2).toInt());
}

// Whole years from born to on.
int 周岁(const QDate &born, const QDate &on)
{
    // The year difference counts one too many until the birthday is reached: born 2000-05-20, on
    // 2024-05-19 it gives 24, reduced to 23. It goes negative when born is later than on.
    int years = on.year() - born.year();
    if (on.month() < born.month() || (on.month() == born.month() && on.day() < born.day()))
        --years;
    return years;
}

// ---------------------------------------------------------------- the rules

void 身份证号(const 证明 &c, const QString &field, 发现 &out)
{
    const QString number = c.text(field);
    // A 10-character number is a document other than a resident identity
    // card; other lengths are refused by the save checks already.
    if (number.size() == 18) {
        // Stops here on a non-digit, because the province, date and check character below are all
        // computed from these digits. Past this point the tests are independent, so one number can
        // raise several findings.
        if (!全是数字(QStringView(number).left(17))) {
            out.append(数据问题{{field}, field + u"的前17位应全是数字，输入的是“%1”"_s.arg(number)});
            return;
        }
        if (!是省份代码(number.left(2).toInt()))
            out.append(数据问题{{field},
                                field + u"的前两位应是省份代码（如11北京、44广东），输入的是%1"_s.arg(number.left(2))});
        const QDate born = 读日期(number.mid(6, 8));
        if (!born.isValid() || born.year() < 1900 || born > c.now().date())
            out.append(
                数据问题{{field}, field + u"的第7至14位应是真实的出生年月日，输入的是%1"_s.arg(number.mid(6, 8))});
        const QChar expected = 校验位(QStringView(number).left(17));
        // Upper-casing lets a typed lower-case x match the expected X.
        if (number.at(17).toUpper() != expected)
            out.append(数据问题{{field}, field + u"的校验位应为%1，输入的是%2"_s.arg(expected).arg(number.at(17))});
    } else if (number.size() == 15) {
        if (!全是数字(number)) {
            out.append(数据问题{{field}, field + u"是15位的老号码，应全是数字，输入的是“%1”"_s.arg(number)});
            return;
        }
        // The old form carries a two-digit year and no check character, so 19 is put in front:
        // 650312 is read as 19650312.
        if (!读日期(u"19"_s + number.mid(6, 6)).isValid())
            out.append(
                数据问题{{field}, field + u"的第7至12位应是真实的出生年月日，输入的是%1"_s.arg(number.mid(6, 6))});
    }
}

// Needs the birth time, the stated age and a readable number; if one is absent there is nothing to
// compare. The age is taken on the child's day of birth, not today, and may differ by one year:
// with 27 computed, 26 to 28 pass and 29 is reported.
void 年龄与身份证号(const 证明 &c, const QString &ageField, const QString &idField, 发现 &out)
{
    const std::optional<QDateTime> birth = c.dateTime(u"出生时间"_s);
    const std::optional<int> stated = c.number(ageField);
    const QDate born = 身份证出生日期(c.text(idField));
    if (!birth || !stated || !born.isValid())
        return;
    const int age = 周岁(born, birth->date());
    // Even one day too late gives -1 here, since the year difference is lowered when the birthday
    // has not come. The age message would make no sense then, so the dates are reported instead.
    if (age < 0) {
        out.append(
            数据问题{{idField, u"出生时间"_s},
                     idField + u"上的出生日期（%1）晚于孩子的出生时间（%2）"_s.arg(日期(born), 日期(birth->date()))});
        return;
    }
    // The clerk may have counted the age by the calendar year, as many do.
    if (std::abs(*stated - age) > 1)
        out.append(数据问题{{ageField, idField},
                            ageField + u"填的是%1岁，按%2上的出生日期（%3），孩子出生时应为%4岁"_s.arg(*stated)
                                           .arg(idField, 日期(born))
                                           .arg(age)});
}

void 出生时间(const 证明 &c, 发现 &out)
{
    // Unset, or typed before 1900 (which reads as unset), is the save checks' concern.
    const std::optional<QDateTime> birth = c.dateTime(u"出生时间"_s);
    if (birth && *birth > c.now())
        out.append(数据问题{{u"出生时间"_s},
                            u"出生时间%1还没有到，出生时间不能晚于现在"_s.arg(store::dates::dateTimeText(*birth))});
}

void 签发日期(const 证明 &c, 发现 &out)
{
    const std::optional<QDateTime> issued = c.dateTime(u"签发日期"_s);
    if (!issued)
        return;
    const std::optional<QDateTime> birth = c.dateTime(u"出生时间"_s);
    // Only the days are compared, so a certificate issued on the day of birth passes whatever the
    // hour.
    if (birth && issued->date() < birth->date())
        out.append(数据问题{
            {u"签发日期"_s, u"出生时间"_s},
            u"签发日期%1早于出生时间%2，签发日期应在出生之后"_s.arg(日期(issued->date()), 日期(birth->date()))});
    if (issued->date() > c.now().date())
        out.append(数据问题{{u"签发日期"_s}, u"签发日期%1还没有到，签发日期不能晚于今天"_s.arg(日期(issued->date()))});
}

struct 范围
{
    QString field;
    int low;
    int high;
    QString unit;
};

void 在范围内(const 证明 &c, const 范围 &range, 发现 &out)
{
    const std::optional<int> n = c.number(range.field);
    // Both limits are allowed values: with 20 to 45 weeks, 45 passes and 46 is reported.
    if (n && (*n < range.low || *n > range.high))
        out.append(数据问题{
            {range.field},
            u"%1为%2%3，应在%4至%5%3之间"_s.arg(range.field).arg(*n).arg(range.unit).arg(range.low).arg(range.high)});
}

void 体重与孕周(const 证明 &c, 发现 &out)
{
    // Limits per band of completed weeks, read off published birth-weight-for-
    // gestational-age percentile charts (about the 1st and 99th percentiles)
    // and rounded wide: only a weight no chart would allow is questioned.
    struct 孕周段
    {
        int fromWeek;
        int toWeek;
        int low;
        int high;
    };
    static const QList<孕周段> bands{
        {20, 23, 300, 1000},  {24, 27, 400, 1600},  {28, 31, 700, 2500},  {32, 35, 1000, 3500},
        {36, 38, 1500, 4500}, {39, 42, 2000, 5500}, {43, 45, 2000, 6000},
    };
    const std::optional<int> weeks = c.number(u"出生孕周"_s);
    const std::optional<int> grams = c.number(u"体重"_s);
    // Outside the whole ranges it is already said on its own.
    if (!weeks || !grams || *grams < 300 || *grams > 7000)
        return;
    for (const 孕周段 &band : bands) {
        // The bands meet without gaps from 20 to 45 weeks, so one band at most applies. Weeks
        // outside them match none and are left to the range rule. For example, 2600 grams at 30
        // weeks is within 300 to 7000 but above the 2500 of its band, so it is questioned.
        if (*weeks < band.fromWeek || *weeks > band.toWeek)
            continue;
        if (*grams < band.low || *grams > band.high)
            out.append(数据问题{{u"体重"_s, u"出生孕周"_s},
                                u"体重%1克与出生孕周%2周不相称，孕%3至%4周的新生儿体重一般在%5至%6克之间"_s.arg(*grams)
                                    .arg(*weeks)
                                    .arg(band.fromWeek)
                                    .arg(band.toWeek)
                                    .arg(band.low)
                                    .arg(band.high)});
        return;
    }
}

void 孕次产次(const 证明 &c, 发现 &out)
{
    const std::optional<int> 孕次 = c.number(u"孕次"_s);
    const std::optional<int> 产次 = c.number(u"产次"_s);
    // This birth is one of them, so neither can be below 1.
    if (孕次 && *孕次 < 1)
        out.append(数据问题{{u"孕次"_s}, u"孕次为%1，应至少为1"_s.arg(*孕次)});
    if (产次 && *产次 < 1)
        out.append(数据问题{{u"产次"_s}, u"产次为%1，应至少为1"_s.arg(*产次)});
    // Skipped when 产次 is below 1, as that value has already been reported and comparing with it
    // would add nothing.
    if (孕次 && 产次 && *产次 >= 1 && *孕次 < *产次)
        out.append(数据问题{{u"孕次"_s, u"产次"_s}, u"孕次（%1）不应少于产次（%2）"_s.arg(*孕次).arg(*产次)});
}

void 畸形种类(const 证明 &c, 发现 &out)
{
    if (c.text(u"畸形"_s) == u"有"_s && c.text(u"畸形种类"_s).isEmpty())
        out.append(数据问题{{u"畸形种类"_s, u"畸形"_s}, u"畸形选的是“有”，但没有填畸形种类"_s});
}

// In the order the clerk meets the fields on the form.
const QList<std::function<void(const 证明 &, 发现 &)>> &规则表()
{
    static const QList<std::function<void(const 证明 &, 发现 &)>> rules{
        出生时间,
        [](const 证明 &c, 发现 &out) {
            在范围内(c, {u"出生孕周"_s, 20, 45, u"周"_s}, out);
        },
        畸形种类,
        [](const 证明 &c, 发现 &out) {
            在范围内(c, {u"体重"_s, 300, 7000, u"克"_s}, out);
        },
        [](const 证明 &c, 发现 &out) {
            在范围内(c, {u"身长"_s, 20, 65, u"厘米"_s}, out);
        },
        体重与孕周,
        孕次产次,
        [](const 证明 &c, 发现 &out) {
            在范围内(c, {u"母亲年龄"_s, 12, 60, u"岁"_s}, out);
        },
        [](const 证明 &c, 发现 &out) { 身份证号(c, u"母亲身份证号"_s, out); },
        [](const 证明 &c, 发现 &out) { 年龄与身份证号(c, u"母亲年龄"_s, u"母亲身份证号"_s, out); },
        [](const 证明 &c, 发现 &out) {
            在范围内(c, {u"父亲年龄"_s, 14, 80, u"岁"_s}, out);
        },
        [](const 证明 &c, 发现 &out) { 身份证号(c, u"父亲身份证号"_s, out); },
        [](const 证明 &c, 发现 &out) { 年龄与身份证号(c, u"父亲年龄"_s, u"父亲身份证号"_s, out); },
        签发日期,
    };
    return rules;
}

QList<数据问题> 检查(const 证明 &c)
{
    // A voided certificate is not questioned at all, whatever its other values.
    if (c.logical(u"是否作废"_s))
        return {};
    发现 out;
    for (const auto &rule : 规则表())
        rule(c, out);
    return out;
}

} // namespace

// Checks neither the province nor the check character, so a number with those wrong still gives
// its date for the age comparison. A null date means that none could be read.
QDate 身份证出生日期(const QString &number)
{
    const QString trimmed = number.trimmed();
    QDate born;
    if (trimmed.size() == 18 && 全是数字(QStringView(trimmed).left(17)))
        born = 读日期(trimmed.mid(6, 8));
    else if (trimmed.size() == 15 && 全是数字(trimmed))
        born = 读日期(u"19"_s + trimmed.mid(6, 6));
    return born.isValid() && born.year() >= 1900 ? born : QDate();
}

// The positions are worked out once, on the first call, and rely on values following the order of
// 证明字段. A field not found there, or a list that is too short, reads as an invalid value.
QList<数据问题> 数据检查(const QVariantList &values, const QDateTime &now)
{
    // Where each checked field sits in a whole certificate.
    static const QList<int> positions = [] {
        QHash<QString, int> index;
        const store::FieldList fields = store::schema::证明字段();
        for (qsizetype i = 0; i < fields.size(); ++i)
            index.insert(fields.at(i).name, int(i));
        QList<int> positions;
        for (const QString &field : 数据检查字段())
            positions << index.value(field, -1);
        return positions;
    }();
    return 检查(证明(
        [&values](int position) {
            const int at = positions.at(position);
            return at >= 0 && at < values.size() ? values.at(at) : QVariant();
        },
        now));
}

// The order is a contract: a 按位读取 receives an index into this list, so whoever supplies one must
// line its values up with it. Inserting or moving a name shifts the positions for such callers
// too.
const QStringList &数据检查字段()
{
    static const QStringList fields{u"是否作废"_s,     u"出生时间"_s, u"出生孕周"_s,     u"畸形"_s,    u"畸形种类"_s,
                                    u"体重"_s,         u"身长"_s,     u"孕次"_s,         u"产次"_s,    u"母亲年龄"_s,
                                    u"母亲身份证号"_s, u"父亲年龄"_s, u"父亲身份证号"_s, u"签发日期"_s};
    return fields;
}

QList<数据问题> 数据检查(const 按位读取 &value, const QDateTime &now)
{
    return 检查(证明(value, now));
}

QList<数据问题> 数据检查(const store::RecordRow &record, const QDateTime &now)
{
    return 检查(证明([&record](int position) { return record.value(数据检查字段().at(position)); }, now));
}

QString 数据检查提问(const QList<数据问题> &findings, const QString &question)
{
    QString text = u"这份证明有以下内容可能填错了，请核对：\n"_s;
    // Numbered from 1. The finding's text is put in by the last arg, so a percent sign the clerk
    // typed is not taken for a placeholder.
    for (qsizetype i = 0; i < findings.size(); ++i)
        text += u"%1、%2\n"_s.arg(i + 1).arg(findings.at(i).说明);
    return text + question;
}

} // namespace session
