#include "data_check/core/register_check.h"

#include "store/field_value.h"
#include "store/gbk_text.h"

#include "session/record_checks.h"
#include "store/record_engine.h"
#include "store/utf8_text.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace data_check {

namespace {

using ScanValue = store::ScanValue;
using store::utf8::bytes;

// The stored form is "yyyy-MM-dd HH:mm:ss": its time of day, read as a wall
// clock with no zone. The rules only compare times of the same register with
// each other and with the clock's wall time, and a zone lookup per record
// would cost more than the rest of the check.
int 时分秒(const ScanValue &value)
{
    const std::string_view text = bytes(value.text);
    if (text.size() < 19)
        return 0;
    auto two = [&text](size_t at) {
        const char a = text[at], b = text[at + 1];
        return (a >= '0' && a <= '9' && b >= '0' && b <= '9') ? (a - '0') * 10 + (b - '0') : 0;
    };
    const int h = two(11), m = two(14), s = two(17);
    // Not a time of day: midnight, as a date-time made of it reads.
    return h < 24 && m < 60 && s < 60 ? h * 3600 + m * 60 + s : 0;
}

// 32 bits keep the sorted items small; records whose hashes meet are told
// apart by their texts, read again for those few.
quint32 散列(std::string_view text)
{
    return quint32(qHash(QByteArrayView(text.data(), qsizetype(text.size()))));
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

struct 编号记录
{
    quint32 散列;
    int 记录号;
};

struct 出生记录
{
    quint32 散列;
    int 记录号;
    qint64 秒;
    qint8 允许; // children of one birth that 胞胎 allows; 0: any number
    bool 双胎;
};

// What a record in a possible duplicate is told by, trimmed as the rules read it.
struct 记录文本
{
    QString 出生证编号;
    QString 新生儿姓名;
    QString 出生编号;
    QString 母亲身份证号; // written with a capital X
    QString 母亲姓名;
    QString 出生时间; // to the minute, as stored
};
using 文本表 = QHash<int, 记录文本>;

const 记录文本 &文本之(const 文本表 &texts, int record)
{
    static const 记录文本 none;
    const auto found = texts.constFind(record);
    return found == texts.cend() ? none : *found;
}

// A lowercase x is the same check character: the number as it reads with it
// written in capitals.
QString 母亲号码(const QString &trimmed)
{
    return trimmed.endsWith(u'x') ? trimmed.toUpper() : trimmed;
}

// Sets aside the items whose hash no other item's comes near, keeping those
// keep() asks for: in a register most numbers are held once, and a count per
// bucket of hashes finds them without sorting them.
template <typename Item, typename Keep> void 留下可能相同的(std::vector<Item> &items, Keep &&keep)
{
    // Four buckets or more an item: most items that are alone have theirs to
    // themselves, and the counts stay small beside the items.
    const size_t buckets = std::bit_ceil(items.size() * 4 + 1);
    std::vector<quint8> counts(buckets, 0);
    const auto bucket = [buckets](const Item &item) { return size_t(item.散列) & (buckets - 1); };
    for (const Item &item : items)
        if (quint8 &count = counts[bucket(item)]; count < 2)
            ++count;
    std::erase_if(items, [&](const Item &item) { return counts[bucket(item)] < 2 && !keep(item); });
}

// Calls visit(from, to) for each run of items with one hash.
template <typename Item, typename Visit> void 按散列分组(std::vector<Item> &items, Visit &&visit)
{
    for (size_t from = 0; from < items.size();) {
        size_t to = from + 1;
        while (to < items.size() && items[to].散列 == items[from].散列)
            ++to;
        visit(from, to);
        from = to;
    }
}

// Orders items [from, to) by their text, each text's items keeping their
// order, and calls visit(first, last) for each run of one text.
template <typename Item, typename Text, typename Visit>
void 按文本分组(std::vector<Item> &items, size_t from, size_t to, Text &&text, Visit &&visit)
{
    std::stable_sort(items.begin() + qsizetype(from), items.begin() + qsizetype(to),
                     [&](const Item &a, const Item &b) { return text(a) < text(b); });
    for (size_t first = from; first < to;) {
        size_t last = first + 1;
        while (last < to && text(items[last]) == text(items[first]))
            ++last;
        visit(first, last);
        first = last;
    }
}

// Every record holding a number that another record not voided also holds.
void 重复编号(std::vector<编号记录> &items, const 文本表 &texts, QString 记录文本::*number, const QString &field,
              const QString &why, QList<发现> &out)
{
    const auto text = [&](const 编号记录 &item) -> const QString & { return 文本之(texts, item.记录号).*number; };
    按散列分组(items, [&](size_t from, size_t to) {
        if (to - from < 2)
            return;
        // Within a hash, by text; each text's records stay in record order.
        按文本分组(items, from, to, text, [&](size_t first, size_t last) {
            if (last - first < 2)
                return;
            std::vector<int> numbers;
            for (size_t i = first; i < last; ++i)
                numbers.push_back(items[i].记录号);
            for (size_t i = first; i < last; ++i)
                out.append(发现{items[i].记录号,
                                {},
                                {},
                                field,
                                u"%1%2也用在%3未作废的记录上，%4"_s.arg(field, text(items[first]),
                                                                        记录列表(numbers, items[i].记录号), why)});
        });
    });
}

// Births of one mother less than a day apart are one delivery: more children
// in it than 胞胎 says is likely one child entered twice, and a twin with no
// sibling is likely a wrong 胞胎 or a missing record. births are sorted by
// hash, then time.
void 重复出生(std::vector<出生记录> &births, const 文本表 &texts, QList<发现> &out)
{
    constexpr qint64 一天 = 24 * 3600;
    const auto mother = [&](const 出生记录 &b) -> const QString & { return 文本之(texts, b.记录号).母亲身份证号; };
    // One mother's births [from, to), in time order.
    const auto oneMother = [&](size_t from, size_t to) {
        // Two pointers: [low, high) are those less than a day from births[i].
        size_t low = from, high = from;
        for (size_t i = from; i < to; ++i) {
            while (births[i].秒 - births[low].秒 >= 一天)
                ++low;
            while (high < to && births[high].秒 - births[i].秒 < 一天)
                ++high;
            const 出生记录 &b = births[i];
            const size_t together = high - low;
            if (b.允许 != 0 && together > size_t(b.允许)) {
                std::vector<int> numbers;
                for (size_t j = low; j < high; ++j)
                    numbers.push_back(births[j].记录号);
                std::sort(numbers.begin(), numbers.end());
                out.append(发现{b.记录号,
                                {},
                                {},
                                u"母亲身份证号、出生时间"_s,
                                u"与%1是同一位母亲，出生时间相差不到24小时，胞胎却是“%2”：可能重复登记"_s.arg(
                                    记录列表(numbers, b.记录号), b.双胎 ? u"双胎"_s : u"单胎"_s)});
            } else if (b.双胎 && together == 1) {
                out.append(发现{
                    b.记录号, {}, {}, u"胞胎"_s, u"胞胎是“双胎”，但没有同一位母亲24小时内出生的另一个孩子的记录"_s});
            }
        }
    };
    按散列分组(births, [&](size_t from, size_t to) {
        if (to - from < 2)
            return oneMother(from, to);
        // Within a hash, by mother; each mother's births stay in time order.
        按文本分组(births, from, to, mother, oneMother);
    });
}

// One baby entered twice where the mother's identity number cannot tell (left
// blank, or mistyped in one of the records): the same name, mother's name and
// birth time to the minute. Twins are born minutes apart and named apart.
void 同一新生儿(std::vector<编号记录> &items, const 文本表 &texts, QList<发现> &out)
{
    const auto key = [&](const 编号记录 &item) {
        const 记录文本 &t = 文本之(texts, item.记录号);
        return t.新生儿姓名 + u'\n' + t.母亲姓名 + u'\n' + t.出生时间;
    };
    按散列分组(items, [&](size_t from, size_t to) {
        if (to - from < 2)
            return;
        按文本分组(items, from, to, key, [&](size_t first, size_t last) {
            for (size_t i = first + 1; i < last; ++i) {
                const 记录文本 &earlier = 文本之(texts, items[first].记录号);
                const 记录文本 &later = 文本之(texts, items[i].记录号);
                // One mother's number in both: the mother's own rule speaks.
                if (!earlier.母亲身份证号.isEmpty() && earlier.母亲身份证号 == later.母亲身份证号)
                    continue;
                out.append(发现{
                    items[i].记录号,
                    {},
                    {},
                    u"新生儿姓名、母亲姓名、出生时间"_s,
                    u"与第%1条记录的新生儿姓名、母亲姓名和出生时间都相同，母亲身份证号却不同或未填：可能重复登记"_s.arg(
                        items[first].记录号)});
            }
        });
    });
}

// The records in a run of one hash, and lone twins: only these can be in a
// duplicate's finding.
template <typename Item, typename Alone>
void 可能重复的记录(std::vector<Item> &items, Alone &&wantedAlone, std::vector<int> &wanted)
{
    按散列分组(items, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (to - from > 1 || wantedAlone(items[i]))
                wanted.push_back(items[i].记录号);
    });
}

std::string_view 去空白(const ScanValue &value)
{
    return bytes(store::utf8::trimmed(value.text));
}

QString 去空白文本(const ScanValue &value)
{
    const std::string_view text = 去空白(value);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The texts of the records that may be in a duplicate, read again.
bool 读取文本(store::RecordHandle &file, std::vector<int> &wanted, 文本表 &texts, QString *error)
{
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    texts.reserve(qsizetype(wanted.size()));
    const bool read = file.scanRecords(
        {u"出生证编号"_s, u"新生儿姓名"_s, u"出生编号"_s, u"母亲身份证号"_s, u"母亲姓名"_s, u"出生时间"_s}, wanted,
        [&texts](int number, std::span<const ScanValue> values) {
            texts.insert(number,
                         {去空白文本(values[0]), 去空白文本(values[1]), 去空白文本(values[2]),
                          母亲号码(去空白文本(values[3])), 去空白文本(values[4]), 去空白文本(values[5]).left(16)});
        });
    if (!read)
        *error = file.lastError();
    return read;
}

// What the field holds in a form the program reads and shows but never
// writes itself (another tool put it there; a restore carries it as it is):
// empty when it is the program's own form.
QString 写法问题(const store::字段定义 &field, QUtf8StringView stored)
{
    const std::string_view text = bytes(stored);
    switch (field.type) {
    case store::FieldType::Text: {
        if (qsizetype(text.size()) <= field.width &&
            std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; }))
            return {};
        const int length = store::gbk::byteLengthOfUtf8(text.data(), qsizetype(text.size()));
        if (length >= 0 && length <= field.width)
            return {};
        const QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
        if (length < 0)
            return u"有GBK编码没有的字符“%1”（由别的程序写入）"_s.arg(store::gbk::firstUnencodable(shown));
        return u"长%1个字节，超过了这一栏的%2个字节（由别的程序写入）"_s.arg(length).arg(field.width);
    }
    case store::FieldType::Logical:
        if (text.empty() || text == "0" || text == "1")
            return {};
        return u"是“%1”，不是0或1（由别的程序写入）"_s.arg(QString::fromUtf8(text.data(), qsizetype(text.size())));
    case store::FieldType::DateTime: {
        // "yyyy-MM-dd HH:mm:ss", as the engine stores it, or nothing.
        static constexpr std::string_view pattern = "dddd-dd-dd dd:dd:dd";
        bool own = text.empty() || text.size() == pattern.size();
        for (size_t i = 0; own && !text.empty() && i < pattern.size(); ++i)
            own = pattern[i] == 'd' ? (text[i] >= '0' && text[i] <= '9') : text[i] == pattern[i];
        if (own)
            return {};
        return u"“%1”不是本系统写日期时间的格式（由别的程序写入）"_s.arg(
            QString::fromUtf8(text.data(), qsizetype(text.size())));
    }
    case store::FieldType::Integer:
        return {};
    }
    return {};
}

} // namespace

