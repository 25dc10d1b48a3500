#include "session/record_checks.h"

#include "store/date_text.h"
#include "store/field_value.h"
#include "store/record_row.h"
#include "store/schema.h"
#include "store/utf8_text.h"
#include "store/weeks_text.h"

#include <QHash>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <tuple>

using namespace Qt::StringLiterals;

namespace session {

namespace {

// A value's text with the blanks around it cut off, as UTF-8 bytes.
using 文本 = std::string_view;

// Where each field the rules read sits among 数据检查字段().
enum class 字段 : int {
    是否作废,
    出生时间,
    出生孕周,
    畸形,
    畸形种类,
    体重,
    身长,
    孕次,
    产次,
    母亲年龄,
    母亲身份证号,
    父亲年龄,
    父亲身份证号,
    签发日期,
    出生证编号,
    新生儿姓名,
    母亲姓名,
    父亲姓名,
    个数
};

const QString &名(字段 field)
{
    return 数据检查字段().at(qsizetype(field));
}

QString 全文(文本 text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

文本 字(const char8_t *utf8)
{
    return reinterpret_cast<const char *>(utf8);
}

bool 全是数字(文本 text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Of text already known to be all digits.
int 数值(文本 digits)
{
    int n = 0;
    for (char c : digits)
        n = n * 10 + (c - '0');
    return n;
}

// Empty or not a whole number: what the clerk meant cannot be told, so the
// rules say nothing about it (false). Plain digits are read here; anything
// else (a sign, digits of another script, a number too long) as QString
// reads it.
bool 整数(文本 text, int *number)
{
    if (text.empty())
        return false;
    if (text.size() <= 9) {
        int n = 0;
        bool digits = true;
        for (char c : text) {
            digits = digits && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (digits) {
            *number = n;
            return true;
        }
    }
    bool ok = false;
    *number = 全文(text).toInt(&ok);
    return ok;
}

// A date as typed in an identity number, kept in its parts: the rules need
// them, and a QDate would work them out again for every record.
struct 年月日
{
    int year = 0;
    int month = 0;
    int day = 0;

    bool isValid() const { return QDate::isValid(year, month, day); }
    QDate date() const { return QDate(year, month, day); }
};

// yyyymmdd, all digits.
年月日 读日期(文本 yyyymmdd)
{
    return {数值(yyyymmdd.substr(0, 4)), 数值(yyyymmdd.substr(4, 2)), 数值(yyyymmdd.substr(6, 2))};
}

// A 15-character number's yymmdd, all digits and all of the 1900s.
年月日 读旧日期(文本 yymmdd)
{
    return {1900 + 数值(yymmdd.substr(0, 2)), 数值(yymmdd.substr(2, 2)), 数值(yymmdd.substr(4, 2))};
}

// Lengths are counted in characters, as the clerk sees them: a Chinese
// character typed into a number is one, not three.
qsizetype 字符数(文本 text)
{
    return store::utf8::utf16Length(QUtf8StringView(text.data(), qsizetype(text.size())));
}

// What the rules need of an identity number, read once for all of them.
struct 号码
{
    qsizetype length = 0; // in characters
    bool digits = false;  // 18 characters: the first 17 are digits; 15: all are
    年月日 born;          // as typed, when digits
    bool realDate = false;

    // The real date of birth a 15- or 18-character number carries.
    std::optional<年月日> birthDay() const
    {
        return digits && realDate && born.year >= 1900 ? std::optional<年月日>(born) : std::nullopt;
    }
};

号码 读号码(文本 number)
{
    号码 id;
    id.length = 字符数(number);
    if (id.length == 18) {
        // Seventeen digits are seventeen bytes: what is left is the 18th character.
        id.digits = 全是数字(number.substr(0, 17));
        if (id.digits)
            id.born = 读日期(number.substr(6, 8));
    } else if (id.length == 15) {
        id.digits = 全是数字(number);
        if (id.digits)
            id.born = 读旧日期(number.substr(6, 6));
    }
    id.realDate = id.digits && id.born.isValid();
    return id;
}

// A point on the wall clock, to the second.
struct 时刻
{
    QDate 日期;
    int 秒 = 0;

    bool after(const 数据检查器::时钟 &now) const { return 日期 != now.日期 ? 日期 > now.日期 : 秒 > now.秒; }
    // For the clerk: no zone, so the text shows the time as stored.
    QDateTime dateTime() const { return QDateTime(日期, QTime::fromMSecsSinceStartOfDay(秒 * 1000), Qt::UTC); }
};

// One certificate's values, whatever they came from. Each text is trimmed,
// and each number read, once however many rules look at it.
class 证明
{
public:
    证明(std::span<const 检查值> values, const 数据检查器::时钟 &now) : m_values(values), m_now(now)
    {
        for (size_t i = 0; i < m_texts.size(); ++i)
            m_texts[i] = store::utf8::bytes(store::utf8::trimmed(m_values[i].文本));
    }

    文本 text(字段 field) const { return m_texts[size_t(field)]; }
    // As stored, with what trimming would take away.
    文本 untrimmed(字段 field) const { return store::utf8::bytes(m_values[size_t(field)].文本); }
    // Unset (or not a date at all) reads as nothing.
    std::optional<时刻> dateTime(字段 field) const
    {
        const 检查值 &v = m_values[size_t(field)];
        return v.日期.isNull() ? std::nullopt : std::optional<时刻>(时刻{v.日期, v.秒});
    }
    // The date of birth in its parts; only asked for when there is one.
    const 年月日 &birthDay() const
    {
        if (!m_birthDay) {
            年月日 parts;
            m_values[size_t(字段::出生时间)].日期.getDate(&parts.year, &parts.month, &parts.day);
            m_birthDay = parts;
        }
        return *m_birthDay;
    }
    std::optional<int> number(字段 field) const
    {
        const size_t at = size_t(field);
        if (m_read[at] == 未读) {
            if (field == 字段::出生孕周) {
                // Completed weeks, in any of the forms a ward writes them (36+5, 39周).
                const std::optional<store::weeks::孕周> weeks = store::weeks::read(text(field));
                m_read[at] = weeks ? 是数 : 非数;
                m_numbers[at] = weeks ? weeks->weeks : 0;
            } else {
                m_read[at] = 整数(text(field), &m_numbers[at]) ? 是数 : 非数;
            }
        }
        return m_read[at] == 是数 ? std::optional<int>(m_numbers[at]) : std::nullopt;
    }
    const 号码 &idNumber(字段 field) const
    {
        std::optional<号码> &known = m_idNumbers[field == 字段::母亲身份证号 ? 0 : 1];
        if (!known)
            known = 读号码(text(field));
        return *known;
    }
    bool voided() const
    {
        const 文本 stored = store::utf8::bytes(m_values[size_t(字段::是否作废)].文本);
        return store::values::logicalText(QByteArrayView(stored.data(), qsizetype(stored.size())));
    }
    const 数据检查器::时钟 &now() const { return m_now; }

private:
    static constexpr size_t count = size_t(字段::个数);

    std::span<const 检查值> m_values;
    const 数据检查器::时钟 &m_now;
    std::array<文本, count> m_texts;
    enum 读过 : quint8 { 未读, 是数, 非数 };
    mutable std::array<读过, count> m_read{};
    mutable std::array<int, count> m_numbers;
    mutable std::optional<年月日> m_birthDay;
    mutable std::array<std::optional<号码>, 2> m_idNumbers; // the mother's, the father's
};

using 发现 = QList<数据问题>;

QString 日期(const QDate &date)
{
    return store::dates::dateText(date);
}

// The province-level codes the first two digits of a region code take.
bool 是省份代码(int code)
{
    static constexpr std::pair<int, int> ranges[]{{11, 15}, {21, 23}, {31, 37}, {41, 46},
                                                  {50, 54}, {61, 65}, {71, 71}, {81, 82}};
    for (const auto &[low, high] : ranges)
        if (code >= low && code <= high)
            return true;
    return false;
}

char 校验位(文本 first17)
{
    static const int weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (size_t i = 0; i < 17; ++i)
        sum += (first17[i] - '0') * weights[i];
    return "10X98765432"[sum % 11];
}

// Whole years from born to on.
int 周岁(const 年月日 &born, const 年月日 &on)
{
    int years = on.year - born.year;
    if (on.month < born.month || (on.month == born.month && on.day < born.day))
        --years;
    return years;
}

// ---------------------------------------------------------------- the rules

void 身份证号(const 证明 &c, 字段 which, 发现 &out)
{
    const 文本 number = c.text(which);
    const QString &field = 名(which);
    // A 10-character number is a document other than a resident identity
    // card; other lengths are refused by the save checks already.
    const 号码 &id = c.idNumber(which);
    if (id.length == 18) {
        if (!id.digits) {
            out.append(数据问题{{field}, field + u"的前17位应全是数字，输入的是“%1”"_s.arg(全文(number))});
            return;
        }
        if (!是省份代码(数值(number.substr(0, 2))))
            out.append(数据问题{
                {field},
                field + u"的前两位应是省份代码（如11北京、44广东），输入的是%1"_s.arg(全文(number.substr(0, 2)))});
        const 年月日 &born = id.born;
        const 数据检查器::时钟 &now = c.now();
        if (!id.realDate || born.year < 1900 ||
            std::tie(born.year, born.month, born.day) > std::tie(now.年, now.月, now.日))
            out.append(数据问题{
                {field}, field + u"的第7至14位应是真实的出生年月日，输入的是%1"_s.arg(全文(number.substr(6, 8)))});
        const char expected = 校验位(number);
        const 文本 typed = number.substr(17);
        // A lowercase x is the same check character.
        if (typed.size() != 1 || (typed[0] != expected && !(typed[0] == 'x' && expected == 'X')))
            out.append(数据问题{
                {field}, field + u"的校验位应为%1，输入的是%2"_s.arg(QChar::fromLatin1(expected)).arg(全文(typed))});
    } else if (id.length == 15) {
        if (!id.digits) {
            out.append(数据问题{{field}, field + u"是15位的老号码，应全是数字，输入的是“%1”"_s.arg(全文(number))});
            return;
        }
        if (!id.realDate)
            out.append(数据问题{
                {field}, field + u"的第7至12位应是真实的出生年月日，输入的是%1"_s.arg(全文(number.substr(6, 6)))});
    }
}

void 年龄与身份证号(const 证明 &c, 字段 ageWhich, 字段 idWhich, 发现 &out)
{
    const std::optional<时刻> birth = c.dateTime(字段::出生时间);
    if (!birth)
        return;
    const std::optional<int> stated = c.number(ageWhich);
    if (!stated)
        return;
    const std::optional<年月日> born = c.idNumber(idWhich).birthDay();
    if (!born)
        return;
    const QString &ageField = 名(ageWhich), &idField = 名(idWhich);
    const int age = 周岁(*born, c.birthDay());
    if (age < 0) {
        out.append(数据问题{
            {idField, u"出生时间"_s},
            idField + u"上的出生日期（%1）晚于孩子的出生时间（%2）"_s.arg(日期(born->date()), 日期(birth->日期))});
        return;
    }
    // The clerk may have counted the age by the calendar year, as many do.
    if (std::abs(*stated - age) > 1)
        out.append(数据问题{{ageField, idField},
                            ageField + u"填的是%1岁，按%2上的出生日期（%3），孩子出生时应为%4岁"_s.arg(*stated)
                                           .arg(idField, 日期(born->date()))
                                           .arg(age)});
}

void 出生时间(const 证明 &c, 发现 &out)
{
    // Unset, or typed before 1900 (which reads as unset), is the save checks' concern.
    const std::optional<时刻> birth = c.dateTime(字段::出生时间);
    if (birth && birth->after(c.now()))
        out.append(
            数据问题{{u"出生时间"_s},
                     u"出生时间%1还没有到，出生时间不能晚于现在"_s.arg(store::dates::dateTimeText(birth->dateTime()))});
}

void 签发日期(const 证明 &c, 发现 &out)
{
    const std::optional<时刻> issued = c.dateTime(字段::签发日期);
    if (!issued)
        return;
    const std::optional<时刻> birth = c.dateTime(字段::出生时间);
    if (birth && issued->日期 < birth->日期)
        out.append(
            数据问题{{u"签发日期"_s, u"出生时间"_s},
                     u"签发日期%1早于出生时间%2，签发日期应在出生之后"_s.arg(日期(issued->日期), 日期(birth->日期))});
    // A certificate is issued in the days after a birth; one issued more
    // than a year later is most likely a year typed wrong (1900, 2003 for
    // 2023). The clerk of a late registration answers yes. The calendar is
    // asked only near the boundary, not for every record.
    if (birth && issued->日期.toJulianDay() - birth->日期.toJulianDay() > 365 && issued->日期 > birth->日期.addYears(1))
        out.append(数据问题{
            {u"出生时间"_s, u"签发日期"_s},
            u"出生时间%1比签发日期%2早一年以上，请核对出生和签发的年份"_s.arg(日期(birth->日期), 日期(issued->日期))});
    if (issued->日期 > c.now().日期)
        out.append(数据问题{{u"签发日期"_s}, u"签发日期%1还没有到，签发日期不能晚于今天"_s.arg(日期(issued->日期))});
}

struct 范围
{
    字段 field;
    int low;
    int high;
    QStringView unit;
};

void 在范围内(const 证明 &c, const 范围 &range, 发现 &out)
{
    const std::optional<int> n = c.number(range.field);
    if (n && (*n < range.low || *n > range.high))
        out.append(数据问题{{名(range.field)},
                            u"%1为%2%3，应在%4至%5%3之间"_s.arg(名(range.field))
                                .arg(*n)
                                .arg(range.unit)
                                .arg(range.low)
                                .arg(range.high)});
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
    const std::optional<int> weeks = c.number(字段::出生孕周);
    const std::optional<int> grams = c.number(字段::体重);
    // Outside the whole ranges it is already said on its own.
    if (!weeks || !grams || *grams < 300 || *grams > 7000)
        return;
    for (const 孕周段 &band : bands) {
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
    const std::optional<int> 孕次 = c.number(字段::孕次);
    const std::optional<int> 产次 = c.number(字段::产次);
    // This birth is one of them, so neither can be below 1.
    if (孕次 && *孕次 < 1)
        out.append(数据问题{{u"孕次"_s}, u"孕次为%1，应至少为1"_s.arg(*孕次)});
    if (产次 && *产次 < 1)
        out.append(数据问题{{u"产次"_s}, u"产次为%1，应至少为1"_s.arg(*产次)});
    if (孕次 && 产次 && *产次 >= 1 && *孕次 < *产次)
        out.append(数据问题{{u"孕次"_s, u"产次"_s}, u"孕次（%1）不应少于产次（%2）"_s.arg(*孕次).arg(*产次)});
}

void 畸形种类(const 证明 &c, 发现 &out)
{
    if (c.text(字段::畸形) == 字(u8"有") && c.text(字段::畸形种类).empty())
        out.append(数据问题{{u"畸形种类"_s, u"畸形"_s}, u"畸形选的是“有”，但没有填畸形种类"_s});
}

// A tab or line break pasted into a name or number: the list shows it cut,
// a query for the name as the clerk knows it finds nothing, and the form
// prints it on two lines.
void 控制字符(const 证明 &c, 发现 &out)
{
    for (字段 field :
         {字段::出生证编号, 字段::新生儿姓名, 字段::母亲姓名, 字段::母亲身份证号, 字段::父亲姓名, 字段::父亲身份证号}) {
        for (char ch : c.untrimmed(field))
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) {
                out.append(
                    数据问题{{名(field)}, u"“%1”含有换行、制表符等控制字符，查询和打印时会出错"_s.arg(名(field))});
                break;
            }
    }
}

using 规则 = void (*)(const 证明 &, 发现 &);

// In the order the clerk meets the fields on the form.
constexpr 规则 规则表[] = {
    控制字符,
    出生时间,
    [](const 证明 &c, 发现 &out) {
        if (!c.text(字段::出生孕周).empty() && !c.number(字段::出生孕周))
            out.append(
                数据问题{{u"出生孕周"_s},
                         u"出生孕周“%1”读不出周数，应写作“39”“39+2”或“39周2天”"_s.arg(全文(c.text(字段::出生孕周)))});
        在范围内(c, {字段::出生孕周, 20, 45, u"周"}, out);
    },
    畸形种类,
    [](const 证明 &c, 发现 &out) {
        在范围内(c, {字段::体重, 300, 7000, u"克"}, out);
    },
    [](const 证明 &c, 发现 &out) {
        在范围内(c, {字段::身长, 20, 65, u"厘米"}, out);
    },
    体重与孕周,
    孕次产次,
    [](const 证明 &c, 发现 &out) {
        在范围内(c, {字段::母亲年龄, 12, 60, u"岁"}, out);
    },
    [](const 证明 &c, 发现 &out) { 身份证号(c, 字段::母亲身份证号, out); },
    [](const 证明 &c, 发现 &out) { 年龄与身份证号(c, 字段::母亲年龄, 字段::母亲身份证号, out); },
    [](const 证明 &c, 发现 &out) {
        在范围内(c, {字段::父亲年龄, 14, 80, u"岁"}, out);
    },
    [](const 证明 &c, 发现 &out) { 身份证号(c, 字段::父亲身份证号, out); },
    [](const 证明 &c, 发现 &out) { 年龄与身份证号(c, 字段::父亲年龄, 字段::父亲身份证号, out); },
    签发日期,
};

QList<数据问题> 检查(const 证明 &c)
{
    if (c.voided())
        return {};
    发现 out;
    for (const 规则 rule : 规则表)
        rule(c, out);
    return out;
}

// A typed value (as a form or a record row gives it) put as the record file
// stores it, converted once, so typed values and a register's stored text go
// through the same rules.
QList<数据问题> 按类型检查(const std::function<QVariant(int position)> &value, const QDateTime &now)
{
    constexpr size_t count = size_t(字段::个数);
    std::array<QByteArray, count> texts;
    std::array<检查值, count> values;
    for (size_t i = 0; i < count; ++i) {
        const QVariant v = value(int(i));
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime time = v.toDateTime();
            if (!store::dates::isUnset(time))
                values[i] = {{}, time.date(), time.time().msecsSinceStartOfDay() / 1000};
            continue;
        }
        texts[i] = i == size_t(字段::是否作废) ? QByteArray(v.toBool() ? "1" : "0") : v.toString().toUtf8();
        values[i].文本 = QUtf8StringView(texts[i].constData(), texts[i].size());
    }
    return 数据检查器(now)(values);
}

} // namespace

QDate 身份证出生日期(const QString &number)
{
    const QByteArray utf8 = number.toUtf8();
    const std::optional<年月日> born =
        读号码(store::utf8::bytes(store::utf8::trimmed(QUtf8StringView(utf8.constData(), utf8.size())))).birthDay();
    return born ? born->date() : QDate();
}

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
    return 按类型检查(
        [&values](int position) {
            const int at = positions.at(position);
            return at >= 0 && at < values.size() ? values.at(at) : QVariant();
        },
        now);
}

const QStringList &数据检查字段()
{
    // In the order of 字段 above.
    static const QStringList fields{u"是否作废"_s,     u"出生时间"_s, u"出生孕周"_s,     u"畸形"_s,     u"畸形种类"_s,
                                    u"体重"_s,         u"身长"_s,     u"孕次"_s,         u"产次"_s,     u"母亲年龄"_s,
                                    u"母亲身份证号"_s, u"父亲年龄"_s, u"父亲身份证号"_s, u"签发日期"_s, u"出生证编号"_s,
                                    u"新生儿姓名"_s,   u"母亲姓名"_s, u"父亲姓名"_s};
    return fields;
}

数据检查器::数据检查器(const QDateTime &now) : m_now{now.date(), now.time().msecsSinceStartOfDay() / 1000}
{
    m_now.日期.getDate(&m_now.年, &m_now.月, &m_now.日);
}

QList<数据问题> 数据检查器::operator()(std::span<const 检查值> values) const
{
    Q_ASSERT(values.size() >= size_t(字段::个数));
    return 检查(证明(values, m_now));
}

QList<数据问题> 数据检查(const store::RecordRow &record, const QDateTime &now)
{
    return 按类型检查([&record](int position) { return record.value(数据检查字段().at(position)); }, now);
}

QString 数据检查提问(const QList<数据问题> &findings, const QString &question)
{
    QString text = u"这份证明有以下内容可能填错了，请核对：\n"_s;
    for (qsizetype i = 0; i < findings.size(); ++i)
        text += u"%1、%2\n"_s.arg(i + 1).arg(findings.at(i).说明);
    return text + question;
}

} // namespace session
