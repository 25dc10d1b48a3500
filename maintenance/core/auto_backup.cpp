#include "maintenance/core/auto_backup.h"

#include "maintenance/core/auto_backup_files.h"
#include "maintenance/core/data_backup.h"
#include "store/data_files.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace maintenance {

自动备份结果 执行自动备份(const QString &root, const QString &folder, int keep, const QDateTime &moment)
{
    自动备份结果 result;
    if (!QFileInfo(folder).isDir()) {
        result.原因 = u"自动备份的文件夹“%1”不存在（移动硬盘或U盘没有接上？），没有备份。"_s.arg(
            QDir::toNativeSeparators(folder));
        return result;
    }
    int sequence = 1;
    while (QFileInfo::exists(QDir(folder).filePath(自动备份文件名(moment, sequence))))
        ++sequence;
    const QString archive = QDir(folder).filePath(自动备份文件名(moment, sequence));
    result.原因 = 数据备份(root, store::dataDir(root), archive);
    if (!result.原因.isEmpty())
        return result;
    result.成功 = true;
    result.备份文件 = archive;
    result.已删除 = 删除多余的自动备份(folder, keep, &result.原因);
    return result;
}

} // namespace maintenance