bool 检查记录文件(store::RecordHandle file, const QDateTime &now, const 进度 &progress, 检查结果 *result,
                  QString *error)
{
    *result = {};
    QStringList fields = session::数据检查字段();
    const size_t ruleFields = size_t(fields.size());
    const QStringList 身份字段{u"出生证编号"_s, u"新生儿姓名"_s, u"出生编号"_s, u"胞胎"_s};
    for (const QString &field : 身份字段)
        if (!fields.contains(field))
            fields << field;
    // Every other field last, for the form its value is stored in (an
    // integer has but one, and is not read).
    for (const store::字段定义 &field : file.fields())
        if (field.type != store::FieldType::Integer && !fields.contains(field.name))
            fields << field.name;
    std::vector<const store::字段定义 *> definitions(size_t(fields.size()), nullptr);
    QHash<QString, int> position;
    for (qsizetype i = 0; i < fields.size(); ++i)
        position.insert(fields.at(i), int(i));
    const size_t 作废 = size_t(position.value(u"是否作废"_s)), 编号 = size_t(position.value(u"出生证编号"_s)),
                 姓名 = size_t(position.value(u"新生儿姓名"_s)), 出生编号 = size_t(position.value(u"出生编号"_s)),
                 胞胎 = size_t(position.value(u"胞胎"_s)), 母亲 = size_t(position.value(u"母亲身份证号"_s)),
                 出生时间 = size_t(position.value(u"出生时间"_s)), 母亲姓名 = size_t(position.value(u"母亲姓名"_s));
    // The rules' fields come first in the scan, in their own order.
    std::vector<bool> isDateTime(size_t(fields.size()), false);
    const store::FieldList fileFields = file.fields();
    for (const store::字段定义 &field : fileFields)
        if (position.contains(field.name)) {
            isDateTime[size_t(position.value(field.name))] = field.type == store::FieldType::DateTime;
            definitions[size_t(position.value(field.name))] = &field;
        }

    const int total = file.recordCount();
    // Room for every record at once: growing by copying would cost as much
    // as the rules. What is reserved and never used is never touched either.
    const size_t records = size_t(std::max(total, 0));
    std::vector<编号记录> 证明编号, 出生编号们, 同名出生;
    std::vector<出生记录> births;
    证明编号.reserve(records);
    出生编号们.reserve(records);
    births.reserve(records);
    同名出生.reserve(records);
    std::vector<session::检查值> checked(ruleFields);
    const session::数据检查器 rules(now);
    std::string mother;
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
        ++result->记录数;
        // Voided or not: a value in a form of another tool's is named.
        for (size_t i = 0; i < values.size(); ++i) {
            if (!definitions[i])
                continue;
            if (const QString why = 写法问题(*definitions[i], values[i].text); !why.isEmpty())
                result->发现列表.append(
                    发现{n, 去空白文本(values[编号]), 去空白文本(values[姓名]), definitions[i]->name, why});
        }
        if (store::values::logicalText(QByteArrayView(values[作废].text.data(), values[作废].text.size()))) {
            ++result->作废数;
            return;
        }

        for (size_t i = 0; i < ruleFields; ++i)
            checked[i] = isDateTime[i] ? session::检查值{{}, values[i].date, 时分秒(values[i])}
                                       : session::检查值{values[i].text, {}, 0};
        const QList<session::数据问题> found = rules(checked);
        if (!found.isEmpty()) {
            const QString 证明号 = 去空白文本(values[编号]), name = 去空白文本(values[姓名]);
            for (const session::数据问题 &problem : found)
                result->发现列表.append(发现{n, 证明号, name, problem.字段.join(u'、'), problem.说明});
        }

        if (const std::string_view number = 去空白(values[编号]); !number.empty())
            证明编号.push_back({散列(number), n});
        if (const std::string_view number = 去空白(values[出生编号]); !number.empty())
            出生编号们.push_back({散列(number), n});
        const ScanValue &born = values[出生时间];
        if (const std::string_view baby = 去空白(values[姓名]), motherName = 去空白(values[母亲姓名]);
            !baby.empty() && !motherName.empty() && !born.date.isNull()) {
            const qint64 minute = (born.date.toJulianDay() * 86400 + 时分秒(born)) / 60;
            const quint32 h = 散列(baby) ^ (散列(motherName) * 16777619u) ^ quint32(minute) ^ quint32(minute >> 32);
            同名出生.push_back({h, n});
        }
        mother = 去空白(values[母亲]);
        if (!mother.empty() && !born.date.isNull()) {
            if (mother.back() == 'x') {
                const QString upper = 母亲号码(QString::fromUtf8(mother.data(), qsizetype(mother.size())));
                mother = upper.toStdString();
            }
            const std::string_view plurality = 去空白(values[胞胎]);
            const bool twins = plurality == reinterpret_cast<const char *>(u8"双胎");
            const qint8 allowed = plurality == reinterpret_cast<const char *>(u8"多胎") ? 0 : twins ? 2 : 1;
            births.push_back({散列(mother), n, born.date.toJulianDay() * 86400 + 时分秒(born), allowed, twins});
        }
    });
    if (!read) {
        *error = file.lastError();
        return false;
    }
    // Part of a register's findings would read as all of them.
    const auto cancelled = [result] {
        result->发现列表.clear();
        result->已取消 = true;
        return true;
    };
    if (stopped)
        return cancelled();
    // Sorting a million keys takes a while: the window is kept alive (and may
    // still cancel) between the steps.
    const auto stop = [&] { return progress && !progress(n, total); };

    // A twin's record is questioned when it is alone as well.
    const auto lone = [](const 出生记录 &b) { return b.双胎; };
    const auto never = [](const 编号记录 &) { return false; };
    // Each pass counts a million hashes: one pass a step.
    留下可能相同的(证明编号, never);
    if (stop())
        return cancelled();
    留下可能相同的(出生编号们, never);
    if (stop())
        return cancelled();
    留下可能相同的(births, lone);
    if (stop())
        return cancelled();
    留下可能相同的(同名出生, never);
    if (stop())
        return cancelled();
    const auto byHash = [](const 编号记录 &a, const 编号记录 &b) {
        return a.散列 != b.散列 ? a.散列 < b.散列 : a.记录号 < b.记录号;
    };
    std::sort(证明编号.begin(), 证明编号.end(), byHash);
    if (stop())
        return cancelled();
    std::sort(出生编号们.begin(), 出生编号们.end(), byHash);
    if (stop())
        return cancelled();
    std::sort(同名出生.begin(), 同名出生.end(), byHash);
    if (stop())
        return cancelled();
    std::sort(births.begin(), births.end(), [](const 出生记录 &a, const 出生记录 &b) {
        if (a.散列 != b.散列)
            return a.散列 < b.散列;
        return a.秒 != b.秒 ? a.秒 < b.秒 : a.记录号 < b.记录号;
    });
    if (stop())
        return cancelled();
    std::vector<int> wanted;
    可能重复的记录(证明编号, never, wanted);
    可能重复的记录(出生编号们, never, wanted);
    可能重复的记录(births, lone, wanted);
    可能重复的记录(同名出生, never, wanted);
    if (stop())
        return cancelled();
    文本表 texts;
    if (!读取文本(file, wanted, texts, error))
        return false;

    const qsizetype firstDuplicate = result->发现列表.size();
    重复编号(证明编号, texts, &记录文本::出生证编号, u"出生证编号"_s, u"每个编号只对应一张印好的证明"_s,
             result->发现列表);
    重复编号(出生编号们, texts, &记录文本::出生编号, u"出生编号"_s, u"同一个出生编号不应登记两次"_s, result->发现列表);
    重复出生(births, texts, result->发现列表);
    同一新生儿(同名出生, texts, result->发现列表);
    for (qsizetype i = firstDuplicate; i < result->发现列表.size(); ++i) {
        发现 &f = result->发现列表[i];
        const 记录文本 &t = 文本之(texts, f.记录号);
        f.出生证编号 = t.出生证编号;
        f.新生儿姓名 = t.新生儿姓名;
    }
    // The rules' findings came in record order; only the duplicates found
    // after them need sorting before the two run together.
    const auto byRecord = [](const 发现 &a, const 发现 &b) { return a.记录号 < b.记录号; };
    std::stable_sort(result->发现列表.begin() + firstDuplicate, result->发现列表.end(), byRecord);
    if (stop())
        return cancelled();
    std::inplace_merge(result->发现列表.begin(), result->发现列表.begin() + firstDuplicate, result->发现列表.end(),
                       byRecord);
    if (progress)
        progress(n, total);
    return true;
}

} // namespace data_check
