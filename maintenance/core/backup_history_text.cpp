/*
 * Turns the time of the last good backup into display text, an invalid time meaning there was
 * none.
 */
#include "maintenance/core/backup_history_text.h"

using namespace Qt::StringLiterals;

namespace maintenance {

QString 最近备份文字(const store::备份记录 &history)
{
    if (!history.最近成功.isValid())
        return u"最近一次成功的备份：还没有"_s;
    return u"最近一次成功的备份：%1"_s.arg(history.最近成功.toString(u"yyyy-MM-dd HH:mm"_s));
}

} // namespace maintenance
