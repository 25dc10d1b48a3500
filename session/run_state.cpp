/*
 * Resolves data paths under one root and gathers what trail entries need.
 */
#include "session/run_state.h"

#include "store/audit_file.h"
#include "store/data_files.h"

namespace session {

RunState::RunState(QString root, platform::Platform platform, const 改动留痕 &trail, store::AppSettings settings)
    : root(std::move(root)), platform(platform), settings(std::move(settings)), 留痕(trail)
{
}

QString RunState::dataFile(const QString &name) const
{
    return store::dataFile(root, name);
}

经手 RunState::经手方() const
{
    // Borrows the clock and server link, so it must not outlive them; the server is null for
    // record files.
    return {当前操作员, &platform.clock, dataFile(store::audit::trailFileName), 服务器.get()};
}

} // namespace session
