#include "maintenance/restore_window.h"

#include "maintenance/core/data_restore.h"
#include "maintenance/core/standing_files.h"
#include "session/session.h"

#include <QDir>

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
    look.对话框标题 = u"请选择欲恢复的数据文件存放位置"_s;
    look.进度条名 = u"进度条2"_s;
    look.执行按钮名 = u"按钮21"_s;
    look.执行文字 = u"恢复(&Y)"_s;
    look.返回按钮名 = u"按钮22"_s;
    return look;
}

} // namespace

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
        m_session.engine.closeAll();
        result = 恢复数据文件(m_session.root, 路径(), 响应());
        const QString reopenFailure = 重新打开数据文件(m_session);
        // Another register, or the same one reopened: it starts at its first record.
        m_session.登记.重新显示登记册(1);
        if (!reopenFailure.isEmpty())
            messages.tell(this, reopenFailure, u"错误"_s, platform::Icon::Error);
    }
    if (result.需要重新启动) {
        messages.tell(this,
                      u"数据恢复失败，请检查备份目录!\n\n%1\n数据文件只换了一部分。请立即退出并重新启动本系统，"
                      u"启动时将把恢复做完。"_s.arg(result.原因),
                      u"错误"_s, platform::Icon::Error);
        return;
    }
    if (!result.成功) {
        messages.tell(this, u"数据恢复失败，请检查备份目录!\n\n%1\n数据文件没有改动。"_s.arg(result.原因));
        return;
    }
    for (int value : {20, 40, 60, 80, 100})
        设置进度(value);
    QString text = u"数据恢复成功！"_s;
    if (!result.恢复前数据.isEmpty())
        text += u"\n\n被替换的数据文件已保存在“%1”，下次恢复时才会删除。"_s.arg(
            QDir::toNativeSeparators(result.恢复前数据));
    messages.tell(this, text, u"恭喜！"_s, platform::Icon::Information);
    设置进度(0);
    accept();
}

} // namespace maintenance
