#include "maintenance/core/register_upkeep.h"

#include "maintenance/core/data_backup.h"
#include "maintenance/core/server_backup.h"
#include "maintenance/core/standing_files.h"
#include "session/session.h"
#include "store/data_files.h"

namespace maintenance {

登记维护::备份结果 登记维护::备份(const QString &archivePath, const platform::口令 *passphrase, const 进度条 &bar)
{
    if (m_session.服务器) {
        // The registers stay open: the server is read, not the data folder.
        bar.设置(20);
        备份结果 result;
        result.失败 = 服务器数据打包(*m_session.服务器, m_session.root, archivePath, passphrase, bar.响应(20),
                                     &result.数据大小, &result.原样备份);
        return result;
    }
    const int 记录号 = m_session.登记.回到登记册();
    m_session.engine.closeAll();
    bar.设置(20);
    bar.设置(40);
    备份结果 result;
    result.失败 = 数据备份(m_session.root, store::dataDir(m_session.root), archivePath, passphrase, bar.响应(40));
    // The files are open again before any box is shown: the main window may
    // repaint behind it.
    result.重新打开失败 = 重新打开数据文件(m_session);
    m_session.登记.重新显示登记册(记录号);
    return result;
}

恢复结果 登记维护::恢复(const QString &archivePath, const 保持响应 &respond, const 口令来源 &ask,
                        QString *reopenFailure)
{
    if (m_session.服务器) {
        恢复结果 result = 服务器数据恢复(*m_session.服务器, m_session.root, archivePath, respond, ask);
        m_session.登记.重新显示登记册(1);
        return result;
    }
    m_session.engine.closeAll();
    恢复结果 result = 恢复数据文件(m_session.root, archivePath, respond, ask);
    *reopenFailure = 重新打开数据文件(m_session);
    // Another register, or the same one reopened: it starts at its first record.
    m_session.登记.重新显示登记册(1);
    return result;
}

合并结果 登记维护::合并(const QString &archivePath, const 保持响应 &respond, const 口令来源 &ask,
                        const 重复确认 &confirmRepeats)
{
    return 合并数据(m_session.engine, m_session.root, archivePath, respond, ask, confirmRepeats,
                    m_session.服务器 ? 登记册所在::服务器 : 登记册所在::数据文件夹);
}

bool 登记维护::自动备份() const
{
    return !m_session.服务器;
}

} // namespace maintenance
