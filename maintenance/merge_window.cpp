/*
 * Carries out a merge when the go button is pressed: it returns to the register, hands the archive
 * to 登记维护 together with this window's callbacks, and reports the outcome. The busy scope covers
 * the work alone, so the closing messages appear when the controls answer again. An abandoned or
 * failed merge leaves the window open, the abandoned one without a message; a successful one is
 * logged and closes it.
 */
#include "maintenance/merge_window.h"

#include "audit/core/maintenance_events.h"
#include "audit/core/trail_drain.h"
#include "maintenance/core/register_upkeep.h"
#include "session/session.h"
#include "store/aliases.h"

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

维护窗口::外观 合并外观()
{
    维护窗口::外观 look;
    look.标题 = u"数据合并"_s;
    look.外框名 = u"分组框14"_s;
    look.外框标题 = u"数据合并"_s;
    look.内框名 = u"分组框17"_s;
    look.内框标题 = u"请选择欲合并的数据文件"_s;
    look.编辑框名 = u"编辑框2"_s;
    look.选择按钮名 = u"按钮20"_s;
    look.对话框标题 = u"请选择欲合并数据的文件存放位置"_s;
    look.进度条名 = u"进度条2"_s;
    look.执行按钮名 = u"按钮21"_s;
    look.执行文字 = u"合并(&H)"_s;
    look.返回按钮名 = u"按钮22"_s;
    return look;
}

} // namespace

数据合并窗口::数据合并窗口(session::Session &session, QWidget *parent) : 维护窗口(session, 合并外观(), parent)
{
    setObjectName(u"数据合并窗口"_s);
}

void 数据合并窗口::执行()
{
    auto &messages = m_session.platform.messages;
    if (路径().isEmpty()) {
        messages.tell(this, u"请选择欲恢复的备份文件目录！"_s, u"错误！"_s, platform::Icon::Information);
        return;
    }
    合并结果 result;
    {
        工作中 busy(*this);
        // The register is what the main window shows from now on, also when
        // a query's result was in view.
        const int 记录号 = m_session.登记.回到登记册();
        // Nothing waits in the register while the merge grows it.
        audit::移入日志(m_session);
        // The text names the total first and the repeats second, the reverse of the parameters:
        // (3, 10) reads as 3 repeats among 10 records. An answer other than Yes counts as a
        // refusal.
        const auto confirmRepeats = [this](int already, int total) {
            const platform::Message question{
                u"所选备份的%1条记录中，有%2条与登记册中的记录完全相同，合并后这些记录会重复出现。\n仍要合并吗？"_s
                    .arg(total)
                    .arg(already),
                u"询问"_s,
                platform::Icon::Question,
                {platform::Answer::Yes, platform::Answer::No},
                platform::Answer::No};
            return m_session.platform.messages.show(this, question) == platform::Answer::Yes;
        };
        result = 登记维护(m_session).合并(路径(), 响应(), 问口令(), confirmRepeats, 配合());
        // Stands before the first look at result, so the register is shown again for a failed or
        // abandoned merge too.
        m_session.登记.重新显示登记册(记录号);
    }
    if (!result.成功)
        设置进度(0); // where the work stopped means nothing now
    // Checked before the failures, or an abandoned merge without 成功 would be reported as a failed
    // one.
    if (result.已放弃)
        return;
    if (result.解包失败) {
        messages.tell(this, u"数据恢复失败，请检查备份目录!\n\n%1"_s.arg(result.原因));
        return;
    }
    if (!result.成功) {
        messages.tell(this, u"数据合并失败，出生医学证明记录没有改动。\n\n%1"_s.arg(result.原因), u"错误！"_s,
                      platform::Icon::Error);
        return;
    }
    audit::已合并(m_session, 路径(), result.合并记录数);
    for (int value : {20, 40, 60, 80, 100})
        设置进度(value);
    messages.tell(this, u"数据合并成功！\n\n共加入%1条记录。"_s.arg(result.合并记录数), u"恭喜！"_s,
                  platform::Icon::Information);
    设置进度(0);
    accept();
}

} // namespace maintenance
