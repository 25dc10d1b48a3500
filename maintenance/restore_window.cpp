/*
 * Carries out a restore when the go button is pressed and tells the clerk how it ended. 执行 makes
 * an audit entry before it calls 登记维护 and completes it with the success flag afterwards, then
 * hands the result to 告知恢复结果, which needs no restore window. Only a successful restore closes the
 * window.
 */
#include "maintenance/restore_window.h"

#include "audit/core/maintenance_events.h"
#include "maintenance/core/register_upkeep.h"
#include "platform/message_boxes.h"
#include "session/session.h"

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

维护窗口::外观 恢复外观()
{
    维护窗口::外观 look;
    look.标题 = u"数据恢复"_s;
    look.外框名 = u"分组框14"_s;
    look.外框标题 = u"数据恢复"_s;
    look.内框名 = u"分组框17"_s;
    look.内框标题 = u"请选择欲恢复的数据文件"_s;
    look.编辑框名 = u"编辑框2"_s;
    look.选择按钮名 = u"按钮20"_s;
    look.对话框标题 = 数据恢复窗口::选择文件标题;
    look.进度条名 = u"进度条2"_s;
    look.执行按钮名 = u"按钮21"_s;
    look.执行文字 = u"恢复(&Y)"_s;
    look.返回按钮名 = u"按钮22"_s;
    return look;
}

} // namespace

const QString 数据恢复窗口::选择文件标题 = u"请选择欲恢复的数据文件存放位置"_s;

void 告知恢复结果(platform::MessageBoxes &messages, QWidget *parent, const 恢复结果 &result)
{
    const QString text = 恢复结果说明(result);
    // Tested first, so a result that needs a restart gets the error box whatever 成功 says.
    if (result.需要重新启动)
        messages.tell(parent, text, u"错误"_s, platform::Icon::Error);
    else if (!result.成功)
        messages.tell(parent, text);
    else
        messages.tell(parent, text, u"恭喜！"_s, platform::Icon::Information);
}

数据恢复窗口::数据恢复窗口(session::Session &session, QWidget *parent) : 维护窗口(session, 恢复外观(), parent)
{
    setObjectName(u"数据恢复窗口"_s);
}

void 数据恢复窗口::执行()
{
    auto &messages = m_session.platform.messages;
    if (路径().isEmpty()) {
        messages.tell(this, u"请选择欲恢复的备份文件目录！"_s, u"错误！"_s, platform::Icon::Information);
        return;
    }
    恢复结果 result;
    {
        工作中 busy(*this);
        m_session.登记.回到登记册();
        const audit::恢复记录 entry(m_session, 路径());
        QString reopenFailure;
        result = 登记维护(m_session).恢复(路径(), 响应(), 问口令(), &reopenFailure, 配合());
        // Completed before a box can open, and for failure as well as success.
        entry.完成(result.成功);
        // Told apart from the restore's own result, whose box still follows; the window is still
        // busy here.
        if (!reopenFailure.isEmpty())
            messages.tell(this, reopenFailure, u"错误"_s, platform::Icon::Error);
    }
    if (result.成功) {
        for (int value : {20, 40, 60, 80, 100})
            设置进度(value);
    } else {
        设置进度(0); // where the work stopped means nothing now
    }
    告知恢复结果(messages, this, result);
    if (!result.成功)
        return;
    设置进度(0);
    accept();
}

} // namespace maintenance
