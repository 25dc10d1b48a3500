#include "data_check/core/register_check.h"

#include "session/data_check.h"
#include "store/record_engine.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace data_check {

namespace {

using ScanValue = store::RecordEngine::ScanValue;

// The stored form is "yyyy-MM-dd HH:mm:ss". Read as a wall-clock time with no
// zone: the rules only compare times of the same register with each other
// and with the clock's wall time, and a zone lookup per record would cost more
// than the rest of the check.
std::optional<QDateTime> 墙上时间(const ScanValue &value)
{
    if (value.date.isNull())
        return std::nullopt;
    const QUtf8StringView text = value.text;
    int h = 0, m = 0, s = 0;
    if (text.size() >= 19) {
        auto two = [&text](int at) {
            const char a = text.data()[at], b = text.data()[at + 1];
            return (a >= '0' && a <= '9' && b >= '0' && b <= '9') ? (a - '0') * 10 + (b - '0') : 0;
        };
        h = two(11);
        m = two(14);
        s = two(17);
    }
    return QDateTime(value.date, QTime(h, m, s), Qt::UTC);
}

qint64 秒数(const QDateTime &wallClock)
{
    return wallClock.date().toJulianDay() * 86400 + wallClock.time().msecsSinceStartOfDay() / 1000;
}

QString 记录列表(const std::vector<int> &numbers, int except)
{
    QStringList listed;
    for (int n : numbers) {
        if (n == except)
            continue;
        if (listed.size() == 5) {
            listed << u"等"_s;
            break;
        }
        listed << u"第%1条"_s.arg(n);
    }
    return listed.join(u'、');
}

// Sorting by the hash first compares texts only where hashes meet: on a
// register of distinct numbers, almost never.
struct 编号记录
{
    QString 编号;
    int 记录号;
    size_t 散列 = qHash(编号);
};

struct 出生记录
{
    QString 母亲身份证号;
    size_t 散列;
    qint64 秒;
    int 记录号;
    int 允许; // children of one birth that 胞胎 allows; 0: any number
    bool 双胎;
};

struct 记录身份
{
    QString 出生证编号;
    QString 新生儿姓名;
};

// Every record holding a number that another record not voided also holds.
void 重复编号(std::vector<编号记录> &items, const QString &field, const QString &why, QList<发现> &out,
              const std::function<记录身份(int)> &who)
{
    std::sort(items.begin(), items.end(), [](const 编号记录 &a, const 编号记录 &b) {
        if (a.散列 != b.散列)
            return a.散列 < b.散列;
        return a.编号 != b.编号 ? a.编号 < b.编号 : a.记录号 < b.记录号;
    });
    for (size_t from = 0; from < items.size();) {
        size_t to = from + 1;
        while (to < items.size() && items[to].散列 == items[from].散列 && items[to].编号 == items[from].编号)
            ++to;
        if (to - from > 1) {
            std::vector<int> numbers;
            for (size_t i = from; i < to; ++i)
                numbers.push_back(items[i].记录号);
            for (size_t i = from; i < to; ++i) {
                const 记录身份 id = who(items[i].记录号);
                out.append(发现{items[i].记录号, id.出生证编号, id.新生儿姓名, field,
                                u"%1%2也用在%3未作废的记录上，%4"_s.arg(field, items[i].编号,
                                                                        记录列表(numbers, items[i].记录号), why)});
            }
        }
        from = to;
    }
}

// Births of one mother less than a day apart are one delivery: more children
// in it than 胞胎 says is likely one child entered twice, and a twin with no
// sibling is likely a wrong 胞胎 or a missing record.
void 重复出生(std::vector<出生记录> &births, QList<发现> &out, const std::function<记录身份(int)> &who)
{
    constexpr qint64 一天 = 24 * 3600;
    std::sort(births.begin(), births.end(), [](const 出生记录 &a, const 出生记录 &b) {
        if (a.散列 != b.散列)
            return a.散列 < b.散列;
        if (a.母亲身份证号 != b.母亲身份证号)
            return a.母亲身份证号 < b.母亲身份证号;
        return a.秒 != b.秒 ? a.秒 < b.秒 : a.记录号 < b.记录号;
    });
    for (size_t from = 0; from < births.size();) {
        size_t to = from + 1;
        while (to < births.size() && births[to].散列 == births[from].散列 &&
               births[to].母亲身份证号 == births[from].母亲身份证号)
            ++to;
        // Two pointers over the mother's births in time order: [low, high) are
        // those less than a day from births[i].
        size_t low = from, high = from;
        for (size_t i = from; i < to; ++i) {
            while (births[i].秒 - births[low].秒 >= 一天)
                ++low;
            while (high < to && births[high].秒 - births[i].秒 < 一天)
                ++high;
            const 出生记录 &b = births[i];
            const 记录身份 id = who(b.记录号);
            const size_t together = high - low;
            if (b.允许 != 0 && together > size_t(b.允许)) {
                std::vector<int> numbers;
                for (size_t j = low; j < high; ++j)
                    numbers.push_back(births[j].记录号);
                std::sort(numbers.begin(), numbers.end());
                out.append(发现{b.记录号, id.出生证编号, id.新生儿姓名, u"母亲身份证号、出生时间"_s,
                                u"与%1是同一位母亲，出生时间相差不到24小时，胞胎却是“%2”：可能重复登记"_s.arg(
                                    记录列表(numbers, b.记录号), b.双胎 ? u"双胎"_s : u"单胎"_s)});
            } else if (b.双胎 && together == 1) {
                out.append(发现{b.记录号, id.出生证编号, id.新生儿姓名, u"胞胎"_s,
                                u"胞胎是“双胎”，但没有同一位母亲24小时内出生的另一个孩子的记录"_s});
            }
        }
        from = to;
    }
}

// The 出生证编号 and 新生儿姓名 of the records found in duplicates, in one
// more pass over those two columns only: cheaper than keeping them for every
// record of a register in which only a few are duplicates.
bool 填写身份(store::RecordHandle &file, qsizetype from, 检查结果 *result, QString *error)
{
    QHash<int, 记录身份> wanted;
    for (qsizetype i = from; i < result->发现列表.size(); ++i)
        wanted.insert(result->发现列表.at(i).记录号, {});
    int n = 0;
    const bool read = file.scan({u"出生证编号"_s, u"新生儿姓名"_s}, [&](std::span<const ScanValue> values) {
        const auto found = wanted.find(++n);
        if (found != wanted.end())
            *found = {QString::fromUtf8(values[0].text).trimmed(), QString::fromUtf8(values[1].text).trimmed()};
    });
    if (!read) {
        *error = file.lastError();
        return false;
    }
    for (qsizetype i = from; i < result->发现列表.size(); ++i) {
        发现 &f = result->发现列表[i];
        const 记录身份 id = wanted.value(f.记录号);
        f.出生证编号 = id.出生证编号;
        f.新生儿姓名 = id.新生儿姓名;
    }
    return true;
}

} // namespace

