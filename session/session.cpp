/*
 * Joins the run's state to its register and routes server signals there.
 */
#include "session/session.h"

namespace session {

Session::Session(QString root, platform::Platform platform, const 改动留痕 &trail, store::AppSettings settings)
    : RunState(std::move(root), platform, trail, std::move(settings)), 登记(*this)
{
}

void Session::使用服务器(std::unique_ptr<server::ServerLink> link)
{
    // Replacing a link destroys the old one, which also ends its connections; null leaves none.
    服务器 = std::move(link);
    if (!服务器)
        return;
    QObject::connect(服务器.get(), &server::ServerLink::changedElsewhere, &登记, &Register::别处已改动);
    QObject::connect(服务器.get(), &server::ServerLink::reconnected, &登记, &Register::服务器已恢复);
}

} // namespace session
