#include "query/core/query_condition.h"

#include "platform/core/pronunciation_matcher.h"
#include "query/core/query_fields.h"
#include "store/date_text.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace query {

using platform::pronunciation::PronunciationMatcher;

QString 去掉空格(const QString &text)
{
    QString result = text;
    result.remove(u' ');
    result.remove(QChar(0x3000));
    return result;
}

std::optional<QString> 检查查询内容(const QString &输入文字, int 字段序号, const QString &上次内容)
{
    if (!输入文字.isEmpty())
        return 去掉空格(输入文字);
    if (字段序号 == 出生时间序号)
        return 上次内容;
    return std::nullopt;
}

QString 条件文字(const 查询条件 &condition, bool second)
{
    const 查询字段 &field = 查询字段表().at(condition.字段序号);
    const QString start = (second ? u"且"_s : QString()) + field.标签;
    if (field.类别 == 条件类别::日期范围)
        return start + u"介于["_s + store::dates::dateText(condition.从.date()) + u"至"_s +
               store::dates::dateText(condition.至.date()) + u"]"_s;
    return start + u"等于["_s + condition.输入文字 + u"]"_s;
}

store::FieldPredicate 字段条件(const 查询条件 &condition)
{
    const 查询字段 &field = 查询字段表().at(condition.字段序号);
    if (field.类别 == 条件类别::日期范围) {
        // The boxes hold dates at midnight; a birth any time on the to-date is
        // still inside, so the range ends where the next day starts.
        return [from = condition.从.date().startOfDay(),
                end = condition.至.date().addDays(1).startOfDay()](const QVariant &value) {
            const QDateTime birth = value.toDateTime();
            return from <= birth && birth < end;
        };
    }
    const auto rule =
        field.类别 == 条件类别::读音相同 ? PronunciationMatcher::Rule::Strict : PronunciationMatcher::Rule::Loose;
    // A person's name starts with the surname, which some characters read their own way.
    const bool personName = field.字段 == u"新生儿姓名"_s || field.字段 == u"母亲姓名"_s || field.字段 == u"父亲姓名"_s;
    // Shared: the engine may copy the predicate, the matcher's tables are built once.
    const auto matcher = std::make_shared<const PronunciationMatcher>(condition.内容, rule, personName);
    return [matcher](const QVariant &value) {
        // A date-time is compared in the text form the form shows it in.
        if (value.typeId() == QMetaType::QDateTime)
            return matcher->matches(store::dates::dateTimeText(value.toDateTime()));
        return matcher->matches(value.toString());
    };
}

} // namespace query