bool 检查记录文件(store::RecordHandle file, const QDateTime &now, const 进度 &progress, 检查结果 *result,
                  QString *error)
{
    *result = {};
    QStringList fields = session::数据检查字段();
    const QStringList 身份字段{u"出生证编号"_s, u"新生儿姓名"_s, u"出生编号"_s, u"胞胎"_s};
    for (const QString &field : 身份字段)
        if (!fields.contains(field))
            fields << field;
    QHash<QString, int> position;
    for (qsizetype i = 0; i < fields.size(); ++i)
        position.insert(fields.at(i), int(i));
    const int 作废 = position.value(u"是否作废"_s), 编号 = position.value(u"出生证编号"_s),
              姓名 = position.value(u"新生儿姓名"_s), 出生编号 = position.value(u"出生编号"_s),
              胞胎 = position.value(u"胞胎"_s), 母亲 = position.value(u"母亲身份证号"_s),
              出生时间 = position.value(u"出生时间"_s);
    // The rules' fields come first in the scan, in their own order.
    std::vector<bool> isDateTime(size_t(fields.size()), false);
    for (const store::字段定义 &field : file.fields())
        if (position.contains(field.name))
            isDateTime[size_t(position.value(field.name))] = field.type == store::FieldType::DateTime;

    const QDateTime wallNow(now.date(), now.time(), Qt::UTC);
    const int total = file.recordCount();
    std::vector<编号记录> 证明编号, 出生编号们;
    std::vector<出生记录> births;
    int n = 0;
    bool stopped = false;

    const bool read = file.scan(fields, [&](std::span<const ScanValue> values) {
        if (stopped)
            return;
        ++n;
        if (n % 1024 == 0 && progress && !progress(n, total)) {
            stopped = true;
            return;
        }
        auto text = [&values](int at) { return QString::fromUtf8(values[size_t(at)].text).trimmed(); };
        ++result->记录数;
        if (values[size_t(作废)].text == "1") {
            ++result->作废数;
            return;
        }

        const QList<session::数据问题> found = session::数据检查(
            [&](int at) -> QVariant {
                const ScanValue &value = values[size_t(at)];
                if (isDateTime[size_t(at)]) {
                    const std::optional<QDateTime> time = 墙上时间(value);
                    return time ? QVariant(*time) : QVariant(QDateTime());
                }
                if (at == 作废)
                    return value.text == "1";
                return QString::fromUtf8(value.text);
            },
            wallNow);
        const QString 证明号 = text(编号);
        if (!found.isEmpty()) {
            const QString name = text(姓名);
            for (const session::数据问题 &problem : found)
                result->发现列表.append(发现{n, 证明号, name, problem.字段.join(u'、'), problem.说明});
        }
        if (!证明号.isEmpty())
            证明编号.push_back({证明号, n, qHash(证明号)});
        if (const QString number = text(出生编号); !number.isEmpty())
            出生编号们.push_back({number, n, qHash(number)});
        QString mother = text(母亲);
        // A lowercase x is the same check character.
        if (mother.endsWith(u'x'))
            mother = mother.toUpper();
        const std::optional<QDateTime> born = 墙上时间(values[size_t(出生时间)]);
        if (!mother.isEmpty() && born) {
            const QString plurality = text(胞胎);
            const int allowed = plurality == u"多胎"_s ? 0 : plurality == u"双胎"_s ? 2 : 1;
            births.push_back({mother, qHash(mother), 秒数(*born), n, allowed, plurality == u"双胎"_s});
        }
    });
    if (!read) {
        *error = file.lastError();
        return false;
    }
    if (stopped) {
        // Part of a register's findings would read as all of them.
        result->发现列表.clear();
        result->已取消 = true;
        return true;
    }

    // The identity columns of a record in a duplicate are filled in below.
    const auto who = [](int) { return 记录身份{}; };
    const qsizetype firstDuplicate = result->发现列表.size();
    重复编号(证明编号, u"出生证编号"_s, u"每个编号只对应一张印好的证明"_s, result->发现列表, who);
    重复编号(出生编号们, u"出生编号"_s, u"同一个出生编号不应登记两次"_s, result->发现列表, who);
    重复出生(births, result->发现列表, who);
    if (result->发现列表.size() > firstDuplicate && !填写身份(file, firstDuplicate, result, error))
        return false;
    std::stable_sort(result->发现列表.begin(), result->发现列表.end(),
                     [](const 发现 &a, const 发现 &b) { return a.记录号 < b.记录号; });
    if (progress)
        progress(n, total);
    return true;
}

} // namespace data_check
