/*
 * Reopens the data files through store::openDataFiles() with what the session holds, taking
 * today's date from its platform clock.
 */
#include "maintenance/core/standing_files.h"

#include "session/session.h"
#include "store/data_files.h"

namespace maintenance {

QString 重新打开数据文件(session::Session &session)
{
    const store::DataFilesResult opened = store::openDataFiles(
        session.engine, session.root, session.platform.clock.now().date(), session.settings.初始密码);
    return opened.ok ? QString() : opened.message;
}

} // namespace maintenance
