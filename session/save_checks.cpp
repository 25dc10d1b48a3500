#include "session/save_checks.h"

#include "session/id_number_check.h"
#include "store/date_text.h"

using namespace Qt::StringLiterals;

namespace session {

namespace {

// A date box whose text reads as no date would be stored as unset, and what
// the clerk typed would be gone without a word. A blank box is the saves' own
// concern; the text an unset date is shown as reads back as unset.
std::optional<SaveRefusal> 日期检查(const std::function<QString(const QString &)> &typed)
{
    for (const QString &field : {u"出生时间"_s, u"签发日期"_s}) {
        const QString text = typed(field);
        if (text.isEmpty() || text == store::dates::dateTimeText(store::dates::unset()) ||
            !store::dates::isUnset(store::dates::parse(text)))
            continue;
        // Written right, yet no such day or time (2月30日, 25时): a hint at
        // the form would send the clerk looking for a mistake not made.
        if (store::dates::hasDateForm(text))
            return SaveRefusal{field + u"“"_s + text.trimmed() + u"”不是实有的日期或时间，请核对年、月、日和时、分。"_s,
                               u"错误"_s, platform::Icon::Error, field};
        return SaveRefusal{field + u"输入错误！请按“2003年12月13日21时3分”的样式输入。"_s, u"错误"_s,
                           platform::Icon::Error, field};
    }
    return std::nullopt;
}

} // namespace

std::optional<SaveRefusal> 保存检查(SaveKind kind, const std::function<QString(const QString &)> &typed)
{
    if (kind == SaveKind::新增 && typed(u"出生时间"_s).isEmpty())
        return SaveRefusal{u"出生时间不能为空！"_s, u"错误"_s, platform::Icon::Error, {}};
    if (kind == SaveKind::修改 && typed(u"新生儿姓名"_s).isEmpty())
        return SaveRefusal{u"姓名未输入！"_s, u"错误"_s, platform::Icon::Error, {}};
    if (typed(u"出生地点分类"_s).isEmpty()) {
        // Only a new record sends the clerk to the box; a change keeps the focus.
        return SaveRefusal{u"出生地点不能为空！"_s, u"提示！"_s, platform::Icon::Information,
                           kind == SaveKind::新增 ? u"出生地点分类"_s : QString()};
    }
    if (!身份证号检查(typed(u"母亲身份证"_s)))
        return SaveRefusal{u"母亲身份证号输入错误！"_s, {}, platform::Icon::None, {}};
    if (!身份证号检查(typed(u"父亲身份证"_s)))
        return SaveRefusal{u"父亲身份证号输入错误！"_s, {}, platform::Icon::None, {}};
    return 日期检查(typed);
}

} // namespace session
