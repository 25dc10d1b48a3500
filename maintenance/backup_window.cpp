/*
 * Takes a hand-made backup from the chosen path to its told outcome. 备份外观 supplies the texts and
 * object names the base window is built with; 执行 settles path and passphrase, moves waiting audit
 * entries to the trail, lets 登记维护 write the archive, and then records and tells the result. Each
 * early return comes before the history is saved, so 最近成功 moves only when 备份 gave no failure text.
 */
#include "maintenance/backup_window.h"

#include "audit/core/maintenance_events.h"
#include "audit/core/trail_drain.h"
#include "maintenance/core/register_upkeep.h"
#include "session/session.h"
#include "store/backup_history.h"
#include "store/data_files.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace maintenance {

namespace {

维护窗口::外观 备份外观()
{
    维护窗口::外观 look;
    look.标题 = u"数据备份"_s;
    look.外框名 = u"分组框12"_s;
    look.外框标题 = u"数据备份"_s;
    look.内框名 = u"分组框13"_s;
    look.内框标题 = u"请选择备份数据存放的目录"_s;
    look.编辑框名 = u"编辑框1"_s;
    look.选择按钮名 = u"按钮15"_s;
    look.对话框标题 = u"请选择备份数据存放的位置"_s;
    look.保存对话框 = true;
    look.进度条名 = u"进度条1"_s;
    look.执行按钮名 = u"按钮17"_s;
    look.执行文字 = u"备份(&Y)"_s;
    look.返回按钮名 = u"按钮19"_s;
    return look;
}

} // namespace

数据备份窗口::数据备份窗口(session::Session &session, QWidget *parent) : 维护窗口(session, 备份外观(), parent)
{
    setObjectName(u"数据备份窗口"_s);
    m_加密 = new QCheckBox(u"加密备份（恢复时要输入口令）(&M)"_s, this);
    m_加密->setObjectName(u"加密备份"_s);
    m_加密->setGeometry(12, 166, 296, 22);
}

void 数据备份窗口::执行()
{
    if (路径().isEmpty()) {
        m_session.platform.messages.tell(this, u"请选择备份目录！"_s);
        return;
    }
    // The box asks for a folder: given one, the backup gets a dated name in it.
    if (QFileInfo(路径()).isDir())
        设置路径(QDir(路径()).filePath(u"数据备份-"_s + m_session.platform.clock.now().toString(u"yyyyMMdd-HHmmss"_s) +
                                       u".cssj"_s));
    std::optional<platform::口令> passphrase;
    if (m_加密->isChecked()) {
        passphrase = m_session.platform.passphrases.newPassphrase(this);
        if (!passphrase)
            return; // cancelled: nothing was closed or written
    }
    // Null asks for a plain archive. The pointer looks into passphrase, which must stay set until
    // 备份 has returned.
    const platform::口令 *key = passphrase ? &*passphrase : nullptr;
    // The waiting audit entries go to the trail, which stays here, not into
    // the archive's record files (a restore would drop them there).
    audit::移入日志(m_session);
    QString failure;
    qint64 dataBytes = -1;
    QStringList carried;
    {
        // busy lasts to the end of this block, so what is needed afterwards is copied out of done.
        // A failed reopening is told apart from a failed backup and does not return: the archive
        // may still be good and is then recorded below.
        工作中 busy(*this);
        const auto done = 登记维护(m_session).备份(
            路径(), key, {[this](int percent) { 设置进度(percent); }, [this](int from) { return 响应(from); }}, 配合());
        failure = done.失败;
        dataBytes = done.数据大小;
        carried = done.原样备份;
        if (!done.重新打开失败.isEmpty())
            m_session.platform.messages.tell(this, done.重新打开失败, u"错误"_s, platform::Icon::Error);
    }
    if (!failure.isEmpty()) {
        m_session.platform.messages.tell(this, failure);
        return;
    }
    audit::已备份(m_session, 路径(), dataBytes);
    store::备份记录 history = store::备份记录::load(m_session.root);
    // 最近自动成功 stays as it was, for this backup was not automatic. 提醒未备份 counts its days from 最近成功,
    // so a backup made here quiets that warning too.
    history.最近成功 = m_session.platform.clock.now();
    history.save(m_session.root);
    设置进度(100);
    // From here key may only be tested for null, since the passphrase it points to is gone.
    passphrase.reset();
    QString told = key ? u"数据备份成功！\n\n备份已加密，恢复或合并时要输入这个口令。"
                         u"口令没有保存在任何地方，忘记了就再也打不开这个备份。"_s
                       : u"数据备份成功！"_s;
    if (!carried.isEmpty())
        told += u"\n\n下列内容不合本系统的写法（由别的程序写入服务器），已原样备份，请在“数据检查”中查看：\n"_s +
                carried.join(u'\n');
    m_session.platform.messages.tell(this, told, u"恭喜！"_s, platform::Icon::Information);
    设置进度(0);
    accept();
}

} // namespace maintenance
